// The form framework: key and mouse events with the framework's codes, twips, the persistent
// surface, form loading and unloading, timers, property bags and the global objects.
#include "platform/forms/app.h"
#include "platform/forms/forms.h"
#include "platform/forms/timer.h"
#include "runtime/codepage.h"
#include "platform/user/user.h"
#include "support/wait.h"

#include "support/wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>
#include <vector>

namespace f = platform::forms;
namespace gdi = platform::gdi;

namespace {

using test_support::PumpFor;
using test_support::WaitFor;

// Drives the form framework with hand-made Qt events and direct property calls, then checks what
// the handlers recorded and what state Qt reports. Events sent with sendEvent are handled before
// the call returns, so key and mouse results can be checked at once. Posted messages, window moves
// and timer ticks need the event loop, which the tests run through processEvents, WaitFor or
// PumpFor. Mouse events carry both the button that changed and the set still held, since the
// framework reports one or the other depending on the event.
void SendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Records what a PictureBox passes to its key handlers. The handlers get their codes by reference,
// so KeyDown can swallow a key by setting the code to 0. The lists keep growing until a test
// clears them.
class KeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        box.resize(100, 50);
        box.KeyDown = [this](std::int16_t &code, std::int16_t &shift) {
            downs.push_back({code, shift});
            if (code == consume)
                code = 0;
        };
        box.KeyUp = [this](std::int16_t &code, std::int16_t &) { ups.push_back(code); };
        box.KeyPress = [this](std::int16_t &ascii) { presses.push_back(ascii); };
    }
    void press(int key, Qt::KeyboardModifiers mods, const QString &text, bool autoRepeat = false) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text, autoRepeat);
        QApplication::sendEvent(&box, &e);
    }
    void release(int key, Qt::KeyboardModifiers mods, bool autoRepeat = false) {
        QKeyEvent e(QEvent::KeyRelease, key, mods, QString(), autoRepeat);
        QApplication::sendEvent(&box, &e);
    }
    f::PictureBox box;
    // -1 equals no key code sent by these tests, so nothing is swallowed until a test sets this.
    std::int16_t consume = -1;
    std::vector<std::pair<std::int16_t, std::int16_t>> downs;
    std::vector<std::int16_t> ups;
    std::vector<std::int16_t> presses;
};

TEST_F(KeyTest, KeyPressGivesAnsiCodes) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        std::int16_t down;
        std::int16_t shift;
        std::vector<std::int16_t> chars;
    };
    // The key code and the character are worked out separately. Keypad 1 gives key code 97 but
    // character 49, the same character as the upper row. Shift+( reports 57, the code of the 9
    // key, with character 40. Ctrl+C brings no text, yet must give 67 - 64 = 3, while Delete
    // brings text and must give no character. In the shift value, Shift is 1, Ctrl 2 and Alt 4.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", 65, 0, {97}},
        {Qt::Key_A, Qt::ShiftModifier, "A", 65, 1, {65}},
        {Qt::Key_1, Qt::NoModifier, "1", 49, 0, {49}},
        {Qt::Key_1, Qt::KeypadModifier, "1", 97, 0, {49}},
        {Qt::Key_Plus, Qt::KeypadModifier, "+", 107, 0, {43}},
        {Qt::Key_Return, Qt::NoModifier, "\r", 13, 0, {13}},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13, 0, {13}},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8, 0, {8}},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27, 0, {27}},
        {Qt::Key_C, Qt::ControlModifier, "", 67, 2, {3}},
        {Qt::Key_Left, Qt::NoModifier, "", 37, 0, {}},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", 46, 0, {}},
        {Qt::Key_F1, Qt::NoModifier, "", 112, 0, {}},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, "(", 57, 1, {40}},
        {Qt::Key_A, Qt::AltModifier, "a", 65, 4, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " key " + std::to_string(c.key));
        // The cases share one box and its lists, so leftovers from the previous case would break
        // the counts.
        downs.clear();
        presses.clear();
        press(c.key, c.mods, c.text);
        // This has to be fatal, because the next lines index the first entry.
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].first, c.down);
        EXPECT_EQ(downs[0].second, c.shift);
        EXPECT_EQ(presses, c.chars);
    }
}

