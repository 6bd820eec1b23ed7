// The open and save dialogs as the user sees them on a real X server: a name typed into the
// dialog with real key presses comes back as the path to open or to write.
#include "dialogs/file_dialogs.h"

#include "platform/forms/app.h"
#include "support/steps.h"
#include "support/wait.h"
#include "support/when.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace {

namespace fd = dialogs::打开保存;

std::u16string U(const QString &s) {
    return s.toStdU16String();
}

class FileDialogsX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::forms::App::SetPathForTesting(U(dir_.path()) + u"/");
    }
    void TearDown() override {
        EXPECT_TRUE(test_support::WaitFor([this] { return steps_.Done(); }));
        platform::forms::App::SetPathForTesting(u"");
    }
    // Once a file dialog is on screen, types text into it and presses Enter (from the event
    // loop, which the dialog's own loop runs). A dialog still open after 30 seconds is rejected.
    void TypeIntoDialog(const QString &text) {
        test_support::WhenShown<QFileDialog>([this, text](QFileDialog &dialog) {
            steps_.Xdotool({"windowfocus", "--sync", QString::number(dialog.winId())})
                .Xdotool({"type", "--delay", "40", text})
                .Xdotool({"key", "Return"})
                .Start();
            QTimer::singleShot(30000, &dialog, [&dialog] { dialog.reject(); });
        });
    }
    void Touch(const QString &name) {
        QFile f(dir_.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir_;
    test_support::Steps steps_;
};

TEST_F(FileDialogsX11, SaveAddsTheExtensionToATypedName) {
    TypeIntoDialog(dir_.path() + "/notes");
    const auto path = fd::ChooseTextFileToSave(platform::user::HWND{});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, U(dir_.path()) + u"/notes.TXT");
}

TEST_F(FileDialogsX11, OpenStartsInTheProgramFolder) {
    Touch("a.txt");
    TypeIntoDialog("a.txt"); // a name without folder: in the folder the dialog starts in
    const auto path = fd::ChooseTextFileToOpen(platform::user::HWND{});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, U(dir_.path()) + u"/a.txt");
}

} // namespace
