/*
 * Gives Qt widgets the behaviour of Win32 windows: integer handles stand for widgets, and window
 * procedures, styles, properties, placement, regions and input calls act on them. WindowHandle
 * enters a widget in a handle table, and calls that take a handle look it up there again through
 * Find, so a handle stops working once its widget has died. Messages go through SendMessageA to
 * the window's current procedure and end in DefWindowProcA if that procedure passes them on. An
 * event filter feeds wheel, show and resize events into this path once a procedure has been
 * replaced. The table has no lock and belongs to the user-interface thread.
 */
#include "platform/user/user.h"

#include "runtime/codepage.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

namespace platform::user {

namespace {

// Dynamic property that holds the handle number on the widget itself, so the way from widget to
// handle needs no search; the table serves the other direction.
constexpr const char *kHandleProperty = "vexilo_hwnd";
constexpr std::int32_t kFirstHandle = 0x100; // below this lie the special insert-after values

// What is known of one window beyond the widget's own state. The record does not own the widget:
// the QPointer turns null when the widget is destroyed, and Find takes that as the sign to drop
// the record.
struct WindowRecord {
    QPointer<QWidget> widget;
    // Never null: SetWindowLongA turns a zero into DefWindowProcA. Comparing with that address is
    // the test for whether the procedure has been replaced.
    WNDPROC procedure = &DefWindowProcA;
    LONG_PTR userData = 0;
    std::uint32_t style = 0;   // bits not read from the widget
    std::uint32_t exStyle = 0; // bits not read from the widget
    std::map<std::string, HANDLE> properties;
    gdi::COLORREF layeredKey = 0;
    std::uint8_t layeredAlpha = 255;
    DWORD layeredFlags = 0;
    QRegion region;
    bool filterInstalled = false;
    bool limitsApplied = false;
    MINMAXINFO appliedLimits{};
    // The widget's own limits, saved before limits from a procedure are first put on it, so that
    // ApplySizeLimits can restore them.
    QSize originalMin, originalMax;
    // Set while ApplySizeLimits runs. Changing the limits can resize the widget, and the resize
    // event leads back into the same function.
    bool inLimits = false;
};

// A std::map keeps its nodes in place, so a record pointer from Find stays good while other
// windows are added. It goes bad only when that very record is erased.
std::map<std::int32_t, WindowRecord> &Table() {
    static std::map<std::int32_t, WindowRecord> table;
    return table;
}
// Only counts up, so the number of a destroyed window is not handed to a new one and an old handle
// cannot reach the wrong widget.
std::int32_t g_nextHandle = kFirstHandle;

// The record of a live window; null for a null or bad handle (a gone window's record is dropped).
WindowRecord *Find(HWND window) {
    auto &table = Table();
    auto it = table.find(window.id);
    if (it == table.end())
        return nullptr;
    // Dead records are removed here, when somebody asks for them. Record pointers obtained earlier
    // for the same handle must not be used after this.
    if (!it->second.widget) {
        table.erase(it);
        return nullptr;
    }
    return &it->second;
}

// Makes the key under which a window property is stored: ASCII capitals become small letters, so
// names match whatever their case, and two-byte characters are copied untouched.
std::string FoldName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The second byte of a two-byte character can have the value of a capital letter. The
        // bytes 0x83 0x41 must stay as they are; folding the second to 0x61 would give another
        // character. A lead byte at the very end has no partner and is copied alone by the other
        // branch.
        if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
            out += name[i];
            out += name[++i];
        } else {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
        }
    }
    return out;
}

// The screen without task bars and the like. The search goes from the widget's screen to the
// primary one and then to a fixed 1024 by 768 rectangle, so callers get a usable size even when
// there is no screen.
QRect AvailableArea(QWidget *w) {
    QScreen *screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
// The area of all screens joined into one desktop. ApplySizeLimits offers it as the largest
// tracking size, so a window may be stretched across monitors.
QRect VirtualArea(QWidget *w) {
    QScreen *screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

// The message whose translated Qt event is being dispatched, and whether it reached the bottom
// of the chain.
struct Translation {
    std::int32_t window = 0;
    UINT message = 0;
    bool reachedDefault = false;
};
// The innermost translation under way, or null. It points to a local variable of
// DispatchTranslated, and DefWindowProcA writes its mark through it.
Translation *g_translation = nullptr;

// Sends a message made from a Qt event and reports whether DefWindowProcA saw it. If it did, the
// procedure passed the message on and Qt should go on as usual; if not, the procedure dealt with
// it. The outer translation is saved because these calls nest: a wheel handler that resizes its
// window causes a WM_GETMINMAXINFO inside the WM_MOUSEWHEEL.
LRESULT DispatchTranslated(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool &reachedDefault) {
    Translation t{window.id, message, false};
    Translation *outer = g_translation;
    g_translation = &t;
    const LRESULT r = SendMessageA(window, message, wParam, lParam);
    // The global must be set back before t goes out of scope, or it would point to a dead local.
    g_translation = outer;
    reachedDefault = t.reachedDefault;
    return r;
}

void ApplySizeLimits(HWND window);

// Turns Qt events of windows with a replaced procedure into messages.
class MessageFilter : public QObject {
  public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        // A widget without the property yields 0, which is never in the table because handles
        // start at 0x100, so such widgets drop out at the next test.
        const HWND h = HWND(w->property(kHandleProperty).toInt());
        WindowRecord *rec = Find(h);
        if (!rec || rec->procedure == &DefWindowProcA) {
            // The filter stays on a widget whose procedure was set back to the default one, so
            // limits from the former procedure are taken off at the next show or resize.
            if (rec && rec->limitsApplied &&
                (event->type() == QEvent::Show || event->type() == QEvent::Resize))
                ApplySizeLimits(h); // puts the original limits back
            return false;
        }
        switch (event->type()) {
        case QEvent::Wheel: {
            auto *we = static_cast<QWheelEvent *>(event);
            const int delta = we->angleDelta().y();
            // A purely sideways scroll has no vertical part and makes no message; Qt handles it
            // alone.
            if (delta == 0)
                return false;
            unsigned keys = 0;
            if (we->buttons() & Qt::LeftButton)
                keys |= MK_LBUTTON;
            if (we->buttons() & Qt::RightButton)
                keys |= MK_RBUTTON;
            if (we->buttons() & Qt::MiddleButton)
                keys |= MK_MBUTTON;
            if (we->modifiers() & Qt::ShiftModifier)
                keys |= MK_SHIFT;
            if (we->modifiers() & Qt::ControlModifier)
                keys |= MK_CONTROL;
            const QPoint g = we->globalPosition().toPoint();
            bool reached = false;
            // The low word of wParam carries the keys and buttons, the high word the signed delta:
            // 120 is stored as 0x0078, -120 as 0xFF88. The cast through an unsigned 32-bit value
            // keeps a negative delta from filling the upper half of a wider WPARAM. The position
            // is in screen pixels, not relative to the window.
            DispatchTranslated(
                h, WM_MOUSEWHEEL,
                static_cast<WPARAM>(static_cast<std::uint32_t>(MAKELONG(static_cast<int>(keys), delta))),
                MAKELONG(g.x(), g.y()), reached);
            // The procedure kept the message, so the widget must not scroll as well. Otherwise the
            // event travels on to Qt's own handling.
            if (!reached) {
                we->accept();
                return true;
            }
            return false;
        }
        case QEvent::Show:
        case QEvent::Resize:
            // Only top-level windows are asked for limits; a child widget's size is left to its
            // parent.
            if (w->isWindow())
                ApplySizeLimits(h);
            return false;
        default:
            return false;
        }
    }
};

// One object serves every widget with a replaced procedure. It holds no state of its own and finds
// the record through the watched widget.
MessageFilter &Filter() {
    static MessageFilter *filter = new MessageFilter; // lives as long as the program
    return *filter;
}

// Where the pointer was at the last button press of the program, in screen pixels: the place a
// caption drag starts from, as the system's move loop takes it from the press message, so that a
// pointer that moved on before the loop began is not lost.
class PressWatcher : public QObject {
  public:
    // Only looks on and never stops an event. As a filter on the application it runs before the
    // widget receives the press, so lastPress is already current when the press handler starts a
    // caption drag.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const auto *me = static_cast<const QMouseEvent *>(event);
            lastPress = me->globalPosition().toPoint();
            known = true;
        }
        return false;
    }
    QPoint lastPress;
    bool known = false;
};