TEST_F(KeyTest, DoubleByteCharactersArriveAsNegativeCodePageValues) {
    press(0, Qt::NoModifier, QString::fromUtf8("啊"));
    ASSERT_EQ(presses.size(), 1u);
    // The two bytes form 0xB0A1 = 45217, too large for a signed 16-bit value, so it wraps to 45217
    // - 65536 = -20319.
    EXPECT_EQ(presses[0], static_cast<std::int16_t>(0xB0A1 - 0x10000));
    EXPECT_TRUE(downs.empty()) << "a key without a key code raises no KeyDown";
    presses.clear();
    press(0, Qt::NoModifier, QString::fromUtf8("＋"));
    EXPECT_EQ(presses, std::vector<std::int16_t>{runtime::AnsiCode(u'＋')});
}

TEST_F(KeyTest, InputMethodCommitsArriveOneCharacterAtATime) {
    // Committed text comes in one event with no key behind it, and has to be split into a KeyPress
    // per character: two double-byte codes, then 97 for the plain letter.
    QInputMethodEvent e(QString(), {});
    e.setCommitString(QString::fromUtf8("中文a"));
    QApplication::sendEvent(&box, &e);
    EXPECT_EQ(presses, (std::vector<std::int16_t>{runtime::AnsiCode(u'中'), runtime::AnsiCode(u'文'), 97}));
    // The line above compares against AnsiCode itself, so this separately checks that the
    // double-byte code is negative.
    EXPECT_LT(presses[0], 0);
}

TEST_F(KeyTest, AKeyThatKeyDownConsumedGivesNoCharacter) {
    // The handler zeroes code 65, and the framework must look at the changed code before it raises
    // KeyPress. The event carries the text "\x01", so without that check a character would arrive.
    // B does not match and still gives 98.
    consume = 65;
    press(Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ(downs.size(), 1u);
    EXPECT_TRUE(presses.empty());
    press(Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(presses, std::vector<std::int16_t>{98});
}

TEST_F(KeyTest, AutoRepeatGivesKeyDownsAndOneKeyUp) {
    // Qt reports a held key as pairs of release and press flagged as auto-repeat. The flagged
    // releases must be ignored, while each press counts: three KeyDowns, and one KeyUp from the
    // last, unflagged release.
    press(Qt::Key_Right, Qt::NoModifier, "");
    release(Qt::Key_Right, Qt::NoModifier, true);
    press(Qt::Key_Right, Qt::NoModifier, "", true);
    release(Qt::Key_Right, Qt::NoModifier, true);
    press(Qt::Key_Right, Qt::NoModifier, "", true);
    release(Qt::Key_Right, Qt::NoModifier, false);
    EXPECT_EQ(downs.size(), 3u);
    EXPECT_EQ(ups, std::vector<std::int16_t>{39});
}

TEST_F(KeyTest, PostedKeyDownReachesTheForm) {
    f::Form form;
    std::vector<std::int16_t> codes;
    form.KeyDown = [&](std::int16_t &code, std::int16_t &) { codes.push_back(code); };
    // The message is queued, so the handler runs in processEvents and not inside the post. 300
    // does not fit in a byte and must arrive uncut.
    platform::user::PostMessageA(form.hWnd(), platform::user::WM_KEYDOWN, 300, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(codes, std::vector<std::int16_t>{300});
}

TEST(MouseTest, ButtonsShiftAndPixelCoordinates) {
    f::PictureBox box;
    box.resize(200, 100);
    struct Ev {
        char kind;
        std::int16_t button, shift;
        float x, y;
    };
    std::vector<Ev> events;
    box.MouseDown = [&](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        events.push_back({'d', b, s, x, y});
    };
    box.MouseMove = [&](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        events.push_back({'m', b, s, x, y});
    };
    box.MouseUp = [&](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        events.push_back({'u', b, s, x, y});
    };
    int clicks = 0, dbl = 0;
    box.Click = [&] { ++clicks; };
    box.DblClick = [&] { ++dbl; };

    // The position is local to the widget and stays in pixels with its fraction, so 12.5 must not
    // be rounded.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(12.5, 7), QPointF(12.5, 7), Qt::RightButton,
                     Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(&box, &down);
    // A move has no button of its own, so the value comes from the held set: left 1 + right 2 = 3.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 8), QPointF(20, 8), Qt::NoButton,
                     Qt::RightButton | Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(20, 8), QPointF(20, 8), Qt::RightButton, Qt::NoButton,
                   Qt::ControlModifier);
    QApplication::sendEvent(&box, &up);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].button, 2);
    EXPECT_EQ(events[0].shift, 1);
    EXPECT_FLOAT_EQ(events[0].x, 12.5f);
    EXPECT_EQ(events[1].button, 3) << "a move gives the sum of the buttons held";
    EXPECT_EQ(events[2].button, 2);
    EXPECT_EQ(events[2].shift, 2);
    EXPECT_EQ(clicks, 0) << "Click follows the left button only";

    events.clear();
    SendMouse(&box, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(5, 5));
    SendMouse(&box, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(5, 5));
    // Qt sends this in place of the second press. The release after it still raises MouseUp, but
    // must not count as a second Click, so clicks stays at 1.
    SendMouse(&box, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPointF(5, 5));
    SendMouse(&box, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(5, 5));
    std::string order;
    for (const Ev &e : events)
        order += e.kind;
    EXPECT_EQ(order, "duu") << "the second press raises DblClick instead of MouseDown";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dbl, 1);
}

