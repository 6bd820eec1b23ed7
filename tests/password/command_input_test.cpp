// The drawn button's input: mouse presses, moves and releases, hover tracking with MouseOver and
// MouseOut, double clicks, Space, the arrow keys, the access key, the focus and the toggle mode,
// from synthesised mouse and key events.
#include "command_fixture.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>

namespace {

using namespace command_test;
using Strings = std::vector<std::string>;

using CommandInput = CommandFixture;

TEST_F(CommandInput, LeftClickPressesReleasesAndClicks) {
    Command *b = Make();
    pointTo(b, {30, 10});
    EXPECT_EQ(Events(), (Strings{"MouseOver"}));
    press(b, {30, 10});
    EXPECT_EQ(b->CurrentState(), 2);
    release(b, {30, 10});
    EXPECT_EQ(b->CurrentState(), 0);
    EXPECT_EQ(Events(), (Strings{"MouseDown 1 0 30 10", "MouseUp 1", "Click"}));
}

TEST_F(CommandInput, RightButtonChangesNothingAndDoesNotClick) {
    Command *b = Make();
    press(b, {30, 10}, Qt::RightButton);
    EXPECT_EQ(b->CurrentState(), 0);
    release(b, {30, 10}, Qt::RightButton);
    EXPECT_EQ(Events(), (Strings{"MouseDown 2 0 30 10", "MouseUp 2"}));
    // a move with the right button held is not even raised
    pointTo(b, {31, 10}, Qt::RightButton);
    EXPECT_EQ(Events(true), Strings{});
}

TEST_F(CommandInput, PressDraggedOffLooksReleasedAndDoesNotClick) {
    Command *b = Make();
    pointTo(b, {30, 10});
    press(b, {30, 10});
    pointTo(b, {32, 10}, Qt::LeftButton);
    EXPECT_EQ(b->CurrentState(), 2) << "held over the button: pressed";
    EXPECT_FALSE(b->Hovering()) << "a move with the button held leaves the hover look off";
    leave(b, Qt::LeftButton);
    EXPECT_EQ(b->CurrentState(), 0) << "off the button: released at once";
    pointTo(b, {32, 10}, Qt::LeftButton);
    EXPECT_EQ(b->CurrentState(), 2) << "back over it: pressed again";
    leave(b, Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton, {}, b->mapFromGlobal(QCursor::pos()));
    EXPECT_EQ(Events(), (Strings{"MouseOver", "MouseDown 1 0 30 10", "MouseUp 1"}));
    // the next move over the button raises MouseOver again
    pointTo(b, {30, 10});
    EXPECT_EQ(Events(), (Strings{"MouseOver"}));
}

TEST_F(CommandInput, HoverTrackingWithTheTimer) {
    Command *b = Make();
    pointTo(b, {30, 10});
    EXPECT_TRUE(b->Hovering());
    EXPECT_TRUE(b->OverTimer().Enabled());
    EXPECT_EQ(b->OverTimer().Interval(), 3);
    pointTo(b, {31, 11});
    EXPECT_EQ(Events(), (Strings{"MouseOver"})) << "once per visit";
    // the pointer leaves without a move reaching the button: the timer notices
    parkPointer();
    ASSERT_TRUE(test_support::WaitFor([&] { return !b->Hovering(); }));
    EXPECT_FALSE(b->OverTimer().Enabled());
    EXPECT_EQ(Events(), (Strings{"MouseOut"}));
    EXPECT_EQ(b->CurrentState(), 0);
    pointTo(b, {30, 10});
    EXPECT_EQ(Events(), (Strings{"MouseOver"}));
}

TEST_F(CommandInput, DoubleClickActsAsASecondPressWithCapture) {
    Command *b = Make();
    press(b, {30, 10});
    release(b, {30, 10});
    EXPECT_EQ(Events(), (Strings{"MouseDown 1 0 30 10", "MouseUp 1", "Click"}));
    // the second press of a double click: handled as a press at (0, 0), the mouse captured
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(30, 10), QPointF(b->mapToGlobal(QPoint(30, 10))),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &dbl);
    EXPECT_EQ(Events(), (Strings{"MouseDown 1 0 0 0"}));
    EXPECT_EQ(user::GetCapture(), b->hWnd());
    EXPECT_EQ(b->CurrentState(), 2);
    // its release: MouseUp without a Click, and the capture ends
    release(b, {30, 10});
    EXPECT_EQ(Events(), (Strings{"MouseUp 1"}));
    EXPECT_EQ(user::GetCapture(), user::HWND());
    EXPECT_EQ(b->CurrentState(), 0);
    // after a right press a double click is no press
    press(b, {30, 10}, Qt::RightButton);
    release(b, {30, 10}, Qt::RightButton);
    Events();
    QApplication::sendEvent(b, &dbl);
    EXPECT_EQ(Events(), Strings{});
}