// The filter is installed on the first call, which needs the application object to exist. Later
// calls only return the watcher.
PressWatcher &Presses() {
    static PressWatcher *watcher = [] {
        auto *w = new PressWatcher; // lives as long as the program
        qApp->installEventFilter(w);
        return w;
    }();
    return *watcher;
}

// Queued messages.
const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// Carries the four message values unchanged. An lParam that holds a pointer is not copied from, so
// what it points to must live until delivery.
struct PostedMessage : QEvent {
    PostedMessage(HWND w, UINT m, WPARAM wp, LPARAM lp)
        : QEvent(kPostedMessageEvent), window(w), message(m), wParam(wp), lParam(lp) {}
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
class PostOffice : public QObject {
  public:
    // SendMessageA looks the handle up at delivery, so a message whose window died while it waited
    // has no effect.
    bool event(QEvent *e) override {
        if (e->type() == kPostedMessageEvent) {
            auto *m = static_cast<PostedMessage *>(e);
            SendMessageA(m->window, m->message, m->wParam, m->lParam);
            return true;
        }
        return QObject::event(e);
    }
};
// Lives in the user-interface thread, so messages posted from another thread are delivered there.
PostOffice &Office() {
    // Whichever thread posts first creates the object; the language runs this initialiser once
    // even if two threads arrive together.
    static PostOffice *office = [] {
        auto *o = new PostOffice;
        if (QCoreApplication *app = QCoreApplication::instance())
            o->moveToThread(app->thread());
        return o;
    }();
    return *office;
}

// Asks the window procedure for its size limits with WM_GETMINMAXINFO and sets them on the widget.
// If the procedure answers, its limits apply. If it passes the message on, or is the default one,
// limits applied earlier are replaced by the widget's own.
void ApplySizeLimits(HWND window) {
    WindowRecord *rec = Find(window);
    if (!rec || rec->inLimits)
        return;
    QWidget *w = rec->widget;
    rec->inLimits = true;
    // Saved only while no foreign limits are in force; otherwise the applied limits would be taken
    // for the widget's own and the real ones lost.
    if (!rec->limitsApplied) {
        rec->originalMin = w->minimumSize();
        rec->originalMax = w->maximumSize();
    }
    // Starts as true so that a window with the default procedure, which is not asked at all, takes
    // the restoring branch below.
    bool reached = true;
    MINMAXINFO info{};
    if (rec->procedure != &DefWindowProcA) {
        const QRect avail = AvailableArea(w);
        const QRect virt = VirtualArea(w);
        // The structure is filled in beforehand because a procedure may change just the fields it
        // cares about; the others must already hold sensible values.
        info.ptMaxSize = {avail.width(), avail.height()};
        info.ptMaxPosition = {avail.x(), avail.y()};
        info.ptMinTrackSize = {rec->originalMin.width(), rec->originalMin.height()};
        info.ptMaxTrackSize = {virt.width(), virt.height()};
        DispatchTranslated(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), reached);
    }
    // The procedure may have destroyed the window or dropped its record, so the pointer from
    // before the call is not used again.
    rec = Find(window);
    if (rec && rec->widget) {
        w = rec->widget;
        if (!reached) {
            rec->appliedLimits = info;
            rec->limitsApplied = true;
            // A negative minimum becomes 0, and the maximum is held between the minimum and Qt's
            // largest widget size. With a minimum width of 300 and a maximum of 200, maxW is
            // max(300, 200) = 300, so the two never contradict each other.
            const int minW = std::max(0, info.ptMinTrackSize.x), minH = std::max(0, info.ptMinTrackSize.y);
            const int maxW = std::max(minW, std::min(QWIDGETSIZE_MAX, info.ptMaxTrackSize.x));
            const int maxH = std::max(minH, std::min(QWIDGETSIZE_MAX, info.ptMaxTrackSize.y));
            if (w->minimumSize() != QSize(minW, minH))
                w->setMinimumSize(minW, minH);
            if (w->maximumSize() != QSize(maxW, maxH))
                w->setMaximumSize(maxW, maxH);
        } else if (rec->limitsApplied) {
            rec->limitsApplied = false;
            w->setMinimumSize(rec->originalMin);
            w->setMaximumSize(rec->originalMax);
        }
        rec->inLimits = false;
    }
}

// The flag keeps this to one installation per window, however often the procedure is changed.
void InstallFilter(WindowRecord &rec) {
    if (rec.filterInstalled || !rec.widget)
        return;
    rec.widget->installEventFilter(&Filter());
    rec.filterInstalled = true;
}

