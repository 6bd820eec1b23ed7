// What every control shares (properties, the translation of the toolkit's events into the
// framework's), and the label, buttons, frame, line and scroll bars.
#include "platform/forms/controls.h"

#include "platform/forms/app.h"
#include "platform/forms/forms_internal.h"
#include "platform/forms/key_codes.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sys_colors.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace platform::forms {

// ---- shared helpers --------------------------------------------------------------------------

namespace detail {

Qt::CursorShape CursorShapeOf(int pointer) {
    switch (pointer) {
    case vbCrosshair:
        return Qt::CrossCursor;
    case vbIbeam:
        return Qt::IBeamCursor;
    case vbSizeAll:
        return Qt::SizeAllCursor;
    // Qt names the diagonals after the slashes: BDiag runs like / (north-east to south-west),
    // FDiag like \.
    case vbSizeNESW:
        return Qt::SizeBDiagCursor;
    case vbSizeNS:
        return Qt::SizeVerCursor;
    case vbSizeNWSE:
        return Qt::SizeFDiagCursor;
    case vbSizeWE:
        return Qt::SizeHorCursor;
    case vbUpArrow:
        return Qt::UpArrowCursor;
    case vbHourglass:
        return Qt::WaitCursor;
    case vbNoDrop:
        return Qt::ForbiddenCursor;
    case vbArrowHourglass:
        return Qt::BusyCursor;
    case vbArrowQuestion:
        return Qt::WhatsThisCursor;
    // A code without a case above shows the plain arrow.
    default:
        return Qt::ArrowCursor;
    }
}

// Resolves system colour codes such as 0x80000011 first, then takes the channels through the gdi
// accessors, so that no code here depends on the byte order of a COLORREF.
QColor ColourOf(std::uint32_t oleColor) {
    const gdi::COLORREF c = user::TranslateColor(oleColor);
    return QColor(gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c));
}

QFont FrameworkFont(std::u16string_view face, double points, bool bold, bool italic, bool underline,
                    bool strikethru) {
    // Points become pixels at a fixed 96 dpi, whatever the screen has: 9 points give 12 pixels, 10
    // points give 13. The minus sign asks for a character height, not a cell height, as CreateFont
    // defines it.
    const int height = -static_cast<int>(runtime::RoundHalfEven(points * 96.0 / 72.0));
    const gdi::HFONT font = gdi::CreateFontA(height, 0, 0, 0, bold ? 700 : 400, italic, underline, strikethru,
                                             134 /* GB2312 */, 0, 0, 0, 0, runtime::ToAnsi(face));
    QFont q = gdi::QtFontOf(font);
    // The gdi font is just a step on the way to the QFont, which is held by value, so the handle
    // is given back here.
    gdi::DeleteObject(font);
    return q;
}

// Walks up from the container to the nearest Surface and takes its scale: 15 for twips at 96 dpi,
// 1 for other modes. A Surface is tested for before the window check, so a top-level Surface still
// counts; the walk does not go past the window.
double UnitsPerPixelOf(const QWidget *container, bool vertical) {
    for (const QWidget *w = container; w; w = w->parentWidget()) {
        if (const auto *surface = qobject_cast<const Surface *>(w))
            return surface->ScaleMode() == vbTwips
                       ? (vertical ? Screen::TwipsPerPixelY() : Screen::TwipsPerPixelX())
                       : 1.0;
        if (w->isWindow())
            return 1.0;
    }
    return 1.0;
}

} // namespace detail

namespace {

int Round(double v) {
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(runtime::RoundHalfEven(v));
}

std::int16_t ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return vbLeftButton;
    case Qt::RightButton:
        return vbRightButton;
    case Qt::MiddleButton:
        return vbMiddleButton;
    default:
        return 0;
    }
}

