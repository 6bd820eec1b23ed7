// mouse_event: button input made by the program. On X11 the XTest extension makes it real input
// of the X server; its library is loaded when first needed, so the program also runs where it is
// missing and then falls back to its own windows.
#include "platform/user/user.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <dlfcn.h>

namespace platform::user {

namespace {

// The two calls of the X libraries that are needed, looked up once.
struct XTest {
    using FakeButton = int (*)(Display *, unsigned int button, int isPress, unsigned long delay);
    using Query = int (*)(Display *, int *eventBase, int *errorBase, int *major, int *minor);
    using Flush = int (*)(Display *);
    FakeButton fakeButton = nullptr;
    Flush flush = nullptr;
    Display *display = nullptr;

    bool usable() const { return fakeButton && flush && display; }
};

const XTest &TheXTest() {
    static const XTest x = [] {
        XTest t;
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return t;
        auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
        Display *display = x11 ? x11->display() : nullptr;
        if (!display) return t;
        void *xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        void *x11lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!xtst || !x11lib) return t;
        auto query = reinterpret_cast<XTest::Query>(dlsym(xtst, "XTestQueryExtension"));
        int event = 0, error = 0, major = 0, minor = 0;
        if (!query || !query(display, &event, &error, &major, &minor)) return t;
        t.fakeButton = reinterpret_cast<XTest::FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
        t.flush = reinterpret_cast<XTest::Flush>(dlsym(x11lib, "XFlush"));
        t.display = display;
        return t;
    }();
    return x;
}

struct ButtonBit {
    DWORD flag;
    unsigned int xButton; // X11: 1 left, 2 middle, 3 right
    UINT message;
    bool press;
};
constexpr ButtonBit kButtons[] = {
    {MOUSEEVENTF_LEFTDOWN, 1, WM_LBUTTONDOWN, true},    {MOUSEEVENTF_LEFTUP, 1, WM_LBUTTONUP, false},
    {MOUSEEVENTF_RIGHTDOWN, 3, WM_RBUTTONDOWN, true},   {MOUSEEVENTF_RIGHTUP, 3, WM_RBUTTONUP, false},
    {MOUSEEVENTF_MIDDLEDOWN, 2, WM_MBUTTONDOWN, true},  {MOUSEEVENTF_MIDDLEUP, 2, WM_MBUTTONUP, false},
};

} // namespace

bool SynthesisesRealInput() { return TheXTest().usable(); }

void mouse_event(DWORD flags, DWORD, DWORD, DWORD, std::uintptr_t) {
    const XTest &x = TheXTest();
    for (const ButtonBit &b : kButtons) {
        if (!(flags & b.flag)) continue;
        if (x.usable()) {
            x.fakeButton(x.display, b.xButton, b.press ? 1 : 0, 0);
        } else {
            POINT at;
            GetCursorPos(at);
            PostOwnMouseEvent(HWND(), b.message, at);
        }
    }
    if (x.usable()) x.flush(x.display);
}

} // namespace platform::user