// Re-applies window flags, keeping a visible window visible. The topmost and click-through
// flags of a window on the screen go straight to its native window (on X11 the window manager
// is asked to change the state), so the window is not unmapped and shown again for them.
void SetFlag(QWidget *w, Qt::WindowType flag, bool on) {
    if (w->windowFlags().testFlag(flag) == on)
        return;
    const bool inPlace = flag == Qt::WindowStaysOnTopHint || flag == Qt::WindowTransparentForInput;
    // Both objects are updated: the widget's flags are what later testFlag calls read, and the
    // native window is what the screen shows. overrideWindowFlags changes only the former, without
    // making the native window anew.
    if (inPlace && w->isWindow() && w->isVisible() && w->windowHandle()) {
        Qt::WindowFlags flags = w->windowFlags();
        flags.setFlag(flag, on);
        w->overrideWindowFlags(flags);
        w->windowHandle()->setFlags(flags);
        return;
    }
    // setWindowFlag hides a visible widget when it changes the flags, so the earlier state is
    // noted first and the widget shown again.
    const bool visible = w->isVisible();
    w->setWindowFlag(flag, on);
    if (visible)
        w->show();
}

// Raises a top-level window and then the windows it owns, so that they stay above it (a window
// manager keeps them so; without one nothing else would).
void RaiseTopLevel(QWidget *top, int depth = 0) {
    top->raise();
    // The depth limit ends the recursion should windows own each other in a circle. Without a
    // native window there is no transient parent to compare with.
    if (depth > 8 || !top->windowHandle())
        return;
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other == top || !other->isVisible())
            continue;
        // Ownership is recorded in two ways: as the native transient parent, which SetWindowOwner
        // sets, or as a Qt parent widget inside the upper window.
        const bool owned =
            (other->windowHandle() && other->windowHandle()->transientParent() == top->windowHandle()) ||
            (other->parentWidget() && other->parentWidget()->window() == top);
        if (owned)
            RaiseTopLevel(other, depth + 1);
    }
}

// The moving loop of a caption drag: the window follows the pointer until the button is up.
void MoveLoop(QWidget *top) {
    // With no button held there is no drag to follow, and a release that has already gone by will
    // not come again.
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        return;
    // Wayland lets no program place its own window: the compositor runs the move, and the
    // release that ends it is not seen here, so the call returns at once.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (QWindow *w = top->windowHandle())
            w->startSystemMove();
        return;
    }
    // The drag starts where the button went down; a pointer that moved on meanwhile moves the
    // window at once.
    const QPoint startCursor = Presses().known ? Presses().lastPress : QCursor::pos();
    const QPoint startPos = top->pos();
    // Pressed at (100, 100) with the window at (40, 80) and the pointer now at (110, 105), the
    // window goes to (40 + 10, 80 + 5) = (50, 85).
    top->move(startPos + (QCursor::pos() - startCursor));
    QEventLoop loop;
    struct DragFilter : QObject {
        QWidget *top;
        QPoint startCursor, startPos;
        QEventLoop *loop;
        // Installed on the application, so it sees mouse events whichever widget they are meant
        // for, and swallows them so that nothing else reacts during the drag. Each position is
        // worked out from the starting point, not from the last step, so skipped moves leave no
        // error behind.
        bool eventFilter(QObject *, QEvent *e) override {
            switch (e->type()) {
            case QEvent::MouseMove: {
                auto *me = static_cast<QMouseEvent *>(e);
                if (top)
                    top->move(startPos + (me->globalPosition().toPoint() - startCursor));
                return true;
            }
            case QEvent::MouseButtonRelease:
                loop->quit();
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return true;
            default:
                return false;
            }
        }
    } filter;
    filter.top = top;
    filter.startCursor = startCursor;
    filter.startPos = startPos;
    filter.loop = &loop;
    // Timers and queued messages go on running in the nested loop and may destroy the window; the
    // poll and the final releaseMouse check this pointer first.
    QPointer<QWidget> guard(top);
    qApp->installEventFilter(&filter);
    top->grabMouse();
    // The release event may never reach this program, so the button state is also looked at every
    // 20 ms; otherwise the loop could go on after the button is up.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, guard] {
        if (!guard || QGuiApplication::mouseButtons() == Qt::NoButton)
            loop.quit();
    });
    poll.start();
    loop.exec();
    qApp->removeEventFilter(&filter);
    if (guard)
        guard->releaseMouse();
}

} // namespace

// ---- window handles ------------------------------------------------------------------------

HWND WindowHandle(QWidget *widget) {
    // A null widget gives the null handle. Callers such as GetForegroundWindow and GetCapture pass
    // Qt's result straight in and rely on this.
    if (!widget)
        return HWND();
    const QVariant v = widget->property(kHandleProperty);
    if (v.isValid()) {
        const HWND h(v.toInt());
        // The stored number counts only while the table knows it; otherwise a new handle is made
        // and overwrites the property.
        if (Find(h))
            return h;
    }
    Presses(); // watched from the first window on
    const std::int32_t id = g_nextHandle++;
    WindowRecord rec;
    rec.widget = widget;
    Table().emplace(id, std::move(rec));
    widget->setProperty(kHandleProperty, id);
    return HWND(id);
}

// The pointer is borrowed: it can become invalid whenever events or messages run, so code that
// lets them run should keep a QPointer instead.
QWidget *WidgetOf(HWND window) {
    WindowRecord *rec = Find(window);
    return rec ? rec->widget.data() : nullptr;
}

BOOL IsWindow(HWND window) {
    return Find(window) ? TRUE : FALSE;
}

// ---- window procedures and messages --------------------------------------------------------

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Window and message must both match, so that other messages the procedure sends while it
    // handles this one are not mistaken for it.
    if (g_translation && g_translation->window == window.id && g_translation->message == message)
        g_translation->reachedDefault = true;
    WindowRecord *rec = Find(window);
    if (!rec)
        return 0;
    QWidget *w = rec->widget;
    switch (message) {
    // Nothing is written, so the values filled in by ApplySizeLimits stand.
    case WM_GETMINMAXINFO:
        return 0;
    case WM_NCLBUTTONDOWN:
        // Lets a program start a window drag from any spot by sending this message with HTCAPTION.
        // The top-level window moves even if the handle names a child, and outside Wayland the
        // call returns only when the drag is over.
        if (wParam == HTCAPTION)
            MoveLoop(w->window());
        return 0;
    case WM_CLOSE:
        // Goes through Qt's close event, which the widget can still refuse.
        w->close();
        return 0;
    default:
        break;
    }
    // Widgets that implement this interface answer the remaining messages themselves. The cast is
    // checked at run time because most widgets need not implement it, and a handler that returns
    // false leaves the answer at 0.
    if (auto *handler = dynamic_cast<DefaultMessageHandler *>(w)) {
        LRESULT result = 0;
        if (handler->HandleDefaultMessage(message, wParam, lParam, result))
            return result;
    }
    return 0;
}