QString Q(std::u16string_view s) {
    // The length is passed because a view need not end in a zero character.
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// A caption's line ends as the toolkit draws them.
QString CaptionText(std::u16string_view caption) {
    QString text = Q(caption);
    // The pair has to go first. If lone returns were replaced first, one CR LF would turn into two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// An empty handler is skipped. The copy is a local, so the running function also survives a
// handler that deletes the control holding the original.
template <class F> void Raise(F &handler) {
    if (handler) {
        auto h = handler; // the handler may replace itself
        h();
    }
}

} // namespace

// ---- the events of a control ---------------------------------------------------------------

// Turns the toolkit's events on the parts of a control into the control's events.
class ControlEvents : public QObject {
  public:
    // The control's own widget starts out with every kind of event; parts registered later through
    // Watch take kinds away from it.
    explicit ControlEvents(Control &control) : QObject(control.self_), control_(control) {
        Watch(control.self_, Control::kAll);
    }

    // Registers a widget with a mask of the event kinds to be reported from it. The own widget's
    // mask is then worked out again as kAll without the kinds any part has, so that one key press
    // or click is not reported twice, once from the part and once from the widget around it.
    void Watch(QWidget *part, unsigned what) {
        parts_[part] = what;
        part->installEventFilter(this);
        // Without tracking Qt sends moves only while a button is held, and MouseMove would miss
        // plain hovering.
        if (what & Control::kMouse)
            part->setMouseTracking(true);
        if (part != control_.self_) {
            // The control's own widget keeps what no part took; its mouse events only while it
            // holds the capture.
            unsigned taken = 0;
            for (const auto &[widget, kinds] : parts_)
                if (widget != control_.self_)
                    taken |= kinds;
            parts_[control_.self_] = Control::kAll & ~taken;
        }
    }

    // The reverse of Watch. The own widget's mask is rebuilt from the parts that remain, so kinds
    // that belonged only to this part go back to it; with no part left it has kAll again.
    void Forget(QWidget *part) {
        part->removeEventFilter(this);
        parts_.erase(part);
        unsigned taken = 0;
        for (const auto &[widget, kinds] : parts_)
            if (widget != control_.self_)
                taken |= kinds;
        parts_[control_.self_] = Control::kAll & ~taken;
    }

    // These two point at the control's handler members and are set by RaiseClickOnRelease. Left
    // null, this filter raises no Click or DblClick, which suits controls that raise them from
    // toolkit signals.
    std::function<void()> *click = nullptr;
    std::function<void()> *dblClick = nullptr;

  protected:
    // Returning true ends the event here, and false passes it on to the widget. Presses, moves and
    // releases normally pass on, and so do key releases and focus changes; key presses and input
    // method text may be held back when a handler changed them.
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto it = parts_.find(watched);
        if (it == parts_.end())
            return false;
        QWidget *part = static_cast<QWidget *>(watched);
        // The mask is copied out before any handler runs, since a handler may change the map
        // through Watch or Forget.
        const unsigned what = it->second;
        const bool self = part == control_.self_;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            if ((what & Control::kMouse) || (self && QWidget::mouseGrabber() == part))
                return Mouse(part, static_cast<QMouseEvent *>(event));
            return false;
        case QEvent::KeyPress:
            return (what & Control::kKeys) ? KeyPressed(part, static_cast<QKeyEvent *>(event)) : false;
        case QEvent::KeyRelease:
            if (what & Control::kKeys)
                KeyReleased(static_cast<QKeyEvent *>(event));
            return false;
        case QEvent::InputMethod:
            return (what & Control::kKeys) ? InputMethod(part, static_cast<QInputMethodEvent *>(event))
                                           : false;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (what & Control::kFocus)
                Focus(static_cast<QFocusEvent *>(event));
            return false;
        default:
            return false;
        }
    }

  private:
    using MouseHandler = std::function<void(std::int16_t &, std::int16_t &, float &, float &)>;

    // Gives the handler a position in the container's units: 10 pixels become 150 at 15 twips per
    // pixel. The arguments are locals passed by reference, so what the handler writes to them is
    // dropped.
    void RaiseMouse(MouseHandler &handler, std::int16_t button, std::int16_t shift, QPointF at) {
        if (!handler)
            return;
        std::int16_t b = button, s = shift;
        float x = static_cast<float>(at.x() * control_.UnitsPerPixelX());
        float y = static_cast<float>(at.y() * control_.UnitsPerPixelY());
        auto h = handler;
        h(b, s, x, y);
    }

    bool Mouse(QWidget *part, QMouseEvent *event) {
        QWidget *self = control_.self_;
        // Positions on an inner part are moved into the control's own coordinates, so handlers see
        // one origin whichever part was hit.
        const QPointF at = part == self ? event->position() : QPointF(part->mapTo(self, event->position()));
        const std::int16_t shift = ShiftOf(static_cast<int>(event->modifiers()));
        // Turns null when this filter is deleted, which the control's destructor does. Members may
        // be used after a handler only while it is set.
        QPointer<QObject> alive(this);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Any press decides this anew, so pressing the right button while the left is held
            // cancels the click that the left release would have made.
            pressedInside_ = event->button() == Qt::LeftButton;
            pendingDblClick_ = false;
            RaiseMouse(control_.MouseDown, ButtonOf(event->button()), shift, at);
            break;
        case QEvent::MouseButtonDblClick:
            pressedInside_ = event->button() == Qt::LeftButton;
            // Qt sends the second press of a double click as its own event type. With a DblClick
            // pointer set, it raises DblClick in place of MouseDown and marks the next left
            // release as no click. Without one, it counts as an ordinary press, and the release
            // can click again.
            if (dblClick && event->button() == Qt::LeftButton) {
                pendingDblClick_ = true;
                Raise(*dblClick);
            } else {
                RaiseMouse(control_.MouseDown, ButtonOf(event->button()), shift, at);
            }
            break;
        case QEvent::MouseMove:
            // A move reports the buttons being held, whereas press and release report the one
            // button that changed.
            RaiseMouse(control_.MouseMove, ButtonsOf(static_cast<int>(event->buttons())), shift, at);
            break;
        case QEvent::MouseButtonRelease: {
            // Decided before the flags are reset and before MouseUp runs, because that handler
            // could resize the control or start something that changes the flags. A left press
            // inside and a release outside the control gives MouseUp but no click.
            const bool clicked = click && event->button() == Qt::LeftButton && pressedInside_ &&
                                 !pendingDblClick_ && self->rect().contains(at.toPoint());
            if (event->button() == Qt::LeftButton) {
                pressedInside_ = false;
                pendingDblClick_ = false;
            }
            RaiseMouse(control_.MouseUp, ButtonOf(event->button()), shift, at);
            // MouseUp comes before Click. The click pointer leads into the control, so it must not
            // be followed once MouseUp has removed the control.
            if (alive && clicked)
                Raise(*click);
            break;
        }
        default:
            break;
        }
        return !alive; // a handler that removed the control ends the event here
    }

    // Runs KeyDown first, then KeyPress for the characters the key makes, and last either
    // TypeInstead with the replaced characters or KeyDefault for an untouched key. After each
    // handler it checks that the control still exists.
    bool KeyPressed(QWidget *part, QKeyEvent *event) {
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
            return false; // the focus moves on
        QPointer<QObject> alive(this);
        const std::int16_t code = KeyCodeOf(*event);
        if (code != 0) {
            // The KeyDown handler may write to the code; a result of 0 means that it has used up
            // the key.
            const std::int16_t after =
                control_.RaiseKeyDown(code, ShiftOf(static_cast<int>(event->modifiers())));
            if (!alive)
                return true;
            if (after == 0) {
                event->accept();
                return true; // consumed: no character
            }
        }
        const std::vector<std::int16_t> codes = KeyPressCodesOf(*event);
        std::vector<std::int16_t> typed;
        bool changed = false;
        // If the handler turns 97 into 65, typed holds 65 and changed is set. If it writes 0,
        // changed is set as well but nothing is added, so TypeInstead receives an empty list and
        // the character is lost.
        for (std::int16_t c : codes) {
            const std::int16_t after = control_.RaiseKeyPress(c);
            if (!alive)
                return true;
            changed = changed || after != c;
            if (after != 0)
                typed.push_back(after);
        }
        // One changed code is enough to replace the whole key, so the codes left as they were are
        // in typed too.
        if (changed) {
            event->accept();
            control_.TypeInstead(typed);
            return true;
        }
        // KeyDefault's answer is returned by the event filter, so true from it keeps the key from
        // the toolkit widget.
        return control_.KeyDefault(part, *event);
    }

    void KeyReleased(QKeyEvent *event) {
        if (event->isAutoRepeat() || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
            return; // Qt's release of each auto-repeat
        const std::int16_t code = KeyCodeOf(*event);
        if (code == 0 || !control_.KeyUp)
            return;
        std::int16_t k = code, s = ShiftOf(static_cast<int>(event->modifiers()));
        auto handler = control_.KeyUp;
        handler(k, s);
    }

    // Runs KeyPress over text committed by an input method. When no character was changed, the
    // original event goes on; otherwise a new event with the edited text is sent to the part in
    // its place.
    bool InputMethod(QWidget *part, QInputMethodEvent *event) {
        // An event without committed text only updates the composition, which raises no KeyPress.
        // The flag lets the event sent below through this filter untouched; without it, the new
        // text would raise KeyPress a second time.
        if (retyping_ || event->commitString().isEmpty())
            return false;
        QPointer<QObject> alive(this);
        QString commit;
        bool changed = false;
        const std::u16string text = event->commitString().toStdU16String();
        for (std::size_t i = 0; i < text.size(); ++i) {
            // One character at a time; a pair of surrogates is one character.
            std::size_t n = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
            const std::u16string one = text.substr(i, n);
            // The loop adds one itself, so a surrogate pair moves on by two in total.
            i += n - 1;
            const std::vector<std::int16_t> codes = KeyPressCodesOfText(one);
            // Text without a key code cannot be offered to KeyPress; it is kept as typed.
            if (codes.empty()) {
                commit += Q(one);
                continue;
            }
            const std::int16_t after = control_.RaiseKeyPress(codes.front());
            if (!alive)
                return true;
            if (after == codes.front())
                commit += Q(one);
            else {
                changed = true;
                // A replaced code is turned back into text, and 0 drops the character. If abc is
                // committed and the handler writes 0 for b, the part receives ac.
                if (after != 0)
                    commit += Q(runtime::FromAnsiCode(after));
            }
        }
        if (!changed)
            return false;
        // The composition text and the replacement range are carried over, so just the committed
        // text differs from the first event.
        QInputMethodEvent again(event->preeditString(), event->attributes());
        again.setCommitString(commit, event->replacementStart(), event->replacementLength());
        retyping_ = true;
        QCoreApplication::sendEvent(part, &again);
        retyping_ = false;
        return true;
    }

    void Focus(QFocusEvent *event) {
        // A pop-up menu or another program that takes the focus for a while is no change of
        // focus between the program's controls: the control keeps it, and gets it back silently.
        const bool passing =
            event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
        if (event->type() == QEvent::FocusIn) {
            // Coming back from a menu or another program is silent if the control had the focus
            // before. If it did not, as when the window is first activated, GotFocus is raised
            // even for such a reason.
            if (passing && hasFocus_)
                return;
            // Set before the handler runs, so that a focus change made inside GotFocus finds the
            // new state.
            hasFocus_ = true;
            Raise(control_.GotFocus);
        } else {
            // A passing loss leaves hasFocus_ true, which is what makes the later return silent.
            // LostFocus is raised only after a matching GotFocus.
            if (passing || !hasFocus_)
                return;
            hasFocus_ = false;
            Raise(control_.LostFocus);
        }
    }

    Control &control_;
    // Keyed by QObject because that is the type eventFilter is given; the entry holds the part's
    // mask of event kinds.
    std::map<QObject *, unsigned> parts_;
    // A left press began on the control and has not been released or replaced by another button's
    // press.
    bool pressedInside_ = false;
    // Set between DblClick and the release that follows it, so that this release raises no Click.
    bool pendingDblClick_ = false;
    // True while the edited input method event is being delivered.
    bool retyping_ = false;
    bool hasFocus_ = false; // as the framework sees it
};

