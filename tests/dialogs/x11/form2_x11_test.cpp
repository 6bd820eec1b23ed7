// The parameter window on a real X server: shown modally over a main window, typed into with
// real key presses and clicked with the real pointer (xdotool); a screenshot of it goes to
// form2.png in the build folder.
#include "dialogs/form2.h"

#include "frame/skin_frame.h"
#include "platform/forms/app.h"
#include "platform/forms/forms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace forms = platform::forms;
using dialogs::Form2;

std::u16string U(const QString &s) {
    return s.toStdU16String();
}

int Shell(const std::string &command) {
    return std::system(command.c_str());
}

// Runs action with the open, set-up window from inside its modal loop; a window still open
// after 30 seconds is cancelled so that a failing test ends.
void WhenOpen(std::function<void(Form2 &)> action) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, poll] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<Form2 *>(w);
                form && form->isVisible() && !form->Timer1().Enabled()) {
                action(*form);
                QPointer<Form2> guard(form);
                QTimer::singleShot(30000, [guard] {
                    if (guard)
                        guard->Command2_Click();
                });
                return;
            }
        QTimer::singleShot(20, *poll);
    };
    QTimer::singleShot(0, *poll);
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
        QApplication::processEvents();
    }
    void TearDown() override {
        if (worker_.joinable())
            worker_.join();
        owner_.reset();
        forms::App::SetPathForTesting(u"");
    }
    // Starts the xdotool steps for the window on a thread of their own (the modal loop keeps
    // running on this one).
    void Drive(Form2 &w, std::function<void(const std::string &id)> steps) {
        const std::string id = std::to_string(static_cast<unsigned long>(w.winId()));
        worker_ = std::thread([steps, id] {
            Shell("xdotool windowfocus --sync " + id);
            steps(id);
        });
    }

    QTemporaryDir dir_;
    std::unique_ptr<forms::Form> owner_;
    std::thread worker_;
};

TEST_F(Form2X11, TypedLinesComeBackOnTheDoubleEnter) {
    const std::string shot = (std::filesystem::path(VEXILO_RUN_DIR).parent_path() / "form2.png").string();
    std::filesystem::remove(shot);
    std::atomic<bool> countShown{false};
    QRect geometry, ownerGeometry = owner_->frameGeometry();
    WhenOpen([&](Form2 &w) {
        geometry = w.frameGeometry();
        // sized while hidden at load: the frame has painted once the window is on screen
        EXPECT_EQ(w.窗口1().FrameSnapshot().Width, static_cast<int>(w.ScaleWidth()));
        EXPECT_EQ(w.窗口1().BackgroundBuffer().Height, static_cast<int>(w.ScaleHeight()));
        Drive(w, [&, shot](const std::string &id) {
            Shell("xdotool type --delay 60 3");
            Shell("xdotool key --delay 60 Return");
            Shell("xdotool type --delay 60 4");
            Shell("xdotool key --delay 60 Return");
            Shell("sleep 0.4");
            Shell("import -window " + id + " '" + shot + "'");
            countShown = true;
            Shell("xdotool key Return");
        });
    });
    const std::u16string result = dialogs::AskArguments(owner_.get(), u"DAD,4", u"");
    if (worker_.joinable())
        worker_.join();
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
        Drive(w, [shot](const std::string &id) {
            Shell("import -window " + id + " '" + shot + "'");
            Shell("xdotool key --delay 60 Return");
            Shell("xdotool type --delay 60 5");
            Shell("xdotool key --delay 60 ctrl+Return");
        });
    });
    EXPECT_EQ(dialogs::AskArguments(owner_.get(), u"PJS,10000", u"(1,2)"), u"(1,2,5)");
}

TEST_F(Form2X11, CancelButtonClickedWithThePointer) {
    WhenOpen([&](Form2 &w) {
        const QPoint p = w.Command2()->mapToGlobal(w.Command2()->rect().center());
        Drive(w, [p](const std::string &) {
            Shell("xdotool type --delay 60 9");
            Shell("xdotool mousemove --sync " + std::to_string(p.x()) + " " + std::to_string(p.y()));
            Shell("xdotool click 1");
        });
    });
    EXPECT_EQ(dialogs::AskArguments(owner_.get(), u"SIN,1", u"(-30"), u"(-30");
}

TEST_F(Form2X11, FrameCloseButtonClickedWithThePointer) {
    WhenOpen([&](Form2 &w) {
        const QPoint p = w.mapToGlobal(QPoint(static_cast<int>(w.ScaleWidth()) - 25, 10));
        Drive(w, [p](const std::string &) {
            Shell("xdotool type --delay 60 9");
            Shell("xdotool mousemove --sync " + std::to_string(p.x()) + " " + std::to_string(p.y()));
            Shell("sleep 0.1");
            Shell("xdotool click 1");
        });
    });
    EXPECT_EQ(dialogs::AskArguments(owner_.get(), u"SIN,1", u"(7)"), u"(7)");
}

} // namespace