// The way for a replacing procedure to pass a message to the one it replaced, whose address
// SetWindowLongA returned. A null procedure answers 0.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord *rec = Find(window);
    if (!rec)
        return 0;
    // Copied out first, because the procedure may replace itself or destroy the window, and rec is
    // not to be touched after the call.
    const WNDPROC proc = rec->procedure;
    return CallWindowProcA(proc, window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // From another thread the handle table is not read: the delivery checks the handle.
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object the caller counts as the user-interface thread, and the table
    // is consulted.
    const bool uiThread = !app || QThread::currentThread() == app->thread();
    if (uiThread && !Find(window))
        return FALSE;
    // This is the only check made for a call from another thread, so TRUE there means that the
    // message was queued, not that its window exists.
    if (!window)
        return FALSE;
    // Qt owns the event from here on and deletes it after delivery.
    QCoreApplication::postEvent(&Office(), new PostedMessage(window, message, wParam, lParam));
    return TRUE;
}

// For use when the values a procedure answers with have changed; otherwise it is asked only when
// the window is shown or resized.
void RefreshSizeLimits(HWND window) {
    ApplySizeLimits(window);
}

BOOL GetAppliedSizeLimits(HWND window, MINMAXINFO &limits) {
    WindowRecord *rec = Find(window);
    if (!rec || !rec->limitsApplied)
        return FALSE;
    // These are the numbers as the procedure left them, before ApplySizeLimits brought them into
    // range.
    limits = rec->appliedLimits;
    return TRUE;
}

// ---- window longs and properties -----------------------------------------------------------

LONG_PTR GetWindowLongA(HWND window, int index) {
    WindowRecord *rec = Find(window);
    if (!rec)
        return 0;
    QWidget *w = rec->widget;
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(rec->procedure);
    case GWL_USERDATA:
        return rec->userData;
    case GWL_STYLE: {
        // These bits are cleared and worked out from the widget, so they tell its present state
        // even after Qt calls that went past SetWindowLongA. The rest come back as last stored.
        std::uint32_t s = rec->style & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_CAPTION);
        // isHidden, not isVisible: a child that is shown inside a hidden parent still counts as
        // having the visible style.
        if (!w->isHidden())
            s |= WS_VISIBLE;
        if (!w->isEnabled())
            s |= WS_DISABLED;
        if (!w->isWindow())
            s |= WS_CHILD;
        else if (!w->windowFlags().testFlag(Qt::FramelessWindowHint))
            s |= WS_CAPTION;
        return static_cast<LONG_PTR>(s);
    }
    case GWL_EXSTYLE: {
        // SetWindowPos changes the Qt flag and not the stored bits, so the topmost bit is read
        // from the flag.
        std::uint32_t s = rec->exStyle & ~WS_EX_TOPMOST;
        if (w->isWindow() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            s |= WS_EX_TOPMOST;
        return static_cast<LONG_PTR>(s);
    }
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value) {
    WindowRecord *rec = Find(window);
    if (!rec)
        return 0;
    // Read before anything changes, because several style bits are taken from the widget that the
    // cases below alter. A return of 0 can mean a failure or a previous value of 0.
    const LONG_PTR previous = GetWindowLongA(window, index);
    QPointer<QWidget> w = rec->widget;
    const HWND h = window;
    switch (index) {
    case GWL_WNDPROC: {
        // Zero puts the default procedure back. The filter is needed only once a real replacement
        // is in place.
        rec->procedure = value ? reinterpret_cast<WNDPROC>(value) : &DefWindowProcA;
        if (rec->procedure != &DefWindowProcA)
            InstallFilter(*rec);
        return previous;
    }
    case GWL_USERDATA:
        rec->userData = value;
        return previous;
    case GWL_STYLE: {
        const auto s = static_cast<std::uint32_t>(value);
        rec->style = s;
        if (w->isWindow())
            SetFlag(w, Qt::FramelessWindowHint, (s & WS_CAPTION) == 0);
        // Changing the frame can hide and show the window again, and handlers run by that may
        // destroy it, so both widget and handle are checked anew.
        if (w && Find(h)) {
            w->setEnabled((s & WS_DISABLED) == 0);
            w->setVisible((s & WS_VISIBLE) != 0);
        }
        return previous;
    }
    case GWL_EXSTYLE: {
        const auto s = static_cast<std::uint32_t>(value);
        const bool wasLayered = (rec->exStyle & WS_EX_LAYERED) != 0;
        // The topmost bit is not taken from the caller; only SetWindowPos and SetWindowOwner
        // change that state.
        rec->exStyle = s & ~WS_EX_TOPMOST;
        // Leaving the layered state forgets its attributes, so a window made layered again starts
        // out opaque and not with its old alpha.
        if (wasLayered && !(s & WS_EX_LAYERED)) {
            rec->layeredAlpha = 255;
            rec->layeredKey = 0;
            rec->layeredFlags = 0;
            if (w->isWindow())
                w->setWindowOpacity(1.0);
        }
        // Letting clicks through takes a window flag on a top-level window but a widget attribute
        // on a child.
        if (w->isWindow())
            SetFlag(w, Qt::WindowTransparentForInput, (s & WS_EX_TRANSPARENT) != 0);
        else
            w->setAttribute(Qt::WA_TransparentForMouseEvents, (s & WS_EX_TRANSPARENT) != 0);
        return previous;
    }
    default:
        return 0;
    }
}

// Only the handle value is stored; whatever it refers to stays with the caller. Setting a name
// again, in whatever case, replaces the earlier value.
BOOL SetPropA(HWND window, std::string_view name, HANDLE value) {
    WindowRecord *rec = Find(window);
    if (!rec)
        return FALSE;
    rec->properties[FoldName(name)] = value;
    return TRUE;
}

HANDLE GetPropA(HWND window, std::string_view name) {
    WindowRecord *rec = Find(window);
    if (!rec)
        return 0;
    auto it = rec->properties.find(FoldName(name));
    return it == rec->properties.end() ? 0 : it->second;
}