// ---- Control ---------------------------------------------------------------------------------

Control::Control(QWidget *self) : self_(self) {
    events_ = new ControlEvents(*this);
    self_->setFocusPolicy(Qt::StrongFocus);
    // The derived class is not built yet, so the FontChanged call inside reaches Control's own
    // version and not an override such as Label's.
    ApplyFont();
}

// Deleting the filter here also clears the QPointers that its running event code checks after a
// handler, which is how that code learns the control has gone.
Control::~Control() {
    // Nothing the widget does while it goes may reach the control's handlers any more.
    delete events_;
}

user::HWND Control::hWnd() const {
    return user::WindowHandle(self_);
}

std::u16string Control::Name() const {
    return self_->objectName().toStdU16String();
}
void Control::SetName(std::u16string_view name) {
    self_->setObjectName(Q(name));
}

bool Control::Enabled() const {
    // Reads the control's own setting. Qt's isEnabled would also be false when a container is
    // disabled, and that is not what the program set here.
    return !self_->testAttribute(Qt::WA_ForceDisabled);
}
void Control::SetEnabled(bool on) {
    self_->setEnabled(on);
}
// Qt counts a child that was not shown yet as hidden, so isHidden alone would report false for new
// controls. The extra attribute tells that showing or hiding was asked for explicitly.
bool Control::Visible() const {
    // A control is visible unless it was hidden (it shows when its form is shown).
    return !(self_->testAttribute(Qt::WA_WState_ExplicitShowHide) && self_->isHidden());
}
void Control::SetVisible(bool on) {
    self_->setVisible(on);
}

