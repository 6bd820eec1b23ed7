/*
 * Shows tip windows as frameless Qt widgets, driven by messages in the Win32 manner. A created tip
 * is registered under its handle's id; messages then fill its state and, for tools with
 * TTF_SUBCLASS, make it an event filter on the tool's window. From there mouse moves pick the
 * active tool and start the show timer, whose end sizes, places and shows the tip and starts the
 * hide timer. Qt may delete a tip together with its parent window, so each lookup by handle first
 * checks that the tip still lives. The common controls' setup, which switches the application to
 * the Fusion style, is here too.
 */
#include "platform/comdlg/tooltip.h"

#include "runtime/codepage.h"
#include "platform/user/sys_colors.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <map>

namespace platform::comdlg {

namespace {

// A COLORREF has red in its low byte, the reverse of Qt's packed colours, so the channels go over
// one by one: 0x0000FF is red.
QColor Colour(gdi::COLORREF c) {
    return QColor(gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c));
}

// The small icon in front of the title: 1 information, 2 warning, 3 error; none otherwise.
constexpr int kTitleIconSize = 16;
QIcon TitleIcon(int icon) {
    QStyle *style = QApplication::style();
    if (!style)
        return QIcon();
    switch (icon) {
    case 1:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 2:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case 3:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    default:
        return QIcon();
    }
}

class TipWindow;
// The guarded pointers turn null when Qt deletes a tip with its parent; Live and TooltipWindows
// remove such entries when they meet them.
std::map<std::int32_t, QPointer<TipWindow>> &Tips() {
    static std::map<std::int32_t, QPointer<TipWindow>> tips;
    return tips;
}

// The tip window: watches its owner's mouse moves (as the subclassing tool did), shows itself
// after the initial delay over a tool's rectangle and hides after the visible time, on a press
// or when the mouse leaves the rectangle.
class TipWindow final : public QWidget {
  public:
    TipWindow(QWidget *owner, DWORD style)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        // Keeps the keyboard with the window the user is working in when the tip appears.
        setAttribute(Qt::WA_ShowWithoutActivating);
        state.style = style;
        state.backColour = user::GetSysColor(user::COLOR_INFOBK);
        state.textColour = user::GetSysColor(user::COLOR_INFOTEXT);
        show_.setSingleShot(true);
        hide_.setSingleShot(true);
        QObject::connect(&show_, &QTimer::timeout, this, [this] { popUp(); });
        QObject::connect(&hide_, &QTimer::timeout, this, [this] { popDown(); });
    }

