// The window layer on a real X server, without a window manager and under one (openbox), read
// back from the X server itself: the dialogs, message boxes and owned forms that the program
// opens over a topmost window stand above it and take the focus; a window put partly beyond the
// screen's edge stays where it was put; the window system's own word on whether a window is on
// the screen and in a window manager's frame.
#include "platform/comdlg/comdlg.h"
#include "platform/forms/app.h"
#include "platform/forms/forms.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace u = platform::user;
namespace f = platform::forms;
namespace c = platform::comdlg;
using test_support::WaitFor;

namespace {

xcb_connection_t *X() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}
xcb_window_t Root() {
    return xcb_setup_roots_iterator(xcb_get_setup(X())).data->root;
}
template <class T> std::unique_ptr<T, decltype(&std::free)> Own(T *reply) {
    return {reply, &std::free};
}
xcb_atom_t Atom(const char *name) {
    auto r = Own(xcb_intern_atom_reply(
        X(), xcb_intern_atom(X(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : 0;
}
xcb_window_t Native(QWidget *w) {
    return static_cast<xcb_window_t>(w->winId());
}

// The child of the root window that holds the window: the window manager's frame around it, or
// the window itself.
xcb_window_t TopOf(xcb_window_t window) {
    for (;;) {
        auto tree = Own(xcb_query_tree_reply(X(), xcb_query_tree(X(), window), nullptr));
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}
// Where the window lies in the stacking order of the root's children, bottom first.
int StackPlace(QWidget *w) {
    QApplication::sync();
    const xcb_window_t top = TopOf(Native(w));
    auto tree = Own(xcb_query_tree_reply(X(), xcb_query_tree(X(), Root()), nullptr));
    if (!tree)
        return -1;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (children[i] == top)
            return i;
    return -1;
}
bool StandsAbove(QWidget *upper, QWidget *lower) {
    const int a = StackPlace(upper), b = StackPlace(lower);
    return a >= 0 && b >= 0 && a > b;
}
// Whether the X server's input focus is in the window.
bool HasFocus(QWidget *w) {
    auto focus = Own(xcb_get_input_focus_reply(X(), xcb_get_input_focus(X()), nullptr));
    if (!focus)
        return false;
    for (xcb_window_t at = focus->focus; at != XCB_WINDOW_NONE && at != Root();) {
        if (at == Native(w))
            return true;
        auto tree = Own(xcb_query_tree_reply(X(), xcb_query_tree(X(), at), nullptr));
        if (!tree)
            return false;
        at = tree->parent;
    }
    return false;
}
// The left edge of the window's frame (the window manager's, or its own) on the screen, as the
// X server has it.
int ServerLeft(QWidget *w) {
    auto r = Own(xcb_translate_coordinates_reply(
        X(), xcb_translate_coordinates(X(), TopOf(Native(w)), Root(), 0, 0), nullptr));
    return r ? r->dst_x : -100000;
}
bool HasProperty(QWidget *w, const char *name) {
    auto r = Own(xcb_get_property_reply(
        X(), xcb_get_property(X(), 0, Native(w), Atom(name), XCB_ATOM_ANY, 0, 16), nullptr));
    return r && r->type != XCB_ATOM_NONE;
}

bool ManagerRunning() {
    auto r = Own(xcb_get_property_reply(
        X(), xcb_get_property(X(), 0, Root(), Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!r || xcb_get_property_value_length(r.get()) < 4)
        return false;
    const xcb_window_t check = *static_cast<xcb_window_t *>(xcb_get_property_value(r.get()));
    auto attributes =
        Own(xcb_get_window_attributes_reply(X(), xcb_get_window_attributes(X(), check), nullptr));
    return attributes != nullptr; // the manager's check window exists while it runs
}

// Whether the window manager takes on a window: a probe is shown and awaited in a frame of the
// manager's, so the manager has handled every request made before. A manager still starting may
// leave a request it has already read unhandled until more comes from the X server, so the root
// window gets a property change now and then meanwhile.
bool ManagerTakesWindows() {
    QWidget probe;
    probe.setGeometry(0, 0, 20, 20);
    probe.show();
    const xcb_atom_t poke = Atom("_VEXILO_TEST_POKE");
    int round = 0;
    const bool framed = WaitFor(
        [&] {
            if (++round % 20 == 0) {
                xcb_change_property(X(), XCB_PROP_MODE_REPLACE, Root(), poke, XCB_ATOM_CARDINAL, 32, 1,
                                    &round);
                xcb_flush(X());
            }
            return TopOf(Native(&probe)) != Native(&probe);
        },
        10000);
    xcb_delete_property(X(), Root(), poke);
    return framed;
}

// Waits until the X server, and the window manager when one runs, have handled every request made
// so far.
bool WindowSystemCaughtUp() {
    QApplication::sync();
    return !ManagerRunning() || ManagerTakesWindows();
}

enum class Manager { None, Openbox };
std::string ManagerName(const ::testing::TestParamInfo<Manager> &info) {
    return info.param == Manager::None ? "WithoutWindowManager" : "UnderOpenbox";
}

class WindowManagerX11 : public ::testing::TestWithParam<Manager> {
  protected:
    void SetUp() override {
        if (GetParam() == Manager::Openbox) {
            manager_.start("openbox", {"--sm-disable"});
            if (!manager_.waitForStarted(5000))
                GTEST_SKIP() << "no window manager (openbox) to run";
            ASSERT_TRUE(WaitFor(ManagerRunning, 10000));
            ASSERT_TRUE(ManagerTakesWindows());
        } else {
            ASSERT_TRUE(WaitFor([] { return !ManagerRunning(); }, 10000));
            // A window manager that was killed leaves its word on the root window that it
            // supports the EWMH requests; without one, nothing would answer them.
            xcb_delete_property(X(), Root(), Atom("_NET_SUPPORTED"));
            xcb_delete_property(X(), Root(), Atom("_NET_SUPPORTING_WM_CHECK"));
            QApplication::sync();
        }
        // The topmost window the others are opened over, active.
        owner_ = std::make_unique<f::Form>();
        owner_->SetCaption(u"主窗口");
        owner_->setGeometry(300, 300, 400, 260);
        u::SetWindowPos(owner_->hWnd(), u::HWND_TOPMOST, 0, 0, 0, 0, u::SWP_NOMOVE | u::SWP_NOSIZE);
        owner_->Show();
        ASSERT_TRUE(WaitFor([this] { return u::IsWindowOnScreen(owner_->hWnd()); }));
        u::SetForegroundWindow(owner_->hWnd());
        ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == owner_.get(); }));
    }
    void TearDown() override {
        owner_.reset();
        if (manager_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(manager_.processId()), SIGCONT);
            manager_.terminate();
            manager_.waitForFinished(5000);
        }
    }
    // Runs `check` on the modal window that opens while `open` runs, then closes that window.
    void WhileOpen(const std::function<void()> &open, const std::function<void(QWidget *)> &check) {
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QWidget *modal = nullptr;
            const bool shown = WaitFor([&] {
                modal = QApplication::activeModalWidget();
                return modal && u::IsWindowOnScreen(u::WindowHandle(modal));
            });
            EXPECT_TRUE(shown) << "the dialog appears";
            if (modal) {
                check(modal);
                checked = true;
                modal->close();
            }
        });
        open();
        EXPECT_TRUE(checked);
    }
    // The window stands above the owner and has the focus, as the X server says.
    void ExpectAboveWithFocus(QWidget *window) {
        EXPECT_TRUE(WaitFor([&] { return StandsAbove(window, owner_.get()); }))
            << "stacking places: window " << StackPlace(window) << ", owner " << StackPlace(owner_.get());
        EXPECT_TRUE(WaitFor([&] { return HasFocus(window); })) << "the focus is in the window";
        EXPECT_TRUE(u::IsTopmost(u::WindowHandle(window))) << "topmost as its owner is";
    }
    QProcess manager_;
    std::unique_ptr<f::Form> owner_;
};

TEST_P(WindowManagerX11, AMessageBoxStandsAboveItsTopmostOwnerWithTheFocus) {
    WhileOpen(
        [this] {
            u::MessageBoxW(owner_->hWnd(), u"无法保存文件：x", u"主窗口", u::MB_OK | u::MB_ICONWARNING);
        },
        [this](QWidget *box) { ExpectAboveWithFocus(box); });
}

TEST_P(WindowManagerX11, TheFontDialogWithoutAnOwnerStandsAboveTheActiveTopmostWindow) {
    platform::gdi::LOGFONTA face{};
    c::CHOOSEFONTA record;
    record.lpLogFont = &face;
    record.Flags = c::CF_SCREENFONTS | c::CF_EFFECTS; // no owner, as the calculator asks for it
    WhileOpen([&] { c::ChooseFontA(record); }, [this](QWidget *dialog) { ExpectAboveWithFocus(dialog); });
}

TEST_P(WindowManagerX11, TheFileDialogsStandAboveTheirTopmostOwnerWithTheFocus) {
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        c::OPENFILENAMEA record;
        record.hwndOwner = owner_->hWnd();
        record.lpstrFilter = std::string("Text\0*.TXT\0\0", 13);
        record.nMaxFile = 260;
        WhileOpen([&] { save ? c::GetSaveFileNameA(record) : c::GetOpenFileNameA(record); },
                  [this](QWidget *dialog) { ExpectAboveWithFocus(dialog); });
    }
}