// The scale is that of the container, not of the control itself, and is looked up again at each
// call, so positions follow a change of scale mode or parent.
double Control::UnitsPerPixelX() const {
    return detail::UnitsPerPixelOf(self_->parentWidget(), false);
}
double Control::UnitsPerPixelY() const {
    return detail::UnitsPerPixelOf(self_->parentWidget(), true);
}

// Pixels are what is stored. At 15 twips per pixel, a control moved to 157 lands on pixel 10 and
// reads back as 150.
double Control::Left() const {
    return self_->x() * UnitsPerPixelX();
}
double Control::Top() const {
    return self_->y() * UnitsPerPixelY();
}
double Control::Width() const {
    return self_->width() * UnitsPerPixelX();
}
double Control::Height() const {
    return self_->height() * UnitsPerPixelY();
}

void Control::Move(double left, std::optional<double> top, std::optional<double> width,
                   std::optional<double> height) {
    // Values left out are taken from the present geometry in the same units and converted back, so
    // they end on the same pixel. Position and size are set in one call, and a negative size
    // becomes 0.
    const double ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
    const int x = Round(left / ux);
    const int y = Round(top.value_or(Top()) / uy);
    const int w = Round(width.value_or(Width()) / ux);
    const int h = Round(height.value_or(Height()) / uy);
    self_->setGeometry(x, y, std::max(0, w), std::max(0, h));
}

// Builds the whole font from the stored fields each time; the setters below change one field and
// come here. FontChanged then lets a control refit itself to the new font.
void Control::ApplyFont() {
    self_->setFont(
        detail::FrameworkFont(fontName_, fontSize_, fontBold_, fontItalic_, fontUnderline_, fontStrikethru_));
    FontChanged();
}

void Control::SetFontName(std::u16string_view name) {
    fontName_ = std::u16string(name);
    ApplyFont();
}
void Control::SetFontSize(double points) {
    fontSize_ = points;
    ApplyFont();
}
void Control::SetFontBold(bool on) {
    fontBold_ = on;
    ApplyFont();
}
void Control::SetFontItalic(bool on) {
    fontItalic_ = on;
    ApplyFont();
}
void Control::SetFontUnderline(bool on) {
    fontUnderline_ = on;
    ApplyFont();
}
void Control::SetFontStrikethru(bool on) {
    fontStrikethru_ = on;
    ApplyFont();
}

void Control::SetForeColor(std::uint32_t oleColor) {
    foreColor_ = oleColor;
    // Records that the program has chosen a colour, to tell it from the defaults.
    coloursSet_ = true;
    QPalette palette = self_->palette();
    const QColor c = detail::ColourOf(oleColor);
    // The disabled group is left out, so a disabled control that paints from its palette keeps the
    // usual grey text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, c);
    self_->setPalette(palette);
    ColoursChanged();
}

void Control::SetBackColor(std::uint32_t oleColor) {
    backColor_ = oleColor;
    coloursSet_ = true;
    QPalette palette = self_->palette();
    const QColor c = detail::ColourOf(oleColor);
    // Without a group the colour goes to every colour group, so the background stays the same when
    // the control is disabled.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        palette.setColor(role, c);
    self_->setPalette(palette);
    self_->setAutoFillBackground(FillsBackground());
    ColoursChanged();
    self_->update();
}

void Control::SetMousePointer(int pointer) {
    mousePointer_ = pointer;
    // With its own cursor removed, the widget shows that of its parent again, which a fixed arrow
    // would hide.
    if (pointer == vbDefault)
        self_->unsetCursor();
    else
        self_->setCursor(QCursor(detail::CursorShapeOf(pointer)));
}

std::u16string Control::ToolTipText() const {
    return self_->toolTip().toStdU16String();
}
void Control::SetToolTipText(std::u16string_view text) {
    self_->setToolTip(Q(text));
}

// A control built around an inner widget may pass its focus on through a focus proxy; focus
// settings and queries then have to go to that widget.
QWidget *Control::FocusPart() const {
    return self_->focusProxy() ? self_->focusProxy() : self_;
}

