// The parameter window on a real X server: shown modally over a main window, typed into with
// real key presses and clicked with the real pointer (xdotool); a screenshot of it goes to
// form2.png in the build folder.
#include "dialogs/form2.h"

#include "frame/skin_frame.h"
#include "platform/forms/app.h"
#include "platform/forms/forms.h"
#include "support/steps.h"
#include "support/wait.h"
#include "support/when.h"
#include "support/x11_tools.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace forms = platform::forms;
using dialogs::Form2;
using test_support::Steps;

std::u16string U(const QString &s) {
    return s.toStdU16String();
}
QString N(int v) {
    return QString::number(v);
}

// Runs action with the open, set-up window from inside its modal loop; a window still open
// after 30 seconds is cancelled so that a failing test ends.
void WhenOpen(std::function<void(Form2 &)> action) {
    test_support::WhenShown<Form2>(
        [action](Form2 &form) {
            action(form);
            QTimer::singleShot(30000, &form, [&form] { form.Command2_Click(); });
        },
        [](Form2 &form) { return !form.Timer1().Enabled(); });
}

class Form2X11 : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        forms::App::SetPathForTesting(U(dir_.path()) + u"/");
        owner_ = std::make_unique<forms::Form>();
        owner_->SetCaption(u"计算器");
        const double tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
        owner_->Move(200 * tx, 150 * ty, 560 * tx, 420 * ty);
        owner_->Show();
        ASSERT_TRUE(test_support::WaitFor([this] { return test_support::Exposed(*owner_); }));
    }
    void TearDown() override {
        EXPECT_TRUE(test_support::WaitFor([this] { return steps_.Done(); }));
        owner_.reset();
        forms::App::SetPathForTesting(u"");
    }
    // The xdotool steps for the window, after it has the keyboard focus; they run from the event
    // loop, which the window's modal loop keeps going.
    Steps &Drive(Form2 &w) { return steps_.Xdotool({"windowfocus", "--sync", QString::number(w.winId())}); }

    QTemporaryDir dir_;
    std::unique_ptr<forms::Form> owner_;
    Steps steps_;
};

TEST_F(Form2X11, TypedLinesComeBackOnTheDoubleEnter) {
    const std::string shot = (std::filesystem::path(VEXILO_RUN_DIR).parent_path() / "form2.png").string();
    std::filesystem::remove(shot);
    bool countShown = false;
    QRect geometry, ownerGeometry = owner_->frameGeometry();
    WhenOpen([&](Form2 &w) {
        geometry = w.frameGeometry();
        // sized while hidden at load: the frame has painted once the window is on screen
        EXPECT_EQ(w.窗口1().FrameSnapshot().Width, static_cast<int>(w.ScaleWidth()));
        EXPECT_EQ(w.窗口1().BackgroundBuffer().Height, static_cast<int>(w.ScaleHeight()));
        const QString id = QString::number(w.winId());
        Drive(w)
            .Xdotool({"type", "--delay", "60", "3"})
            .Xdotool({"key", "--delay", "60", "Return"})
            .Xdotool({"type", "--delay", "60", "4"})
            .Xdotool({"key", "--delay", "60", "Return"})
            .WaitUntil([&w] { return w.Text1Text() == u"3\r\n4\r\n"; }, "the two typed lines")
            .Then([&w] { w.repaint(); })
            .Run("import", {"-window", id, QString::fromStdString(shot)})
            .Then([&] { countShown = true; })
            .Xdotool({"key", "Return"})
            .Start();
    });
    const std::u16string result = dialogs::AskArguments(owner_.get(), u"DAD,4", u"");
    EXPECT_TRUE(countShown);
    EXPECT_EQ(result, u"(3,4)");
    EXPECT_TRUE(std::filesystem::exists(shot));
    // opened centred on its owner
    EXPECT_NEAR(geometry.center().x(), ownerGeometry.center().x(), 1);
    EXPECT_NEAR(geometry.center().y(), ownerGeometry.center().y(), 1);
}

TEST_F(Form2X11, StartingArgumentsAndCtrlEnter) {
    // the longest title line, for a look at it
    const std::string shot =
        (std::filesystem::path(VEXILO_RUN_DIR).parent_path() / "form2_long_title.png").string();
    WhenOpen([&](Form2 &w) {
        EXPECT_EQ(w.Text1Text(), u"1\r\n2");
        // the longest title fits its line, outline included
        const QString title = QString::fromStdU16String(w.Label1()->Caption());
        EXPECT_LE(QFontMetrics(w.Label1()->font()).horizontalAdvance(title) + 2, w.Label1()->width());
        Drive(w)
            .WaitUntil([&w] { return test_support::Exposed(w); }, "the window on the screen")
            .Then([&w] { w.repaint(); })
            .Run("import", {"-window", QString::number(w.winId()), QString::fromStdString(shot)})
            .Xdotool({"key", "--delay", "60", "Return"})
            .Xdotool({"type", "--delay", "60", "5"})
            .Xdotool({"key", "--delay", "60", "ctrl+Return"})
            .Start();
    });
    EXPECT_EQ(dialogs::AskArguments(owner_.get(), u"PJS,10000", u"(1,2)"), u"(1,2,5)");
}

TEST_F(Form2X11, CancelButtonClickedWithThePointer) {
    WhenOpen([&](Form2 &w) {
        const QPoint p = w.Command2()->mapToGlobal(w.Command2()->rect().center());
        Drive(w)
            .Xdotool({"type", "--delay", "60", "9"})
            .Xdotool({"mousemove", "--sync", N(p.x()), N(p.y())})
            .Xdotool({"click", "1"})
            .Start();
    });
    EXPECT_EQ(dialogs::AskArguments(owner_.get(), u"SIN,1", u"(-30"), u"(-30");
}

TEST_F(Form2X11, FrameCloseButtonClickedWithThePointer) {
    WhenOpen([&](Form2 &w) {
        const QPoint p = w.mapToGlobal(QPoint(static_cast<int>(w.ScaleWidth()) - 25, 10));
        Drive(w)
            .Xdotool({"type", "--delay", "60", "9"})
            .Xdotool({"mousemove", "--sync", N(p.x()), N(p.y())})
            .Xdotool({"click", "1"})
            .Start();
    });
    EXPECT_EQ(dialogs::AskArguments(owner_.get(), u"SIN,1", u"(7)"), u"(7)");
}

} // namespace