TEST(TwipsTest, FormGeometryIsInTwipsAndControlsInPixels) {
    EXPECT_EQ(f::Screen::TwipsPerPixelX(), 15);
    EXPECT_EQ(f::Screen::TwipsPerPixelY(), 15);
    EXPECT_DOUBLE_EQ(f::Screen::Width(), f::Screen::WidthPixels() * 15.0);
    f::Form form;
    // Without a caption the window's outer width and its inner width agree, which lets the
    // ScaleWidth check below expect the same 410 pixels.
    form.SetHasCaption(false);
    // At 15 twips per pixel this is 100, 50, 410 and 200 pixels.
    form.Move(1500, 750, 6150, 3000);
    EXPECT_EQ(form.geometry(), QRect(100, 50, 410, 200));
    EXPECT_DOUBLE_EQ(form.Left(), 1500);
    EXPECT_DOUBLE_EQ(form.Width(), 6150);
    EXPECT_DOUBLE_EQ(form.ScaleWidth(), 410);
    // The empty top and the omitted height keep their present values, so y stays at 50.
    form.Move(1507, {}, 6160); // 100.47 px and 410.67 px: to the nearest pixel
    EXPECT_EQ(form.x(), 100);
    EXPECT_EQ(form.width(), 411);
    EXPECT_EQ(form.y(), 50);

    f::PictureBox box(&form);
    // A control takes the same kind of call without any scaling: 385 stays 385 pixels.
    box.Move(4, 48, 385, 114);
    EXPECT_EQ(box.geometry(), QRect(4, 48, 385, 114));
    EXPECT_DOUBLE_EQ(box.Width(), 385);
}