void Control::SetTabStop(bool on) {
    tabStop_ = on;
    // Turning the tab stop off still lets a click give focus. A part that takes no focus at all is
    // left alone, since setting a policy would make it focusable.
    if (QWidget *part = FocusPart(); part->focusPolicy() != Qt::NoFocus)
        part->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void Control::SetFocus() {
    QWidget *part = FocusPart();
    // Visibility here is the real one on screen, so a call made before the form is shown does
    // nothing.
    if (!self_->isVisible() || !self_->isEnabled() || part->focusPolicy() == Qt::NoFocus)
        return;
    // This reason is not one of the passing ones in ControlEvents::Focus, so the move raises
    // GotFocus and LostFocus.
    part->setFocus(Qt::OtherFocusReason);
}

bool Control::HasFocus() const {
    return FocusPart()->hasFocus();
}

void Control::ZOrder(int position) {
    // Zero brings the control to the front of its siblings; any other value sends it to the back.
    if (position == 0)
        self_->raise();
    else
        self_->lower();
}

// The handler gets the parameters by reference, and the code it leaves is returned; without a
// handler the code comes back unchanged. After the handler only a local is read, so this is sound
// even if the control has been deleted.
std::int16_t Control::RaiseKeyDown(std::int16_t keyCode, std::int16_t shift) {
    if (KeyDown) {
        auto handler = KeyDown;
        handler(keyCode, shift);
    }
    return keyCode;
}

// Works like RaiseKeyDown: the returned code is the character to type, and 0 means none.
std::int16_t Control::RaiseKeyPress(std::int16_t keyAscii) {
    if (KeyPress) {
        auto handler = KeyPress;
        handler(keyAscii);
    }
    return keyAscii;
}

void Control::WatchPart(QWidget *part, unsigned what) {
    events_->Watch(part, what);
}

void Control::ForgetPart(QWidget *part) {
    events_->Forget(part);
}

// Passes addresses of the control's handler members, not copies, so a handler assigned later is
// the one that is called.
void Control::RaiseClickOnRelease(std::function<void()> *click, std::function<void()> *dblClick) {
    events_->click = click;
    events_->dblClick = dblClick;
}

void Control::TakesNoFocus() {
    // With this policy SetTabStop and SetFocus have no effect on the control.
    self_->setFocusPolicy(Qt::NoFocus);
}

// ---- Label ---------------------------------------------------------------------------------------

namespace {

int AlignmentFlags(int alignment) {
    switch (alignment) {
    case vbRightJustify:
        return Qt::AlignRight;
    case vbCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

Label::Label(QWidget *container) : QWidget(container), Control(this) {
    TakesNoFocus();
    RaiseClickOnRelease(&Click, &DblClick);
}

void Label::SetCaption(std::u16string_view caption) {
    // The same text again costs neither a new fit nor a repaint.
    if (caption_ == caption)
        return;
    caption_ = std::u16string(caption);
    Fit();
    update();
}

void Label::SetAlignment(int alignment) {
    alignment_ = alignment;
    update();
}

void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    Fit();
}

void Label::SetWordWrap(bool on) {
    wordWrap_ = on;
    Fit();
    update();
}

void Label::SetBackStyle(int style) {
    // Any value other than vbTransparent counts as opaque.
    backStyle_ = style == vbTransparent ? vbTransparent : vbOpaque;
    update();
}

void Label::SetOutlineColor(std::int32_t colour) {
    outlineColor_ = colour;
    update();
}

void Label::FontChanged() {
    Fit();
    update();
}

// Sizes an auto-size label to its caption. With word wrap the width stays and the height follows
// the text; without it both follow, so a caption of two lines gets the width of the longer one. An
// empty caption still keeps the height of one line.
void Label::Fit() {
    if (!autoSize_)
        return;
    const QFontMetrics metrics(font());
    const QString text = CaptionText(caption_);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wordWrap_ ? Qt::TextWordWrap : 0);
    if (wordWrap_) {
        // The box is made far taller than any caption, so the measured height is not cut off. The
        // width is at least 1, because a new label may have none.
        const QRect r = metrics.boundingRect(QRect(0, 0, std::max(1, width()), 1 << 20), flags, text);
        resize(width(), std::max(r.height(), metrics.height()));
    } else {
        const QRect r = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), flags, text);
        resize(r.width(), std::max(r.height(), metrics.height()));
    }
}

void Label::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (backStyle_ == vbOpaque)
        p.fillRect(rect(), detail::ColourOf(BackColor()));
    const QString text = CaptionText(caption_);
    if (text.isEmpty())
        return;
    p.setFont(font());
    const int flags = AlignmentFlags(alignment_) | Qt::AlignTop | (wordWrap_ ? Qt::TextWordWrap : 0);
    // An outline of -1 means none. Otherwise the text is drawn eight times, one pixel away in each
    // direction, and the normal text then goes on top; drawn in the other order, the outline would
    // cover it.
    if (outlineColor_ != -1) {
        p.setPen(detail::ColourOf(static_cast<std::uint32_t>(outlineColor_)));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0)
                    p.drawText(rect().translated(dx, dy), flags, text);
    }
    p.setPen(isEnabled() ? detail::ColourOf(ForeColor()) : detail::ColourOf(0x80000011 /* grey text */));
    p.drawText(rect(), flags, text);
}

// ---- CommandButton -------------------------------------------------------------------------------

CommandButton::CommandButton(QWidget *container) : QPushButton(container), Control(this) {
    setAutoDefault(true); // Enter on the focused button presses it
    // The signal comes for the keyboard as well as the mouse. For that reason this class does not
    // use RaiseClickOnRelease, which would raise Click twice for one mouse press.
    connect(this, &QPushButton::clicked, this, [this] { Raise(Click); });
}

std::u16string CommandButton::Caption() const {
    return text().toStdU16String();
}
void CommandButton::SetCaption(std::u16string_view caption) {
    setText(Q(caption));
}

// Setting True acts as a press and runs Click directly; False does nothing, and no state is kept.
void CommandButton::SetValue(bool on) {
    if (on)
        Raise(Click);
}

// ---- CheckBox ------------------------------------------------------------------------------------