TEST_P(WindowManagerX11, AFormShownWithAnOwnerStandsAboveItAndStaysThere) {
    f::Form owned;
    owned.SetCaption(u"面板");
    owned.setGeometry(350, 320, 300, 200);
    owned.Show(false, owner_.get());
    ExpectAboveWithFocus(&owned);
    EXPECT_TRUE(HasProperty(&owned, "WM_TRANSIENT_FOR")) << "the window system knows its owner";
    // The owner brought to the front does not cover the window it owns (once the window manager
    // has restacked them).
    u::SetForegroundWindow(owner_->hWnd());
    ASSERT_TRUE(WindowSystemCaughtUp());
    EXPECT_TRUE(WaitFor([&] { return StandsAbove(&owned, owner_.get()); }))
        << "stacking places: window " << StackPlace(&owned) << ", owner " << StackPlace(owner_.get());
    // Shown again, it takes the focus again.
    owned.Hide();
    ASSERT_TRUE(WaitFor([&] { return !u::IsWindowOnScreen(owned.hWnd()); }));
    owned.Show(false, owner_.get());
    EXPECT_TRUE(WaitFor([&] { return HasFocus(&owned); }));
}

TEST_P(WindowManagerX11, AWindowPutBeyondTheScreensLeftEdgeStaysThere) {
    const int width = owner_->frameGeometry().width();
    const double tx = f::Screen::TwipsPerPixelX();
    // Parked: four pixels of it on the screen.
    owner_->SetLeft((4 - width) * tx);
    EXPECT_TRUE(WaitFor([&] { return ServerLeft(owner_.get()) == 4 - width; }, 10000))
        << "left edge at " << ServerLeft(owner_.get());
    EXPECT_TRUE(WaitFor([&] { return owner_->frameGeometry().x() == 4 - width; }))
        << "the program sees it there too";
    // Back on the screen: the edge is given back.
    owner_->SetLeft(150);
    EXPECT_TRUE(WaitFor([&] { return ServerLeft(owner_.get()) == 10; }, 10000));
    EXPECT_FALSE(HasProperty(owner_.get(), "_NET_WM_STRUT_PARTIAL"));
    EXPECT_FALSE(HasProperty(owner_.get(), "_NET_WM_STRUT"));
}

