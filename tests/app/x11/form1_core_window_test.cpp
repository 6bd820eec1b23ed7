// The main window on a real X server: the pad takes the keyboard focus after the start, the
// wake-up of a second start brings a hidden window back onto the screen, and the automatic
// translucency reaches the window system.
#include "app/form1.h"
#include "tests/app/form1_test_access.h"

#include "platform/forms/app.h"
#include "platform/user/user.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

namespace forms = platform::forms;
namespace user = platform::user;

using test_support::WaitFor;

class Form1OnX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir().mkpath(dir_.path() + "/runtime");
        QFile::setPermissions(dir_.path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (dir_.path() + "/runtime").toUtf8());
        forms::App::SetPathForTesting(dir_.path().toStdU16String() + u"/");
        form_ = std::make_unique<app::Form1>(dir_.path().toStdU16String() + u"/");
        Inside(*form_).Outside().EndProcess = [] { FAIL() << "the only instance must not end"; };
        Inside(*form_).Outside().TrayHostAvailable = [] {
            return true;
        }; // hidden to a tray, as on a full desktop
        form_->Show();
        // The server has no window manager: activate the new window as one would.
        ASSERT_TRUE(WaitFor([this] { return form_->isVisible(); }));
        form_->activateWindow();
        ASSERT_TRUE(WaitFor([this] { return form_->isActiveWindow(); }));
    }
    void TearDown() override {
        form_.reset();
        forms::App::SetPathForTesting(u"");
    }
    QTemporaryDir dir_;
    std::unique_ptr<app::Form1> form_;
};

TEST_F(Form1OnX11, ThePadHasTheFocusAfterTheStart) {
    EXPECT_TRUE(
        WaitFor([this] { return QApplication::focusWidget() == Inside(*form_).Controls().Picture1; }));
    EXPECT_TRUE(
        WaitFor([this] { return Inside(*form_).IsActive(); })); // the activity timer saw the foreground
}

TEST_F(Form1OnX11, TheWakeUpBringsAHiddenWindowBack) {
    Inside(*form_).Controls().隐藏Vexilo计算器->Choose();
    ASSERT_TRUE(WaitFor([this] { return !form_->isVisible(); }));
    Inside(*form_).IsActive() = false;
    std::int16_t key = 300, shift = 0;
    form_->RaiseKeyDown(key, shift);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_TRUE(Inside(*form_).IsActive());
    EXPECT_TRUE(form_->windowHandle()->isExposed()); // on the screen before it asks for the focus
    EXPECT_TRUE(user::IsTopmost(form_->hWnd()));
}

TEST_F(Form1OnX11, TheAutomaticTranslucencyReachesTheWindow) {
    form_->Settings.AutoTransparent = true;
    bool ours = true;
    Inside(*form_).Outside().ForegroundIsOurs = [&ours] { return ours; };
    Inside(*form_).Controls().Timer2.SetEnabled(false);
    Inside(*form_).Controls().Timer2.Fire();
    const QString halfOpaque = QString::number(qRound64(127 / 255.0 * 0xffffffffLL));
    auto opacityOnTheServer = [this] { return test_support::XProperty(*form_, "_NET_WM_WINDOW_OPACITY"); };
    ours = false;
    Inside(*form_).Controls().Timer2.Fire();
    EXPECT_NEAR(form_->windowOpacity(), 127 / 255.0, 0.01);
    EXPECT_TRUE(WaitFor([&] { return opacityOnTheServer().endsWith(halfOpaque); }))
        << opacityOnTheServer().toStdString();
    ours = true;
    Inside(*form_).Controls().Timer2.Fire();
    EXPECT_NEAR(form_->windowOpacity(), 1.0, 0.01);
    EXPECT_TRUE(WaitFor([&] { return !opacityOnTheServer().endsWith(halfOpaque); }))
        << opacityOnTheServer().toStdString();
}

} // namespace