CheckBox::CheckBox(QWidget *container) : QCheckBox(container), Control(this) {
    setTristate(true);
    Apply();
}

std::u16string CheckBox::Caption() const {
    return text().toStdU16String();
}
void CheckBox::SetCaption(std::u16string_view caption) {
    setText(Q(caption));
}

// An illegal value is refused with false and changes nothing. Setting the present value succeeds
// without a Click. Otherwise the state is stored and shown before Click, so that the handler reads
// the new value.
bool CheckBox::SetValue(int value) {
    if (value < vbUnchecked || value > vbGrayed)
        return false;
    if (value == value_)
        return true;
    value_ = value;
    Apply();
    Raise(Click);
    return true;
}

void CheckBox::nextCheckState() {
    // Replaces the toolkit's cycle through three states: a user goes from grayed to checked and
    // then between checked and unchecked, so grayed can be set by code alone.
    SetValue(value_ == vbChecked ? vbUnchecked : vbChecked);
}

void CheckBox::Apply() {
    setCheckState(value_ == vbChecked  ? Qt::Checked
                  : value_ == vbGrayed ? Qt::PartiallyChecked
                                       : Qt::Unchecked);
}

// ---- OptionButton --------------------------------------------------------------------------------

OptionButton::OptionButton(QWidget *container) : QRadioButton(container), Control(this) {
    setAutoExclusive(false); // the group is kept here, so that code can clear a button alone
}

std::u16string OptionButton::Caption() const {
    return text().toStdU16String();
}
void OptionButton::SetCaption(std::u16string_view caption) {
    setText(Q(caption));
}

// Changes the state without raising Click or touching the rest of the group; SetValue uses it for
// the button itself and for those it turns off.
void OptionButton::Apply(bool on) {
    value_ = on;
    setChecked(on);
}

void OptionButton::SetValue(bool on) {
    if (on == value_)
        return;
    Apply(on);
    // Turning a button off stops here, without a Click, and can leave the group with no button
    // chosen.
    if (!on)
        return;
    // The group is made up of the option buttons that are direct children of the same container,
    // so buttons inside a frame form a group of their own.
    if (QWidget *container = parentWidget())
        for (QObject *o : container->children())
            if (auto *other = dynamic_cast<OptionButton *>(o); other && other != this && other->value_)
                other->Apply(false);
    // Raised last, so that the handler finds the other buttons already cleared.
    Raise(Click);
}

void OptionButton::nextCheckState() {
    // A click on the button already chosen ends at the first check in SetValue and raises no
    // Click.
    SetValue(true);
}

void OptionButton::SetStyle(int style) {
    style_ = style == vbButtonGraphical ? vbButtonGraphical : vbButtonStandard;
    update();
}

namespace {

QImage PictureImage(const gdi::Picture &picture) {
    const QImage *image = picture.handle ? gdi::BitmapImage(picture.handle) : nullptr;
    // A deep copy, so that the button does not depend on the picture's bitmap staying alive. A
    // missing handle or image gives a null image, which painting treats as no picture.
    return image ? image->copy() : QImage();
}

} // namespace

void OptionButton::SetPicture(const gdi::Picture &picture) {
    picture_ = PictureImage(picture);
    update();
}

void OptionButton::SetDownPicture(const gdi::Picture &picture) {
    downPicture_ = PictureImage(picture);
    update();
}

void OptionButton::paintEvent(QPaintEvent *event) {
    if (style_ != vbButtonGraphical) {
        QRadioButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    // The down picture is used while the button is on, if there is one; otherwise the normal
    // picture serves both states.
    const QImage &face = value_ && !downPicture_.isNull() ? downPicture_ : picture_;
    if (!face.isNull()) {
        // Stretched to the whole button, whatever the size of the picture.
        p.drawImage(rect(), face);
    } else {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= value_ ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    }
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText)
                         : palette().color(QPalette::Disabled, QPalette::ButtonText));
    // A colour given by the program wins over the palette, also when the button is disabled.
    if (ColoursSet())
        p.setPen(detail::ColourOf(ForeColor()));
    // The text moves one pixel right and down while the button is on, to match the sunken face.
    const QRect text = value_ ? rect().translated(1, 1) : rect();
    p.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, this->text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

// ---- Frame ---------------------------------------------------------------------------------------

Frame::Frame(QWidget *container) : QWidget(container), Control(this) {
    TakesNoFocus();
    RaiseClickOnRelease(&Click, &DblClick);
}

void Frame::SetCaption(std::u16string_view caption) {
    caption_ = std::u16string(caption);
    setWindowTitle(Q(caption)); // the window caption, as other windows find it
    update();
}

void Frame::SetBorderStyle(int style) {
    // Any style other than vbBSNone gives the single border.
    borderStyle_ = style == vbBSNone ? vbBSNone : vbFixedSingle;
    update();
}

void Frame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), detail::ColourOf(BackColor()));
    if (borderStyle_ == vbBSNone)
        return;
    const QFontMetrics metrics(font());
    // The top border runs through the middle of the caption: with a line height of 16 it lies at
    // 8. Without a caption it moves to the top edge.
    const int top = caption_.empty() ? 0 : metrics.height() / 2;
    const int w = width(), h = height();
    // An etched border: a dark line with a light one inside and below it.
    p.setPen(detail::ColourOf(0x80000010 /* button shadow */));
    // The dark rectangle stops one pixel short of the right and bottom edges, leaving room for the
    // light lines there. In a frame 100 wide, dark is at 0 and 98, light at 1 and 99.
    p.drawRect(0, top, w - 2, h - top - 2);
    p.setPen(detail::ColourOf(0x80000014 /* button highlight */));
    p.drawLine(1, top + 1, w - 3, top + 1);
    p.drawLine(1, top + 1, 1, h - 3);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, top, w - 1, h - 1);
    if (caption_.empty())
        return;
    const QString text = CaptionText(caption_);
    const QRect box(7, 0, metrics.horizontalAdvance(text) + 4, metrics.height());
    // Painting the background over the border opens the gap in which the caption stands, so this
    // has to come after the lines.
    p.fillRect(box, detail::ColourOf(BackColor()));
    p.setFont(font());
    p.setPen(isEnabled() ? detail::ColourOf(ForeColor()) : detail::ColourOf(0x80000011));
    p.drawText(box, Qt::AlignCenter, text);
}