TEST(SurfaceTest, PersistentSurfaceKeepsDrawingAndGrows) {
    f::PictureBox box;
    box.SetBackColor(gdi::RGB(255, 255, 255));
    box.resize(20, 10);
    // The handle is fetched once and used after the resize, as callers do that keep it. Growing
    // the surface must therefore replace what lies behind the handle and not the handle itself.
    gdi::HDC dc = box.hDC();
    ASSERT_TRUE(dc);
    EXPECT_EQ(gdi::GetBkMode(dc), gdi::TRANSPARENT) << "text without a box, as the framework drew it";
    gdi::SetPixel(dc, 3, 4, gdi::RGB(255, 0, 0));
    // Pixel (3, 4) lies inside the old 20 by 10 area and must survive, while (35, 25) exists only
    // after growing and must be filled.
    box.resize(40, 30);
    EXPECT_EQ(box.hDC(), dc) << "the DC stays";
    EXPECT_EQ(gdi::GetPixel(dc, 3, 4), gdi::RGB(255, 0, 0)) << "the drawing survives a resize";
    EXPECT_EQ(gdi::GetPixel(dc, 35, 25), gdi::RGB(255, 255, 255)) << "new area in BackColor";
    const QImage *img = gdi::DcImage(dc);
    ASSERT_NE(img, nullptr);
    // The surface may be larger than the box, so only a lower bound is checked.
    EXPECT_GE(img->width(), 40);
    box.SetBackColor(0x80000005); // the system window colour
    // Cls has to turn the system colour value into a real colour and paint over the red pixel set
    // earlier.
    box.Cls();
    EXPECT_EQ(gdi::GetPixel(dc, 3, 4), gdi::RGB(255, 255, 255));
    // What is drawn on the surface is what the window shows.
    gdi::SetPixel(dc, 1, 1, gdi::RGB(0, 0, 255));
    // Grabbing renders the widget through its paint code, so this covers the way from the surface
    // to the window.
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(0, 0, 255));
}

TEST(SurfaceTest, FontPropertiesSelectAFontIntoTheDc) {
    f::PictureBox box;
    box.SetFontName(u"宋体");
    box.SetFontSize(14.25);
    box.SetFontBold(true);
    gdi::LOGFONTA lf;
    // The font is read back from the DC and not from the box, which proves that the property
    // setters selected it there.
    ASSERT_TRUE(gdi::GetObjectFont(gdi::HFONT(gdi::GetCurrentObject(box.hDC(), gdi::OBJ_FONT)), lf));
    // At 15 twips per pixel an inch has 1440 / 15 = 96 pixels, so 14.25 points are 14.25 * 96 / 72
    // = 19. The minus sign marks a character height, as opposed to a cell height.
    EXPECT_EQ(lf.lfHeight, -19);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(std::string(lf.lfFaceName), runtime::ToAnsi(u"宋体"));
}

TEST(FormTest, LoadOnceUnloadWithCancelAndDeleteLater) {
    // Allocated on the heap because the form deletes itself at the end, once SetDeleteOnUnload is
    // on.
    auto *form = new f::Form;
    int loads = 0, unloads = 0;
    std::int16_t mode = -1;
    bool refuse = true;
    form->Load = [&] { ++loads; };
    // A non-zero cancel stops the unload before UnloadEvent is raised, and the mode tells who
    // asked: code or the close button.
    form->QueryUnload = [&](std::int16_t &cancel, std::int16_t m) {
        mode = m;
        cancel = refuse ? 1 : 0;
    };
    form->UnloadEvent = [&](std::int16_t &) { ++unloads; };
    form->Show();
    // Showing a form that is already loaded must not raise Load again.
    form->Show();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Unload());
    EXPECT_EQ(mode, f::vbFormCode);
    EXPECT_TRUE(form->isVisible()) << "cancelled";
    EXPECT_EQ(unloads, 0);

    form->close(); // the window's close button
    EXPECT_EQ(mode, f::vbFormControlMenu);
    EXPECT_TRUE(form->isVisible());

    refuse = false;
    form->SetDeleteOnUnload(true);
    // The guard turns null when the form is destroyed, so the test can watch for the deletion
    // without touching a dead object.
    QPointer<f::Form> guard(form);
    // A form that unloads itself from its own handler.
    form->Click = [form] { form->Unload(); };
    form->Click();
    EXPECT_EQ(unloads, 1);
    ASSERT_TRUE(guard) << "deleted later, not inside the handler";
    EXPECT_FALSE(guard->isVisible());
    EXPECT_FALSE(guard->Loaded());
    // No event loop is running to carry out the pending deletion, so it is sent by hand. Deleting
    // inside the click would have destroyed the handler while it was still executing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
}