// Returns the value so that the caller can release what it stands for. A missing name and a stored
// 0 look the same.
HANDLE RemovePropA(HWND window, std::string_view name) {
    WindowRecord *rec = Find(window);
    if (!rec)
        return 0;
    auto it = rec->properties.find(FoldName(name));
    if (it == rec->properties.end())
        return 0;
    const HANDLE v = it->second;
    rec->properties.erase(it);
    return v;
}

// ---- position, stacking, state -------------------------------------------------------------

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // The steps run in a fixed order: stacking, move, size, show, hide and at last activation.
    WindowRecord *rec = Find(window);
    if (!rec)
        return FALSE;
    QPointer<QWidget> w = rec->widget;
    // The topmost and not-topmost values change the state of top-level windows only. Apart from
    // those and HWND_BOTTOM, any value, even another window's handle, brings the window to the
    // top.
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST && w->isWindow())
            SetFlag(w, Qt::WindowStaysOnTopHint, true);
        else if (insertAfter == HWND_NOTOPMOST && w->isWindow())
            SetFlag(w, Qt::WindowStaysOnTopHint, false);
        else if (insertAfter == HWND_BOTTOM && w)
            w->lower();
        else if (w)
            w->isWindow() ? RaiseTopLevel(w) : w->raise();
    }
    // A flag change above may have run handlers that destroyed the widget.
    if (!w)
        return FALSE;
    if (!(flags & SWP_NOMOVE))
        w->move(x, y);
    if (!(flags & SWP_NOSIZE))
        w->resize(cx, cy);
    if (flags & SWP_SHOWWINDOW)
        w->show();
    if (flags & SWP_HIDEWINDOW)
        w->hide();
    // Activation raises the window too, even with SWP_NOZORDER; callers that want the stacking
    // left alone must also pass SWP_NOACTIVATE. A window that was just hidden is not activated.
    if (!(flags & SWP_NOACTIVATE) && w->isVisible() && w->isWindow()) {
        RaiseTopLevel(w);
        w->activateWindow();
    }
    return TRUE;
}

BOOL IsTopmost(HWND window) {
    return (static_cast<std::uint32_t>(GetWindowLongA(window, GWL_EXSTYLE)) & WS_EX_TOPMOST) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    QWidget *w = WidgetOf(window);
    if (!w)
        return FALSE;
    // For a top-level window Qt places the frame but sizes the area inside it, so GetWindowRect
    // can report more than the width and height given here.
    w->move(x, y);
    w->resize(width, height);
    if (repaint)
        w->update();
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT &rect) {
    QWidget *w = WidgetOf(window);
    if (!w)
        return FALSE;
    QRect r = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    // Right and bottom lie one past the last pixel. At x = 10 with width 100 the right edge is
    // 110, whereas QRect::right() would say 109.
    rect = {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT &rect) {
    QWidget *w = WidgetOf(window);
    if (!w)
        return FALSE;
    rect = {0, 0, w->width(), w->height()};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT &point) {
    QWidget *w = WidgetOf(window);
    if (!w)
        return FALSE;
    const QPoint p = w->mapToGlobal(QPoint(point.x, point.y));
    point = {p.x(), p.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT &point) {
    QWidget *w = WidgetOf(window);
    if (!w)
        return FALSE;
    const QPoint p = w->mapFromGlobal(QPoint(point.x, point.y));
    point = {p.x(), p.y()};
    return TRUE;
}

// The result is the earlier visibility, not success: FALSE comes back both for a bad handle and
// for a window that was hidden.
BOOL ShowWindow(HWND window, int command) {
    QWidget *w = WidgetOf(window);
    if (!w)
        return FALSE;
    const BOOL was = w->isVisible() ? TRUE : FALSE;
    switch (command) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        w->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        w->showNormal();
        break;
    default:
        w->show();
        break;
    }
    return was;
}

BOOL IsWindowVisible(HWND window) {
    QWidget *w = WidgetOf(window);
    return w && w->isVisible() ? TRUE : FALSE;
}
BOOL IsIconic(HWND window) {
    QWidget *w = WidgetOf(window);
    return w && w->isMinimized() ? TRUE : FALSE;
}
BOOL IsZoomed(HWND window) {
    QWidget *w = WidgetOf(window);
    return w && w->isMaximized() ? TRUE : FALSE;
}
BOOL EnableWindow(HWND window, BOOL enable) {
    QWidget *w = WidgetOf(window);
    if (!w)
        return FALSE;
    // Qt reports a widget as disabled when one of its parents is, so TRUE need not mean that this
    // window itself had been switched off.
    const BOOL wasDisabled = w->isEnabled() ? FALSE : TRUE;
    w->setEnabled(enable != FALSE);
    return wasDisabled;
}
// A parent without a handle gets one here, so even this query can add to the table.
HWND GetParent(HWND window) {
    QWidget *w = WidgetOf(window);
    return w && w->parentWidget() ? WindowHandle(w->parentWidget()) : HWND();
}

std::u16string GetWindowTextW(HWND window) {
    QWidget *w = WidgetOf(window);
    return w ? w->windowTitle().toStdU16String() : std::u16string();
}
BOOL SetWindowTextW(HWND window, std::u16string_view text) {
    QWidget *w = WidgetOf(window);
    if (!w)
        return FALSE;
    w->setWindowTitle(QString::fromStdU16String(std::u16string(text)));
    return TRUE;
}

// Qt knows only this program's windows, so the result is the null handle while another program is
// in front.
HWND GetForegroundWindow() {
    return WindowHandle(QApplication::activeWindow());
}

BOOL SetForegroundWindow(HWND window) {
    QWidget *w = WidgetOf(window);
    if (!w)
        return FALSE;
    // Only top-level windows can be activated, so a child's handle stands for the window that
    // contains it.
    w = w->window();
    RaiseTopLevel(w);
    w->activateWindow();
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD *processId) {
    if (!Find(window)) {
        if (processId)
            *processId = 0;
        return 0;
    }
    if (processId)
        *processId = static_cast<DWORD>(getpid());
    // This is the id of the calling thread, which is the window's own thread when the call comes
    // from the user-interface thread.
    return static_cast<DWORD>(gettid());
}

HWND WindowFromPoint(POINT point) {
    return WindowHandle(QApplication::widgetAt(point.x, point.y));
}

std::vector<HWND> TopLevelWindows(bool popups) {
    std::vector<HWND> found;
    // The list of widgets is asked for only when a QApplication exists; a program without one gets
    // an empty result.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Without popups only plain windows and dialogs count, which leaves out menus, tool tips
        // and tool windows. Hidden windows are included either way.
        const Qt::WindowType type = w->windowType();
        if (!popups && type != Qt::Window && type != Qt::Dialog)
            continue;
        found.push_back(WindowHandle(w));
    }
    return found;
}