// ---- Line ----------------------------------------------------------------------------------------

Line::Line(QWidget *container) : QWidget(container), Control(this) {
    TakesNoFocus();
    // The widget of a slanted line covers a whole rectangle; mouse events in it go to whatever
    // lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Place();
}

void Line::SetLine(double x1, double y1, double x2, double y2) {
    // The ends are kept in the container's units as given and rounded anew in Place and
    // paintEvent, so no precision is lost through repeated moves.
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    Place();
}

void Line::SetBorderColor(std::uint32_t oleColor) {
    borderColor_ = oleColor;
    update();
}

void Line::SetBorderWidth(int pixels) {
    borderWidth_ = std::max(1, pixels);
    Place();
}

void Line::Place() {
    const double ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
    const int x1 = Round(x1_ / ux), y1 = Round(y1_ / uy), x2 = Round(x2_ / ux), y2 = Round(y2_ / uy);
    // The share of the width that lies before the line's centre: 1 for a width of 3, and also 1
    // for a width of 4, whose extra pixel falls after the centre.
    const int before = (borderWidth_ - 1) / 2;
    if (x1 == x2 || y1 == y2) {
        // Straight across or down: the rectangle the line covers, its end point left out.
        const int w = x1 == x2 ? borderWidth_ : std::max(1, std::abs(x2 - x1));
        const int h = y1 == y2 ? borderWidth_ : std::max(1, std::abs(y2 - y1));
        // A line from pixel (10, 20) to (50, 20) with width 3 covers columns 10 to 49 and rows 19
        // to 21. Only the direction across the line is shifted by before.
        setGeometry(std::min(x1, x2) - (x1 == x2 ? before : 0), std::min(y1, y2) - (y1 == y2 ? before : 0), w,
                    h);
        return;
    }
    // A slanted line gets the rectangle around both ends, enlarged by the border width so that the
    // thick pen has room.
    setGeometry(std::min(x1, x2) - before, std::min(y1, y2) - before, std::abs(x2 - x1) + borderWidth_,
                std::abs(y2 - y1) + borderWidth_);
}

// The widget itself is not hidden; shown_ merely makes paintEvent draw nothing.
void Line::SetVisible(bool on) {
    if (on == shown_)
        return;
    shown_ = on;
    update();
}

void Line::paintEvent(QPaintEvent *) {
    if (!shown_)
        return;
    QPainter p(this);
    const QColor colour = detail::ColourOf(borderColor_);
    const double ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
    const int x1 = Round(x1_ / ux), y1 = Round(y1_ / uy), x2 = Round(x2_ / ux), y2 = Round(y2_ / uy);
    // The same test as in Place, which has made the widget exactly as large as a straight line, so
    // filling it draws the line.
    if (x1 == x2 || y1 == y2) {
        p.fillRect(rect(), colour);
        return;
    }
    p.setPen(QPen(colour, borderWidth_));
    // The ends are in container coordinates while the painter starts at the widget's corner, so
    // the corner is subtracted.
    const QPoint origin = geometry().topLeft();
    p.drawLine(QPoint(x1, y1) - origin, QPoint(x2, y2) - origin);
}

// ---- ScrollBar -----------------------------------------------------------------------------------

namespace {

// The classic look of the framework's scroll bars: flat fills, quick to paint on every change of
// range (the application's own style draws gradients, which Qt spreads over worker threads for a
// long bar). One style for all, owned by the application.
QStyle *ScrollBarStyle() {
    static QPointer<QStyle> style;
    // The pointer turns null when the application deletes the style, and a later application then
    // gets a new one. setStyle does not take ownership, which is why the application is made the
    // parent.
    if (!style && qApp) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style)
            style->setParent(qApp);
    }
    return style;
}

} // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *container)
    : QScrollBar(orientation, container), Control(this) {
    if (QStyle *style = ScrollBarStyle())
        setStyle(style);
    setTracking(true);
    setRange(0, 32767);
    setSingleStep(1);
    setPageStep(1);
    setValue(0);
    // Connected after the starting range and value are set, so that construction raises no Change.
    connect(this, &QScrollBar::valueChanged, this, [this](int) { ValueMoved(); });
    connect(this, &QScrollBar::sliderPressed, this, [this] {
        dragging_ = true;
        // The value at the start of a drag. Dragging from 10 to 25 raises Scroll on the way and
        // one Change at release; dragging back to 10 before releasing raises no Change.
        dragStart_ = value();
    });
    connect(this, &QScrollBar::sliderReleased, this, [this] {
        dragging_ = false;
        if (value() != dragStart_)
            Raise(Change);
    });
}

// Reduces the bar to what decides its picture: the thumb's rectangle, and whether the value is at
// either end. Two equal looks need no repaint.
ScrollBar::Look ScrollBar::CurrentLook() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return Look{style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
}