TEST(FormTest, ResizeIsRaisedWhenFirstShown) {
    struct Case {
        bool sizedInLoad;
        int resizesInLoad;
    };
    // Sizing in Load gives one Resize there and one at the first showing, two in total. Without it
    // there is just the one at the showing.
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        f::Form form;
        int resizes = 0;
        // -1 would show that Load never ran, which a start value of 0 would hide in the second
        // case.
        int atLoadEnd = -1;
        bool visibleAtShowResize = false;
        form.Resize = [&] {
            ++resizes;
            // A later Resize overwrites this, so after Show it describes the one raised by the
            // showing, not the one raised in Load while the form was hidden.
            visibleAtShowResize = form.isVisible();
        };
        form.Load = [&] {
            if (c.sizedInLoad)
                form.Move(1500, 1500, 6150, 3000);
            atLoadEnd = resizes;
        };
        form.Show();
        EXPECT_EQ(atLoadEnd, c.resizesInLoad) << "a hidden form's size change raises Resize at once";
        EXPECT_EQ(resizes, c.resizesInLoad + 1) << "and the first showing raises it once more";
        EXPECT_TRUE(visibleAtShowResize) << "raised once the form is visible";
        form.hide();
        form.Show();
        EXPECT_EQ(resizes, c.resizesInLoad + 1) << "showing again without a size change raises nothing";
    }
}

TEST(FormTest, FixedDialogKeepsTheSizeCodeGivesIt) {
    f::Form form;
    EXPECT_EQ(form.BorderStyle(), f::vbFormSizable);
    form.SetBorderStyle(f::vbFormFixedDialog);
    EXPECT_EQ(form.BorderStyle(), f::vbFormFixedDialog);
    // Sizes are given in pixels times this factor, so the twips convert back without rounding: 200
    // * 15 / 15 = 200.
    const int tx = f::Screen::TwipsPerPixelX(), ty = f::Screen::TwipsPerPixelY();
    form.Move(0, 0, 200 * tx, 100 * ty);
    EXPECT_EQ(form.size(), QSize(200, 100));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the user cannot resize it";
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    // The fixed size is held by equal minimum and maximum sizes, so Move has to shift both limits
    // or 150 by 80 would be clamped to the old size.
    form.Move(0, 0, 150 * tx, 80 * ty);
    EXPECT_EQ(form.size(), QSize(150, 80)) << "code changes the size";
    // Going back to a sizable border must lift those limits, otherwise the plain resize below
    // would have no effect.
    form.SetBorderStyle(f::vbFormSizable);
    form.resize(300, 200);
    EXPECT_EQ(form.size(), QSize(300, 200));
}

TEST(FormTest, WindowStateAndControls) {
    f::Form form;
    f::PictureBox a(&form), b(&form);
    a.SetName(u"Picture1");
    b.SetName(u"窗口1");
    // The list follows the order in which the controls were created, so index 1 is b.
    const auto controls = form.Controls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(f::ControlName(controls[1]), u"窗口1");
    // Qt's isVisible is false for a child of a hidden window, so ControlVisible has to report the
    // control's own flag.
    EXPECT_TRUE(f::ControlVisible(controls[0])) << "visible flag, though the form is hidden";
    f::SetControlVisible(controls[0], false);
    EXPECT_FALSE(a.Visible());
    EXPECT_EQ(form.WindowState(), 0);
    form.show();
    form.SetWindowState(1);
    EXPECT_EQ(form.WindowState(), 1);
    form.SetWindowState(0);
    EXPECT_EQ(form.WindowState(), 0);
}