HWND FindWindowW(std::u16string_view className, std::u16string_view caption) {
    const QString cls = QString::fromStdU16String(std::u16string(className));
    const QString cap = QString::fromStdU16String(std::u16string(caption));
    // An empty caption or class name matches anything, so with both empty the first top-level
    // widget is returned. The class name may be the Qt class or the object name.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!cap.isEmpty() && w->windowTitle() != cap)
            continue;
        if (!cls.isEmpty() && cls != QLatin1String(w->metaObject()->className()) && cls != w->objectName())
            continue;
        return WindowHandle(w);
    }
    return HWND();
}

HWND FindChildWindowW(HWND parent, std::u16string_view caption) {
    QWidget *p = WidgetOf(parent);
    if (!p)
        return HWND();
    const QString cap = QString::fromStdU16String(std::u16string(caption));
    // Searches descendants at every depth. Unlike in FindWindowW, an empty caption is compared as
    // it is and finds the first widget whose title or object name is empty.
    for (QWidget *c : p->findChildren<QWidget *>()) {
        if (c->windowTitle() == cap || c->objectName() == cap)
            return WindowHandle(c);
    }
    return HWND();
}

BOOL WakeWindow(HWND window) {
    QWidget *w = WidgetOf(window);
    if (!w)
        return FALSE;
    w = w->window();
    // showNormal brings a minimised window back; show is used otherwise because it leaves a
    // maximised window maximised.
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    RaiseTopLevel(w);
    w->activateWindow();
    return TRUE;
}

namespace {

// The name of the object below among a window's children.
const char kRaiseWhenShownName[] = "vexilo_raise_when_shown";

// Raises and activates an owned window each time it is shown, and once more when it is on the
// screen (the window system may take a request to focus a window only once it is mapped). A
// child of the window, so it goes with it.
class RaiseWhenShown : public QObject {
  public:
    explicit RaiseWhenShown(QWidget *window) : QObject(window), window_(window) {
        setObjectName(QLatin1String(kRaiseWhenShownName));
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            // The native window can be a new one after a change of flags, so the filter is put on
            // whichever handle the widget has at this showing.
            if (QWindow *handle = window_->windowHandle(); handle && handle != watching_) {
                handle->installEventFilter(this);
                watching_ = handle;
            }
            Bring();
            // Allows one further raise per showing. Later expose events, such as when the window
            // is uncovered, must not take the focus again.
            exposePending_ = true;
        } else if (watched == watching_ && event->type() == QEvent::Expose && exposePending_ &&
                   watching_->isExposed()) {
            exposePending_ = false;
            // Put off until the expose event has been dealt with. With this object as the context,
            // the call is dropped if the window is destroyed first.
            if (QApplication::activeWindow() != window_)
                QTimer::singleShot(0, this, [this] { Bring(); });
        }
        return false;
    }

  private:
    void Bring() {
        if (!window_->isVisible())
            return;
        RaiseTopLevel(window_);
        window_->activateWindow();
    }
    QWidget *window_;
    QPointer<QWindow> watching_;
    bool exposePending_ = false;
};

} // namespace