void ScrollBar::sliderChange(SliderChange change) {
    // The base class would repaint the whole bar for each new value. On a long range many
    // neighbouring values put the thumb on the same pixels, and Show then does nothing.
    if (change == SliderValueChange) {
        Show(CurrentLook());
        return;
    }
    QScrollBar::sliderChange(change);
}

void ScrollBar::Show(const Look &now) {
    if (shown_ && *shown_ == now)
        return;
    // The thumb is a flat button with a bevel on a groove of one pattern: when only the thumb
    // moved or changed its length, the pixels that change lie around its old and new ends. (A
    // focused bar draws a dotted frame along the whole thumb: repainted whole.)
    constexpr int kAroundAnEnd = 4;
    // Reaching or leaving an end of the range changes more than the thumb and takes the whole
    // repaint, as does an empty thumb or a bar whose look is not known.
    const bool onlyTheThumb = shown_ && shown_->atMin == now.atMin && shown_->atMax == now.atMax &&
                              !shown_->thumb.isEmpty() && !now.thumb.isEmpty() && !hasFocus();
    if (onlyTheThumb) {
        const QRect before = shown_->thumb, after = now.thumb;
        QRegion changed;
        if (orientation() == Qt::Horizontal) {
            // The strip runs from the old to the new position of an end, with 4 pixels more on
            // both sides: a left end moving from 40 to 43 gives columns 36 to 47, which is 3 + 8 +
            // 1 = 12 wide.
            for (const auto &[a, b] :
                 {std::pair{before.left(), after.left()}, {before.right(), after.right()}})
                changed +=
                    QRect(std::min(a, b) - kAroundAnEnd, 0, std::abs(a - b) + 2 * kAroundAnEnd + 1, height());
        } else {
            for (const auto &[a, b] :
                 {std::pair{before.top(), after.top()}, {before.bottom(), after.bottom()}})
                changed +=
                    QRect(0, std::min(a, b) - kAroundAnEnd, width(), std::abs(a - b) + 2 * kAroundAnEnd + 1);
        }
        update(changed);
    } else {
        update();
    }
    // Stores the look that was asked for; the painting itself follows later, when Qt delivers the
    // paint event.
    shown_ = now;
}

void ScrollBar::paintEvent(QPaintEvent *event) {
    // What the screen shows from now on. A paint of a part shows the present look there; the
    // rest shows it too when every change of look since the last whole paint was shown (Show).
    const bool whole = event->rect().contains(rect());
    // If the look changed without passing through Show, a partial paint may leave old pixels
    // elsewhere. Forgetting the stored look makes the next Show repaint the whole bar.
    if (whole)
        shown_ = CurrentLook();
    else if (shown_ && !(*shown_ == CurrentLook()))
        shown_.reset();
    if (whole || underMouse() || QApplication::mouseButtons() != Qt::NoButton) {
        QScrollBar::paintEvent(event); // also a part under the pointer, or pressed
        return;
    }
    // A part (around the thumb's ends): the parts of the bar outside it are not drawn at all.
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Starts with nothing and adds just the pieces that meet the region to be painted, so a small
    // move of the thumb does not redraw the arrow buttons.
    option.subControls = QStyle::SC_None;
    for (const QStyle::SubControl part :
         {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubPage,
          QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarFirst, QStyle::SC_ScrollBarLast,
          QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarGroove})
        if (event->region().intersects(style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this)))
            option.subControls |= part;
    // This branch is reached with no mouse button down and the pointer elsewhere, so no piece is
    // drawn as hot or pressed.
    option.activeSubControls = QStyle::SC_None;
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
}

// While the thumb is held, a new value raises Scroll, and the Change follows at release. Arrow
// clicks, page clicks and values set by code raise Change at once.
void ScrollBar::ValueMoved() {
    if (isSliderDown())
        Raise(Scroll);
    else
        Raise(Change);
}

// Allows a minimum above the maximum. Qt wants an ordered range, so a minimum of 100 and a maximum
// of 0 become the range 0 to 100 drawn in reverse, with 100 at the start of the bar.
void ScrollBar::ApplyRange() {
    // Qt repaints the bar whenever the appearance is set, also to what it was.
    if (invertedAppearance() != (min_ > max_))
        setInvertedAppearance(min_ > max_);
    // Qt repaints the bar on every new range too; here only when what it shows changed.
    const bool updatesOff = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    // Qt pulls a value outside the new range back into it, and that raises Change through
    // ValueMoved: with the value at 80, lowering the maximum from 100 to 50 sets 50 and runs the
    // handler.
    setRange(std::min(min_, max_), std::max(min_, max_));
    // Puts back the state found before, so a bar whose updates were already off stays that way.
    // The attribute is used directly because setUpdatesEnabled(true) would itself ask for a
    // repaint.
    setAttribute(Qt::WA_UpdatesDisabled, updatesOff);
    Show(CurrentLook());
}

void ScrollBar::SetMin(std::int32_t v) {
    min_ = v;
    ApplyRange();
}
void ScrollBar::SetMax(std::int32_t v) {
    max_ = v;
    ApplyRange();
}

bool ScrollBar::SetValue(std::int32_t v) {
    // The limits may be in either order. A value outside them is refused, whereas Qt's own
    // setValue would move it to the nearest limit. An accepted value raises Change only if it
    // differs from the present one, since Qt sends no signal otherwise.
    if (v < std::min(min_, max_) || v > std::max(min_, max_))
        return false;
    setValue(v);
    return true;
}

void ScrollBar::SetSmallChange(std::int32_t v) {
    setSingleStep(v);
}
void ScrollBar::SetLargeChange(std::int32_t v) {
    setPageStep(v);
}

} // namespace platform::forms