TEST(FormTest, UserControlsHearThatTheirFormMoved) {
    // Counts the notifications that a user control gets about its form. Two of them share a form
    // with a plain PictureBox, so the form has to find its user controls among other children.
    struct Watcher : f::UserControl {
        using f::UserControl::UserControl;
        int moves = 0;
        void HostMoved() override { ++moves; }
    };
    f::Form form;
    Watcher a(&form), b(&form);
    f::PictureBox picture(&form);
    form.Move(1500, 1500, 4500, 3000);
    form.show();
    ASSERT_TRUE(test_support::WaitFor([&] { return form.isVisible(); }));
    // Placing and showing the form may already have notified the controls, so the test compares
    // with a count taken afterwards and not with zero.
    const int before = a.moves;
    form.Move(3000, 2250);
    ASSERT_TRUE(test_support::WaitFor([&] { return a.moves > before; }));
    EXPECT_EQ(b.moves, a.moves) << "every user control of the form";
    const int moved = a.moves;
    form.Move(3000, 2250, 6000, 3000); // a new size at the same place
    // Nothing is expected here, so there is no condition to wait for. Pumping for a while gives an
    // unwanted notification time to arrive.
    test_support::PumpFor(100);
    EXPECT_EQ(a.moves, moved);
}

TEST(TimerTest, TicksWhileEnabledAndStopsAtIntervalZero) {
    f::Timer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    EXPECT_TRUE(timer.Enabled());
    // Running needs both the enabled flag and a non-zero interval. The test takes away one at a
    // time and checks that the interval does not alter the flag.
    EXPECT_FALSE(timer.Running()) << "interval 0";
    timer.SetInterval(10);
    EXPECT_TRUE(timer.Running());
    EXPECT_TRUE(WaitFor([&] { return ticks >= 3; }));
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Running());
    EXPECT_TRUE(timer.Enabled());
    const int at = ticks;
    PumpFor(40); // four intervals without a tick
    EXPECT_EQ(ticks, at);
    timer.SetInterval(10);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
}