TEST_P(WindowManagerX11, TheWindowSystemSaysWhetherAWindowIsOnTheScreenAndFramed) {
    const u::HWND h = owner_->hWnd();
    EXPECT_TRUE(u::IsWindowOnScreen(h));
    EXPECT_EQ(static_cast<bool>(u::IsWindowFramed(h)), GetParam() == Manager::Openbox)
        << "a window manager holds the window in a frame of its own";
    // A window manager that is busy elsewhere puts a window on the screen only when it comes to
    // it: until then the window is not on the screen, whatever the program asked.
    f::Form late;
    late.setGeometry(100, 100, 200, 100);
    if (GetParam() == Manager::Openbox)
        ::kill(static_cast<pid_t>(manager_.processId()), SIGSTOP);
    late.Show();
    QApplication::sync();
    if (GetParam() == Manager::Openbox) {
        EXPECT_FALSE(u::IsWindowOnScreen(late.hWnd()));
        ::kill(static_cast<pid_t>(manager_.processId()), SIGCONT);
    }
    EXPECT_TRUE(WaitFor([&] { return u::IsWindowOnScreen(late.hWnd()); }, 10000));
    owner_->Hide();
    EXPECT_TRUE(WaitFor([&] { return !u::IsWindowOnScreen(h); }));
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerX11, ::testing::Values(Manager::None, Manager::Openbox),
                         ManagerName);

} // namespace