    void watch(QWidget *w) {
        // A window with several tools is watched once. The list holds guarded pointers, so a new
        // widget at a dead one's address is not taken for one already watched.
        if (!w || watched_.contains(w))
            return;
        watched_.push_back(w);
        // Without tracking, Qt reports mouse moves only while a button is held.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    TooltipState state;

  protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        auto *w = qobject_cast<QWidget *>(object);
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto *m = static_cast<QMouseEvent *>(event);
            const int tool = toolAt(w, m->position().toPoint());
            // Off every tool: a tip that is waiting to appear must be stopped as well as one that
            // is showing.
            if (tool < 0) {
                active_ = -1;
                show_.stop();
                popDown();
            } else if (tool != active_ || !state.showing) {
                // While no tip shows, each move restarts the timer, so the tip comes only when the
                // mouse rests: with a delay of 500 ms, a move after 400 ms puts it off to 900 ms.
                // With a tip already showing, a move onto another tool changes it without delay.
                active_ = tool;
                if (!state.showing)
                    show_.start(std::max(0, state.initialDelay));
                else
                    popUp();
            }
            break;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            active_ = -1;
            show_.stop();
            popDown();
            break;
        default:
            break;
        }
        return false; // mouse messages pass on to the window
    }

    // Lays out with the same margins and gaps that popUp used for the size (5 pixels at the sides,
    // 4 above and below, 2 under the title); change both together.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), Colour(state.backColour));
        p.setPen(Colour(state.textColour));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is
        // drawn one smaller to stay inside the window.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        int y = 4;
        QFontMetrics m(font());
        if (!state.title.empty()) {
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            const QFontMetrics bm(bold);
            int x = 5;
            const int line = std::max(bm.height(), TitleIconSpace());
            if (const QIcon icon = TitleIcon(state.icon); !icon.isNull()) {
                icon.paint(&p, QRect(x, y + (line - kTitleIconSize) / 2, kTitleIconSize, kTitleIconSize));
                x += kTitleIconSize + 4;
            }
            // This form of drawText takes the baseline, hence the ascent added to the top of the
            // centred line.
            p.drawText(QPoint(x, y + (line - bm.height()) / 2 + bm.ascent()),
                       QString::fromStdU16String(state.title));
            y += line + 2;
            p.setFont(font());
        }
        // A repaint can arrive when no tool is active, and active_ is then -1.
        if (active_ >= 0 && active_ < static_cast<int>(state.tools.size()))
            p.drawText(QRect(5, y, width() - 10, height() - y - 4),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       QString::fromStdU16String(state.tools[static_cast<std::size_t>(active_)].text));
    }

  private:
    // The height the title's icon needs, 0 without one.
    int TitleIconSpace() const { return TitleIcon(state.icon).isNull() ? 0 : kTitleIconSize; }

    // Index of the tool under a point, or -1. Rectangles are in the pixels of their own window, so
    // only tools of w are compared. Right and bottom edges are outside: of two tools meeting at x
    // = 10, only the right one has that pixel. Where tools overlap, the one added first wins.
    int toolAt(QWidget *w, QPoint p) const {
        for (std::size_t i = 0; i < state.tools.size(); ++i) {
            const ToolState &t = state.tools[i];
            if (user::WidgetOf(t.owner) != w)
                continue;
            if (p.x() >= t.rect.left && p.x() < t.rect.right && p.y() >= t.rect.top && p.y() < t.rect.bottom)
                return static_cast<int>(i);
        }
        return -1;
    }

    void popUp() {
        if (active_ < 0 || active_ >= static_cast<int>(state.tools.size()))
            return;
        const ToolState &t = state.tools[static_cast<std::size_t>(active_)];
        // Looked up anew, as the window may have gone while the timer ran.
        QWidget *owner = user::WidgetOf(t.owner);
        if (!owner || t.text.empty())
            return;
        QFontMetrics m(font());
        QString text = QString::fromStdU16String(t.text);
        // Text wraps at 300 pixels; the 1000 is only room to grow downwards.
        QRect textBox = m.boundingRect(QRect(0, 0, 300, 1000), Qt::TextWordWrap, text);
        // The margins of both sides: a text box of 120 by 32 gives a window of 130 by 40.
        int w = textBox.width() + 10, h = textBox.height() + 8;
        if (!state.title.empty()) {
            QFont bold = font();
            bold.setBold(true);
            const int iconSpace = TitleIconSpace();
            // The title is not wrapped, so a long one can make the tip wider than the text's
            // limit.
            w = std::max(w, QFontMetrics(bold).horizontalAdvance(QString::fromStdU16String(state.title)) +
                                10 + (iconSpace ? kTitleIconSize + 4 : 0));
            h += std::max(QFontMetrics(bold).height(), iconSpace) + 2;
        }
        QPoint at;
        if (t.flags & TTF_CENTERTIP) {
            // Centred under the tool: with left 10, right 50 and a tip 100 wide, the middle is 30
            // and the tip starts at -20, in the owner's pixels.
            QPoint below = owner->mapToGlobal(QPoint((t.rect.left + t.rect.right) / 2, t.rect.bottom));
            at = QPoint(below.x() - w / 2, below.y() + 2);
        } else {
            // Kept below the pointer: a tip under it would take the mouse from the owner, and the
            // Leave that follows hides the tip.
            at = QCursor::pos() + QPoint(0, 20);
        }
        setGeometry(at.x(), at.y(), w, h);
        state.showing = true;
        show();
        raise();
        // show() does not repaint a window that is already visible, and the text may have changed
        // to another tool's.
        update();
        // Restarts a running timer, so the visible time counts from the latest tool.
        hide_.start(std::max(0, state.visibleTime));
    }

    // Leaves active_ and the show timer alone. After the visible time runs out the tool is still
    // active, and the next move over it starts the delay again because showing is false.
    void popDown() {
        hide_.stop();
        state.showing = false;
        hide();
    }

    QTimer show_, hide_;
    int active_ = -1;
    QList<QPointer<QWidget>> watched_;
};