TEST(TimerTest, EnablingAnEnabledTimerKeepsItsCount) {
    // Ours is due 300 ms after the start; a reference timer 500 ms after. Enabling ours again
    // 250 ms in must not move its tick to 550 ms, behind the reference. Due timers fire in the
    // order of their due times, so the order holds however late the events are handled.
    f::Timer timer;
    std::vector<int> order;
    timer.OnTimer = [&] {
        order.push_back(1);
        // Disabling itself makes the timer tick once per round, so the list gets a single 1 each
        // time.
        timer.SetEnabled(false);
    };
    QTimer reference;
    reference.setSingleShot(true);
    // Qt's default coarse timers may shift their due time by some percent, which would blur the
    // order being tested.
    reference.setTimerType(Qt::PreciseTimer);
    QObject::connect(&reference, &QTimer::timeout, [&] { order.push_back(2); });
    timer.SetInterval(300);
    reference.start(500);
    // Sleeping handles no events, so neither timer can fire before SetEnabled is called at about
    // 250 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Running());
    EXPECT_TRUE(WaitFor([&] { return order.size() >= 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Disabled, then enabled: the count starts again.
    order.clear();
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    // Our timer is now due a full 300 ms after being enabled and the reference after 150 ms, so
    // the order turns round.
    reference.start(150);
    EXPECT_TRUE(WaitFor([&] { return order.size() >= 2; }));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(TimerTest, ATickInsideTheHandlerIsDropped) {
    f::Timer timer;
    int depth = 0, maxDepth = 0, ticks = 0;
    timer.OnTimer = [&] {
        ++depth;
        ++ticks;
        maxDepth = std::max(maxDepth, depth);
        // Fifty milliseconds cover ten intervals, so a tick let through while pumping would raise
        // the depth to 2. Waiting for three ticks then shows that the timer goes on after the
        // handler returns.
        if (ticks == 1)
            PumpFor(50); // pumps messages while the timer keeps running: no tick comes inside
        --depth;
    };
    timer.SetInterval(5);
    EXPECT_TRUE(WaitFor([&] { return ticks >= 3; }));
    EXPECT_EQ(maxDepth, 1);
}

TEST(DoEventsTest, ReentryGuardStopsTheSecondEntry) {
    bool busy = false;
    int entered = 0, refused = 0;
    std::function<void(int)> run = [&](int level) {
        // The guard marks the flag for as long as it lives. run(0) enters and calls run(1), which
        // finds the flag set and is refused, giving one of each. The flag must be false again once
        // the outer guard is gone.
        f::ReentryGuard guard(busy);
        if (!guard.entered()) {
            ++refused;
            return;
        }
        ++entered;
        if (level == 0)
            run(1);
    };
    run(0);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(busy);
    EXPECT_EQ(f::DoEvents(), 0);
}

TEST(PropertyBagTest, ReadsWithDefaultsIgnoringCase) {
    f::PropertyBag bag;
    bag.WriteProperty(u"Images", gdi::Picture{});
    bag.WriteProperty(u"最小窗口W", std::int32_t(400));
    bag.WriteProperty(u"皮肤s", false);
    bag.WriteProperty(u"提示栏内容", std::u16string(u""));
    // The type of the default decides how the stored value is read. The same 400 comes back as a
    // number here, as True for a bool default and as the default itself for a text.
    EXPECT_EQ(bag.ReadProperty(u"最小窗口W", std::int32_t(100)), 400);
    EXPECT_EQ(bag.ReadProperty(u"最小窗口H", std::int32_t(50)), 50);
    EXPECT_FALSE(bag.ReadProperty(u"皮肤S", true)) << "keys ignore case";
    EXPECT_TRUE(bag.ReadProperty(u"最大s", true));
    EXPECT_EQ(bag.ReadProperty(u"提示栏内容", u"提示栏内容"), u"") << "a stored empty text is a value";
    EXPECT_EQ(bag.ReadProperty(u"最小窗口W", u"x"), u"x") << "a number is not a text";
    EXPECT_TRUE(bag.ReadProperty(u"最小窗口W", false)) << "non-zero is True";
    // Writing under another spelling replaces the entry, even with a value of another type: the
    // picture becomes a text and the size stays 4.
    bag.WriteProperty(u"IMAGES", std::u16string(u"replaced"));
    EXPECT_EQ(bag.size(), 4u);
    EXPECT_EQ(bag.ReadProperty(u"images", u""), u"replaced");

    f::PropertyChangeMarks marks;
    marks.Mark(u"皮肤s");
    EXPECT_TRUE(marks.IsMarked(u"皮肤s"));
    EXPECT_FALSE(marks.IsMarked(u"最小s"));
}

TEST(AppTest, PathTitleAndClipboard) {
    const std::u16string path = f::App::Path();
    ASSERT_FALSE(path.empty());
    // Path ends in a slash, so names can be appended directly. A path set without one, as below,
    // gets it added.
    EXPECT_EQ(path.back(), u'/');
    f::App::SetPathForTesting(u"/tmp/vexilo-run");
    EXPECT_EQ(f::App::Path(), u"/tmp/vexilo-run/");
    // Backslashes in the relative name become forward slashes, and the case of the name is kept.
    EXPECT_EQ(f::App::PathOf(u"皮肤\\配置.INI"), u"/tmp/vexilo-run/皮肤/配置.INI");
    // An empty path removes the override and brings back the real one read at the start, so later
    // tests are not affected.
    f::App::SetPathForTesting(u"");
    EXPECT_EQ(f::App::Path(), path);
    f::App::SetTitle(u"计算器");
    EXPECT_EQ(f::App::Title(), u"计算器");

    f::Clipboard::SetText(u"1+2=3");
    EXPECT_EQ(f::Clipboard::GetText(), u"1+2=3");
    // A cleared clipboard must read as an empty text, not as the last one set.
    f::Clipboard::Clear();
    EXPECT_EQ(f::Clipboard::GetText(), u"");
}

} // namespace