BOOL SetWindowOwner(HWND window, HWND owner) {
    QWidget *w = WidgetOf(window);
    if (!w || !w->isWindow())
        return FALSE;
    // The window above is the owner's top-level window or, for a null owner, the active window,
    // which then only passes on its topmost state. A handle that is not null but no longer valid
    // gives none.
    QWidget *above = nullptr;
    if (QWidget *o = WidgetOf(owner))
        above = o->window();
    else if (!owner)
        above = QApplication::activeWindow();
    if (above == w)
        above = nullptr;
    // A window that is not topmost would vanish behind a topmost one, so it takes over that state.
    if (above && IsTopmost(WindowHandle(above)))
        SetFlag(w, Qt::WindowStaysOnTopHint, true);
    // A window of the plain kind becomes a dialog, the kind that the window system keeps over the
    // window it belongs to (and that has no task-bar entry of its own, as owned windows have not).
    if (above && owner && w->windowType() == Qt::Window && !w->isVisible())
        w->setWindowFlags((w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // Asking for winId makes Qt create the native windows, without which there is no handle to
    // link. As Qt parentage is untouched, destroying the owner does not delete this widget.
    if (above && owner && w->parentWidget() != above) {
        // belongs to the owner without becoming its child object: the window system's owner only
        w->winId();
        above->winId();
        if (w->windowHandle() && above->windowHandle())
            w->windowHandle()->setTransientParent(above->windowHandle());
    }
    // Found by its name: the class has no meta-object of its own, so a search by type would take
    // any child object for it.
    if (!w->findChild<QObject *>(QLatin1String(kRaiseWhenShownName), Qt::FindDirectChildrenOnly))
        new RaiseWhenShown(w);
    return TRUE;
}

// ---- layered windows -----------------------------------------------------------------------

BOOL SetLayeredWindowAttributes(HWND window, gdi::COLORREF key, std::uint8_t alpha, DWORD flags) {
    WindowRecord *rec = Find(window);
    // The layered style must have been set through SetWindowLongA first.
    if (!rec || !(rec->exStyle & WS_EX_LAYERED))
        return FALSE;
    rec->layeredKey = key;
    rec->layeredAlpha = alpha;
    rec->layeredFlags = flags;
    // Alpha 0 to 255 becomes an opacity of 0 to 1, so 128 gives about 0.50. Without LWA_ALPHA the
    // window is opaque whatever alpha says, yet the value is kept for GetLayeredWindowAttributes.
    if (rec->widget->isWindow())
        rec->widget->setWindowOpacity((flags & LWA_ALPHA) ? alpha / 255.0 : 1.0);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, gdi::COLORREF *key, std::uint8_t *alpha, DWORD *flags) {
    WindowRecord *rec = Find(window);
    if (!rec || !(rec->exStyle & WS_EX_LAYERED))
        return FALSE;
    if (key)
        *key = rec->layeredKey;
    if (alpha)
        *alpha = rec->layeredAlpha;
    if (flags)
        *flags = rec->layeredFlags;
    return TRUE;
}

// ---- window regions ------------------------------------------------------------------------

int SetWindowRgn(HWND window, gdi::HRGN region, BOOL redraw) {
    // On success this call takes over the region: its area is copied, then the object is deleted,
    // so the caller must not use or delete it again. With a bad window the result is 0 and the
    // region still belongs to the caller. A null region removes the shape.
    WindowRecord *rec = Find(window);
    if (!rec)
        return 0;
    if (!region) {
        rec->region = QRegion();
        rec->widget->clearMask();
    } else {
        rec->region = gdi::RegionArea(region);
        rec->widget->setMask(rec->region);
        gdi::DeleteObject(region);
    }
    if (redraw)
        rec->widget->update();
    return 1;
}

QRegion WindowRegion(HWND window) {
    WindowRecord *rec = Find(window);
    return rec ? rec->region : QRegion();
}

// ---- capture and pointer -------------------------------------------------------------------

HWND SetCapture(HWND window) {
    QWidget *w = WidgetOf(window);
    // Read before the grab changes it. With a null or bad window the present grab stays and is
    // merely reported.
    const HWND previous = WindowHandle(QWidget::mouseGrabber());
    if (w)
        w->grabMouse();
    return previous;
}

BOOL ReleaseCapture() {
    // Releases the grab whichever window of the program holds it.
    if (QWidget *g = QWidget::mouseGrabber())
        g->releaseMouse();
    return TRUE;
}

HWND GetCapture() {
    return WindowHandle(QWidget::mouseGrabber());
}

BOOL GetCursorPos(POINT &point) {
    const QPoint p = QCursor::pos();
    point = {p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    QCursor::setPos(x, y);
    return TRUE;
}

namespace {
// The mouse event of a press or release message at a screen point for one of the program's
// windows; null when there is no window or the message is not a press or release.
std::unique_ptr<QMouseEvent> OwnMouseEvent(HWND window, UINT message, POINT screenPoint,
                                           QPointer<QWidget> &target) {
    // A null window means the widget under the point. The target is handed back as a QPointer
    // because raising and activating below can destroy it.
    target = window ? WidgetOf(window) : QApplication::widgetAt(screenPoint.x, screenPoint.y);
    if (!target)
        return nullptr;
    Qt::MouseButton button = Qt::NoButton;
    QEvent::Type type = QEvent::MouseButtonPress;
    switch (message) {
    case WM_LBUTTONDOWN:
        button = Qt::LeftButton;
        break;
    case WM_RBUTTONDOWN:
        button = Qt::RightButton;
        break;
    case WM_MBUTTONDOWN:
        button = Qt::MiddleButton;
        break;
    case WM_LBUTTONUP:
        button = Qt::LeftButton;
        type = QEvent::MouseButtonRelease;
        break;
    case WM_RBUTTONUP:
        button = Qt::RightButton;
        type = QEvent::MouseButtonRelease;
        break;
    case WM_MBUTTONUP:
        button = Qt::MiddleButton;
        type = QEvent::MouseButtonRelease;
        break;
    default:
        return nullptr;
    }
    // A press brings its window to the front first, as a real click would; a release leaves the
    // stacking alone.
    if (type == QEvent::MouseButtonPress) {
        QWidget *top = target->window();
        RaiseTopLevel(top);
        top->activateWindow();
        if (!target)
            return nullptr;
    }
    const QPointF global(screenPoint.x, screenPoint.y);
    const QPointF local = target->mapFromGlobal(global);
    // Qt's rule for the held buttons: a press includes the button that went down, a release no
    // longer includes the one that came up.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons();
    return std::make_unique<QMouseEvent>(type, local, local, global, button, held,
                                         QGuiApplication::keyboardModifiers());
}
} // namespace

BOOL SendOwnMouseEvent(HWND window, UINT message, POINT screenPoint) {
    QPointer<QWidget> target;
    auto e = OwnMouseEvent(window, message, screenPoint, target);
    if (!e || !target)
        return FALSE;
    // Handled before this returns. sendEvent does not take the event over, so the unique_ptr frees
    // it.
    QApplication::sendEvent(target, e.get());
    return TRUE;
}

BOOL PostOwnMouseEvent(HWND window, UINT message, POINT screenPoint) {
    QPointer<QWidget> target;
    auto e = OwnMouseEvent(window, message, screenPoint, target);
    if (!e || !target)
        return FALSE;
    // Queued instead of sent: Qt deletes the event after delivery, hence the release from the
    // unique_ptr.
    QCoreApplication::postEvent(target, e.release());
    return TRUE;
}

namespace {

// One half of a queued key stroke.
class KeyStrokeEvent : public QEvent {
  public:
    static QEvent::Type Kind() {
        static const int kind = QEvent::registerEventType();
        return static_cast<QEvent::Type>(kind);
    }
    KeyStrokeEvent(QEvent::Type type, int qtKey, Qt::KeyboardModifiers held, QString keyText)
        : QEvent(Kind()), keyType(type), key(qtKey), modifiers(held), text(std::move(keyText)) {}
    // The event's own type is the registered kind that the courier looks for; whether it is a
    // press or a release travels here.
    QEvent::Type keyType;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Hands each half of a queued key stroke to the focus window of the moment.
class KeyCourier : public QObject {
  public:
    bool event(QEvent *e) override {
        if (e->type() != KeyStrokeEvent::Kind())
            return QObject::event(e);
        auto *k = static_cast<KeyStrokeEvent *>(e);
        // The focus is asked for only now. If no widget has it at this moment, this half of the
        // stroke is dropped.
        if (QWidget *target = QApplication::focusWidget()) {
            QKeyEvent key(k->keyType, k->key, k->modifiers, k->text);
            QApplication::sendEvent(target, &key);
        }
        return true;
    }
};

} // namespace

// Queues the press and release of one key given by its Win32 virtual-key code. In shift, 1 is
// Shift, 2 is Ctrl and 4 is Alt. FALSE means that nothing was queued, because no widget has the
// focus or the code is not known here.
BOOL PostOwnKeyStroke(int keyCode, int shift) {
    if (!QApplication::focusWidget())
        return FALSE;
    // Letters and digits keep their number, function keys are counted from F1 (0x74 gives F1 + 4 =
    // F5), and the rest are listed one by one.
    int key = 0;
    if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z'))
        key = keyCode; // Qt::Key_0.. and Qt::Key_A.. are the characters' codes
    else if (keyCode >= 0x70 && keyCode <= 0x7B)
        key = Qt::Key_F1 + (keyCode - 0x70);
    else
        switch (keyCode) {
        case 0x08:
            key = Qt::Key_Backspace;
            break;
        case 0x09:
            // Qt reports Shift+Tab as a key of its own, and focus handling expects that one.
            key = (shift & 1) ? Qt::Key_Backtab : Qt::Key_Tab;
            break;
        case 0x0D:
            key = Qt::Key_Return;
            break;
        case 0x1B:
            key = Qt::Key_Escape;
            break;
        case 0x20:
            key = Qt::Key_Space;
            break;
        case 0x21:
            key = Qt::Key_PageUp;
            break;
        case 0x22:
            key = Qt::Key_PageDown;
            break;
        case 0x23:
            key = Qt::Key_End;
            break;
        case 0x24:
            key = Qt::Key_Home;
            break;
        case 0x25:
            key = Qt::Key_Left;
            break;
        case 0x26:
            key = Qt::Key_Up;
            break;
        case 0x27:
            key = Qt::Key_Right;
            break;
        case 0x28:
            key = Qt::Key_Down;
            break;
        case 0x2D:
            key = Qt::Key_Insert;
            break;
        case 0x2E:
            key = Qt::Key_Delete;
            break;
        default:
            return FALSE;
        }
    Qt::KeyboardModifiers modifiers;
    if (shift & 1)
        modifiers |= Qt::ShiftModifier;
    if (shift & 2)
        modifiers |= Qt::ControlModifier;
    if (shift & 4)
        modifiers |= Qt::AltModifier;
    QString text;
    // 6 covers Ctrl and Alt, and a stroke with either carries no text. For 'A' the text is "a", or
    // "A" with Shift. A shifted digit, an arrow or a function key also stays without text.
    if (!(shift & 6)) {
        if (key >= 'A' && key <= 'Z')
            text = QChar((shift & 1) ? key : key - 'A' + 'a');
        else if (key >= '0' && key <= '9' && !(shift & 1))
            text = QChar(key);
        else if (key == Qt::Key_Space)
            text = QStringLiteral(" ");
        else if (key == Qt::Key_Return)
            text = QStringLiteral("\r");
        else if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            text = QStringLiteral("\t");
    }
    // Each half goes to the window that has the focus when it is delivered (the release of a Tab
    // reaches the window the press moved the focus to), as typed keys do.
    static KeyCourier courier;
    // Events queued for one receiver at the same priority keep their order, so the press arrives
    // before the release.
    QCoreApplication::postEvent(&courier, new KeyStrokeEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(&courier, new KeyStrokeEvent(QEvent::KeyRelease, key, modifiers, text));
    return TRUE;
}

BOOL MessageBeep(UINT) {
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
    return TRUE;
}

// Turns a virtual-key code into a keyboard scan code, the one mapping offered (type 0). Another
// type or an unknown key gives 0.
UINT MapVirtualKeyA(UINT code, UINT mapType) {
    if (mapType != 0)
        return 0;
    if (code >= 'A' && code <= 'Z') {
        // Scan codes follow the rows of the keyboard and not the alphabet, so letters need a
        // table: 'B' is index 1 and gives 0x30.
        static const unsigned char letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        return letters[code - 'A'];
    }
    // '1' to '9' run on without a gap, so '3' gives 0x02 + 2 = 0x04. '0' comes after '9' on the
    // keyboard and has its own case below.
    if (code >= '1' && code <= '9')
        return 0x02 + (code - '1');
    // F10 ends this run at 0x3B + 9 = 0x44. F11 and F12 do not continue it and are listed at the
    // end.
    if (code >= 0x70 && code <= 0x79)
        return 0x3B + (code - 0x70); // F1..F10
    switch (code) {
    case '0':
        return 0x0B;
    case 0x1B:
        return 0x01; // Escape
    case 0xBD:
        return 0x0C; // -
    case 0xBB:
        return 0x0D; // =
    case 0x08:
        return 0x0E; // Backspace
    case 0x09:
        return 0x0F; // Tab
    case 0xDB:
        return 0x1A; // [
    case 0xDD:
        return 0x1B; // ]
    case 0x0D:
        return 0x1C; // Enter
    case 0x11:
        return 0x1D; // Ctrl
    case 0xBA:
        return 0x27; // ;
    case 0xDE:
        return 0x28; // '
    case 0xC0:
        return 0x29; // `
    case 0x10:
        return 0x2A; // Shift
    case 0xDC:
        return 0x2B; // backslash
    case 0xBC:
        return 0x33; // ,
    case 0xBE:
        return 0x34; // .
    case 0xBF:
        return 0x35; // /
    case 0x6F:
        return 0x35; // keypad /
    case 0x6A:
        return 0x37; // keypad *
    case 0x12:
        return 0x38; // Alt
    case 0x20:
        return 0x39; // Space
    case 0x14:
        return 0x3A; // Caps Lock
    case 0x90:
        return 0x45; // Num Lock
    case 0x91:
        return 0x46; // Scroll Lock
    // From here on a keypad digit and the navigation key printed on it share one scan code, so the
    // result alone does not tell them apart.
    case 0x67:
    case 0x24:
        return 0x47; // keypad 7, Home
    case 0x68:
    case 0x26:
        return 0x48; // keypad 8, Up
    case 0x69:
    case 0x21:
        return 0x49; // keypad 9, Page Up
    case 0x6D:
        return 0x4A; // keypad -
    case 0x64:
    case 0x25:
        return 0x4B; // keypad 4, Left
    case 0x65:
    case 0x0C:
        return 0x4C; // keypad 5, Clear
    case 0x66:
    case 0x27:
        return 0x4D; // keypad 6, Right
    case 0x6B:
        return 0x4E; // keypad +
    case 0x61:
    case 0x23:
        return 0x4F; // keypad 1, End
    case 0x62:
    case 0x28:
        return 0x50; // keypad 2, Down
    case 0x63:
    case 0x22:
        return 0x51; // keypad 3, Page Down
    case 0x60:
    case 0x2D:
        return 0x52; // keypad 0, Insert
    case 0x6E:
    case 0x2E:
        return 0x53; // keypad ., Delete
    case 0x7A:
        return 0x57; // F11
    case 0x7B:
        return 0x58; // F12
    default:
        return 0;
    }
}

// Measures the primary screen only. The full-screen pair gives the area left free by task bars,
// and an index not listed gives 0.
int GetSystemMetrics(int index) {
    QScreen *s = QGuiApplication::primaryScreen();
    const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const QRect a = s ? s->availableGeometry() : g;
    switch (index) {
    case SM_CXSCREEN:
        return g.width();
    case SM_CYSCREEN:
        return g.height();
    case SM_CXFULLSCREEN:
        return a.width();
    case SM_CYFULLSCREEN:
        return a.height();
    default:
        return 0;
    }
}

} // namespace platform::user
