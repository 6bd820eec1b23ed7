// What user controls take from the form framework and the window layer: the mouse icon with its
// hot spot, access keys, the Show and Hide events, and queued key strokes that move the focus.
#include "platform/forms/forms.h"
#include "platform/user/user.h"
#include "support/wait.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace f = platform::forms;
namespace gdi = platform::gdi;
namespace user = platform::user;

namespace {

// Drives user controls on a real form and reads the outcome from Qt's cursor and focus or from the
// callbacks assigned to the control. The controls are made with new and given the form as parent,
// so the form deletes them. Activation and focus changes may arrive only through the event loop,
// so the keyboard tests wait for them before they go on.
TEST(MouseIconTest, PointerNinetyNineShowsTheIconWithItsHotSpot) {
    f::Form form;
    auto *c = new f::UserControl(&form);
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 255));
    // The single black pixel sits on the hot spot. It must stay opaque in the finished cursor,
    // while the magenta around it turns transparent.
    img.setPixel(3, 2, qRgb(0, 0, 0));
    gdi::Picture icon{gdi::PICTYPE_ICON, gdi::CreateBitmapFromImage(img), gdi::PixelsToHiMetric(16),
                      gdi::PixelsToHiMetric(16)};
    c->SetMouseIcon(icon, {3, 2});
    gdi::DeleteObject(icon.handle); // the surface made its pointer already
    EXPECT_NE(c->cursor().shape(), Qt::BitmapCursor) << "only MousePointer 99 shows it";
    c->SetMousePointer(f::vbCustom);
    EXPECT_EQ(c->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(c->cursor().hotSpot(), QPoint(3, 2));
    const QImage shown = c->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "the colour key is transparent";
    EXPECT_EQ(qAlpha(shown.pixel(3, 2)), 255);
    // no icon: the arrow
    c->SetMouseIcon(gdi::Picture{});
    // The pointer is still set to vbCustom here, so an empty picture falls back to the arrow and
    // not to the former icon.
    EXPECT_EQ(c->cursor().shape(), Qt::ArrowCursor);
    c->SetMousePointer(f::vbIbeam);
    EXPECT_EQ(c->cursor().shape(), Qt::IBeamCursor);
}

TEST(AccessKeyTest, AltAndTheCharacterRaiseAccessKeyPress) {
    f::Form form;
    form.resize(200, 100);
    auto *c = new f::UserControl(&form);
    c->setGeometry(10, 10, 50, 20);
    std::vector<int> pressed;
    c->AccessKeyPress = [&](std::int16_t &key) { pressed.push_back(key); };
    c->SetAccessKeys(u"o");
    form.Show();
    form.activateWindow();
    ASSERT_TRUE(test_support::WaitFor([&] { return QApplication::activeWindow() == &form; }));
    QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
    // P is not among the access keys, so this stroke must leave no entry; the one recorded is the
    // character 'o', in lower case.
    QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(pressed, (std::vector<int>{'o'}));
    c->SetAccessKeys(u"");
    QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_EQ(c->AccessKeys(), u"");
}

TEST(ShowHideTest, RaisedWithTheControlAndItsForm) {
    f::Form form;
    auto *c = new f::UserControl(&form);
    std::vector<std::string> events;
    c->ShowEvent = [&] { events.push_back("Show"); };
    c->HideEvent = [&] { events.push_back("Hide"); };
    form.Show();
    form.Hide();
    form.Show();
    c->SetVisible(false);
    // The first three events follow the form, the last Hide comes from the control alone while the
    // form stays visible.
    EXPECT_EQ(events, (std::vector<std::string>{"Show", "Hide", "Show", "Hide"}));
}

TEST(KeyStrokeTest, QueuedTabsMoveTheFocusOnAndBack) {
    f::Form form;
    auto *a = new f::UserControl(&form);
    auto *b = new f::UserControl(&form);
    a->setGeometry(0, 0, 20, 20);
    b->setGeometry(30, 0, 20, 20);
    std::vector<int> keysOfB;
    b->KeyDown = [&](std::int16_t &k, std::int16_t &) { keysOfB.push_back(k); };
    form.Show();
    form.activateWindow();
    a->setFocus();
    ASSERT_TRUE(test_support::WaitFor([&] { return a->hasFocus(); }));
    // 9 is the Tab key, and the second argument is the shift state, 0 for none.
    EXPECT_TRUE(user::PostOwnKeyStroke(9, 0));
    EXPECT_TRUE(a->hasFocus()) << "queued: nothing happens before the event loop runs";
    // The focus moves in the order in which the controls were created, from a to b.
    ASSERT_TRUE(test_support::WaitFor([&] { return b->hasFocus(); }));
    EXPECT_TRUE(user::PostOwnKeyStroke(9, 1)); // Shift+Tab
    ASSERT_TRUE(test_support::WaitFor([&] { return a->hasFocus(); }));
    // other keys reach the focus window as typed ones
    b->setFocus();
    ASSERT_TRUE(test_support::WaitFor([&] { return b->hasFocus(); }));
    EXPECT_TRUE(user::PostOwnKeyStroke('X', 0));
    EXPECT_TRUE(user::PostOwnKeyStroke(37, 0));
    ASSERT_TRUE(test_support::WaitFor([&] { return keysOfB.size() == 2; }));
    // 37 is the left arrow, which arrives as a key and does not move the focus. The earlier
    // Shift+Tab was sent while b had the focus, yet it is missing here: tabs that move the focus
    // do not raise KeyDown.
    EXPECT_EQ(keysOfB, (std::vector<int>{'X', 37}));
    // a key code without a key here
    EXPECT_FALSE(user::PostOwnKeyStroke(300, 0));
}

TEST(KeyStrokeTest, NoFocusWindowNoStroke) {
    // An earlier test may have left a focus window behind; without one a stroke has no target and
    // is refused.
    if (QWidget *w = QApplication::focusWidget())
        w->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(user::PostOwnKeyStroke(9, 0));
}

} // namespace
