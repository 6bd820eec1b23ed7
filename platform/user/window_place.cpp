// Where the window system really shows the program's top-level windows, and keeping a window
// where the program put it when a window manager would move it back onto the screen. On X11 the
// answers come from the X server itself; elsewhere they are what Qt knows.
#include "platform/user/user.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace platform::user {

namespace {

xcb_connection_t *Connection() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> ReplyPtr<Reply> Own(Reply *reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// The native window of a top-level widget that has one; 0 otherwise.
xcb_window_t NativeWindow(QWidget *w) {
    if (!w || !w->isWindow() || !w->windowHandle() || !w->testAttribute(Qt::WA_WState_Created))
        return 0;
    return static_cast<xcb_window_t>(w->winId());
}

xcb_atom_t Atom(xcb_connection_t *c, const char *name) {
    auto reply = Own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A window the program placed beyond the left or right edge of the screen: where it asked for.
struct Placement {
    QPointer<QWidget> widget;
    QPoint asked;
    bool waiting = false; // for the window system's answer to the program's move
    bool askedAgain = false;
    bool edgeReserved = false;
};
bool g_askingAgain = false;
std::map<std::int32_t, Placement> &Placements() {
    static std::map<std::int32_t, Placement> placements;
    return placements;
}

QRect ScreenArea(QWidget *w) {
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// Reserves one pixel column along the left or right edge of the screen over the window's
// height (an EWMH strut, as an edge panel has), or gives it back.
void ReserveEdge(QWidget *w, bool left, const QRect &rect, bool on) {
    xcb_connection_t *c = Connection();
    const xcb_window_t window = NativeWindow(w);
    if (!c || !window)
        return;
    const xcb_atom_t partial = Atom(c, "_NET_WM_STRUT_PARTIAL"), plain = Atom(c, "_NET_WM_STRUT");
    if (!on) {
        xcb_delete_property(c, window, partial);
        xcb_delete_property(c, window, plain);
        xcb_flush(c);
        return;
    }
    std::uint32_t strut[12] = {};
    const auto top = static_cast<std::uint32_t>(std::max(0, rect.top()));
    const auto bottom = static_cast<std::uint32_t>(std::max(0, rect.bottom()));
    if (left) {
        strut[0] = 1;
        strut[4] = top;
        strut[5] = bottom;
    } else {
        strut[1] = 1;
        strut[6] = top;
        strut[7] = bottom;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, partial, XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, plain, XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_flush(c);
}

} // namespace

BOOL IsWindowOnScreen(HWND window) {
    QWidget *w = WidgetOf(window);
    if (!w || !w->isWindow() || !w->isVisible())
        return FALSE;
    xcb_connection_t *c = Connection();
    const xcb_window_t native = NativeWindow(w);
    if (!c || !native)
        return w->windowHandle() && w->windowHandle()->isExposed() ? TRUE : FALSE;
    auto attributes = Own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, native), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE ? TRUE : FALSE;
}

BOOL IsWindowFramed(HWND window) {
    QWidget *w = WidgetOf(window);
    xcb_connection_t *c = Connection();
    const xcb_window_t native = NativeWindow(w);
    if (!c || !native)
        return FALSE;
    auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, native), nullptr));
    return tree && tree->parent != tree->root ? TRUE : FALSE;
}

void NoteWindowMoved(HWND window, POINT to, BOOL byWindowSystem) {
    QWidget *w = WidgetOf(window);
    if (!w || !w->isWindow() || !Connection())
        return;
    auto &placements = Placements();
    for (auto it = placements.begin(); it != placements.end();)
        it = it->second.widget ? std::next(it) : placements.erase(it);
    Placement &p = placements[window.id];
    p.widget = w;
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        // the window system places such a window itself
        p.waiting = false;
        return;
    }
    const QPoint at(to.x, to.y);
    const QRect area = ScreenArea(w);
    if (!byWindowSystem) {
        // the program placed the window
        p.asked = at;
        p.waiting = true;
        if (!g_askingAgain)
            p.askedAgain = false;
        const QRect rect(at, w->frameGeometry().size());
        const bool beyond = rect.left() < area.left() || rect.right() > area.right();
        if (p.edgeReserved && !beyond) {
            ReserveEdge(w, true, rect, false);
            p.edgeReserved = false;
        }
        return;
    }
    if (!p.waiting)
        return;
    p.waiting = false;
    const QRect asked(p.asked, w->frameGeometry().size());
    const bool beyondLeft = asked.left()<area.left(), beyondRight = asked.right()> area.right();
    if (at == p.asked || !(beyondLeft || beyondRight) || p.askedAgain) {
        p.askedAgain = false;
        return;
    }
    // A window manager keeps windows on the screen unless they reserve that edge of it, as
    // panels do: the window reserves a pixel of it and asks for its place again.
    ReserveEdge(w, beyondLeft, asked, true);
    p.edgeReserved = true;
    p.askedAgain = true;
    const QPoint again = p.asked;
    g_askingAgain = true;
    w->move(again); // a move of the program's again: its answer is awaited once more
    g_askingAgain = false;
}

} // namespace platform::user