// The tip behind a handle, or null for an unknown handle or a tip that Qt has already deleted.
TipWindow *Live(HWND tip) {
    auto it = Tips().find(tip.id);
    if (it == Tips().end())
        return nullptr;
    if (!it->second) {
        Tips().erase(it);
        return nullptr;
    }
    return it->second.data();
}

} // namespace

HWND CreateTooltipWindow(HWND owner, DWORD style) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return HWND();
    QWidget *ownerWidget = user::WidgetOf(owner);
    // The parent is the owner's top-level window, so the tip is deleted with that window at the
    // latest.
    auto *tip = new TipWindow(ownerWidget ? ownerWidget->window() : nullptr, style);
    tip->state.owner = owner;
    HWND handle = user::WindowHandle(tip);
    Tips()[handle.id] = tip;
    return handle;
}

BOOL DestroyTooltipWindow(HWND tip) {
    TipWindow *w = Live(tip);
    if (!w)
        return user::FALSE;
    Tips().erase(tip.id);
    // Qt drops a destroyed object from the event filters it was installed on, so the watched
    // widgets need no clean-up.
    delete w;
    return user::TRUE;
}

LRESULT TooltipMessage(HWND tip, UINT message, WPARAM wParam, LPARAM lParam) {
    TipWindow *w = Live(tip);
    if (!w)
        return 0;
    switch (message) {
    case TTM_ADDTOOLA: {
        const auto *info = reinterpret_cast<const TTTOOLINFOA *>(lParam);
        // Structures smaller than the record's 44 bytes are refused.
        if (!info || info->cbSize < 44)
            return 0;
        ToolState t;
        t.flags = info->uFlags;
        t.owner = info->hwnd;
        t.rect = info->rect;
        // The text is converted into the tool's own string, so the caller's buffer is not needed
        // after the call.
        if (info->lpszText)
            t.text = runtime::FromAnsi(info->lpszText);
        w->state.tools.push_back(t);
        // Without TTF_SUBCLASS the tool is stored, but its window is not watched on its account.
        if (info->uFlags & TTF_SUBCLASS)
            w->watch(user::WidgetOf(info->hwnd));
        return user::TRUE;
    }
    case TTM_SETTITLEA: {
        const char *title = reinterpret_cast<const char *>(lParam);
        w->state.icon = static_cast<int>(wParam);
        w->state.title = title ? runtime::FromAnsi(title) : std::u16string();
        return user::TRUE;
    }
    case TTM_SETTIPBKCOLOR:
        // Only the three colour bytes are kept: 0x02FFFFFF is stored as 0xFFFFFF.
        w->state.backColour = static_cast<gdi::COLORREF>(wParam) & 0xFFFFFFu;
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        w->state.textColour = static_cast<gdi::COLORREF>(wParam) & 0xFFFFFFu;
        return 0;
    case TTM_SETDELAYTIME: {
        const int ms = static_cast<int>(lParam);
        // A negative time brings back the default, 5000 ms visible or 500 ms delay. Kinds other
        // than these two are ignored. A timer already running keeps its old time.
        if (wParam == TTDT_AUTOPOP)
            w->state.visibleTime = ms < 0 ? 5000 : ms;
        else if (wParam == TTDT_INITIAL)
            w->state.initialDelay = ms < 0 ? 500 : ms;
        return 0;
    }
    default:
        return 0;
    }
}

std::optional<TooltipState> GetTooltipState(HWND tip) {
    TipWindow *w = Live(tip);
    if (!w)
        return std::nullopt;
    // A copy: later messages do not change it, and changing it does not touch the tip.
    return w->state;
}

std::vector<HWND> TooltipWindows() {
    std::vector<HWND> out;
    for (auto it = Tips().begin(); it != Tips().end();) {
        if (!it->second) {
            // erase gives the next position, so the loop must not step on as well.
            it = Tips().erase(it);
            continue;
        }
        out.push_back(HWND(it->first));
        ++it;
    }
    return out;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX &) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return user::FALSE;
    // QApplication takes ownership of the style. If Fusion cannot be made, the current style stays
    // and the call still returns TRUE.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    return user::TRUE;
}

} // namespace platform::comdlg