TEST_F(CommandInput, SpaceClicksOnItsRelease) {
    Command *b = Make();
    b->setFocus();
    ASSERT_TRUE(test_support::WaitFor([&] { return b->HasFocus(); }));
    QTest::keyPress(b, Qt::Key_Space);
    EXPECT_EQ(b->CurrentState(), 2);
    QTest::keyRelease(b, Qt::Key_Space);
    EXPECT_EQ(b->CurrentState(), 0);
    EXPECT_EQ(Events(), (Strings{"KeyDown 32", "KeyPress 32", "KeyUp 32", "Click"}));
    // another key released after Space does not click
    QTest::keyPress(b, Qt::Key_Space);
    QTest::keyPress(b, Qt::Key_A);
    QTest::keyRelease(b, Qt::Key_Space);
    QTest::keyRelease(b, Qt::Key_A);
    const Strings events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string("Click")), 0);
}

TEST_F(CommandInput, ArrowKeysMoveTheFocus) {
    Command *first = Make();
    auto *second = new Command(host_.get(), u"Command2");
    second->InitProperties();
    second->setGeometry(120, 20, 75, 23);
    second->show();
    host_->activateWindow();
    first->setFocus();
    ASSERT_TRUE(test_support::WaitFor([&] { return first->HasFocus(); }));
    struct Step {
        Qt::Key key;
        Command *then;
    };
    for (Step s : {Step{Qt::Key_Right, second}, Step{Qt::Key_Up, first}, Step{Qt::Key_Down, second},
                   Step{Qt::Key_Left, first}}) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from, s.key);
        ASSERT_TRUE(test_support::WaitFor([&] { return s.then->HasFocus(); })) << s.key;
        EXPECT_FALSE((s.then == first ? second : first)->HasFocus());
    }
}

TEST_F(CommandInput, AccessKeyClicks) {
    Command *b = Make(3, 75, 23, u"&OK");
    EXPECT_EQ(b->AccessKeys(), u"o");
    host_->activateWindow();
    ASSERT_TRUE(test_support::WaitFor([&] { return QApplication::activeWindow() == host_.get(); }));
    QTest::keyClick(host_.get(), Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(Events(), (Strings{"Click"}));
    // a disabled button ignores it
    b->Enabled(false);
    std::int16_t code = 'o';
    b->AccessKeyPress(code);
    EXPECT_EQ(Events(), Strings{});
    b->Enabled(true);
    b->Caption(u"A&&B");
    EXPECT_EQ(b->AccessKeys(), u"");
}

TEST_F(CommandInput, DisabledButtonTakesNoInput) {
    Command *b = Make();
    b->Enabled(false);
    EXPECT_FALSE(b->isEnabled());
    press(b, {30, 10});
    release(b, {30, 10});
    EXPECT_EQ(Events(), Strings{});
    b->Enabled(true);
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(CommandInput, ToggleModeFlipsOnEachClickAndStaysPressed) {
    Command *b = Make();
    b->复选(true);
    press(b, {30, 10});
    release(b, {30, 10});
    EXPECT_TRUE(b->复选值());
    EXPECT_EQ(b->CurrentState(), 2) << "on: pressed in every state";
    pointTo(b, {30, 10});
    EXPECT_EQ(b->CurrentState(), 2);
    press(b, {30, 10});
    release(b, {30, 10});
    EXPECT_FALSE(b->复选值());
    EXPECT_EQ(b->CurrentState(), 0);
    // setting the value paints at once while 复选 is on ...
    b->复选值(true);
    EXPECT_EQ(b->CurrentState(), 2);
    // ... and only stores it while 复选 is off
    b->复选值(false);
    b->复选(false);
    const QImage before = Image(b);
    b->复选值(true);
    EXPECT_TRUE(b->复选值());
    EXPECT_EQ(Image(b), before);
    EXPECT_EQ(b->CurrentState(), 0);
}

TEST_F(CommandInput, FocusRepaints) {
    Command *b = Make(7);
    const QImage before = Image(b);
    b->setFocus();
    ASSERT_TRUE(test_support::WaitFor([&] { return b->HasFocus(); }));
    EXPECT_NE(Image(b), before);
    b->clearFocus();
    ASSERT_TRUE(test_support::WaitFor([&] { return !b->HasFocus(); }));
    EXPECT_EQ(Image(b), before);
}

} // namespace
