// The open and save dialogs as the user sees them on a real X server: a name typed into the
// dialog with real key presses comes back as the path to open or to write.
#include "dialogs/file_dialogs.h"

#include "platform/forms/app.h"

#include <QApplication>
#include <QPointer>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fd = dialogs::打开保存;

std::u16string U(const QString &s) {
    return s.toStdU16String();
}
int Shell(const std::string &command) {
    return std::system(command.c_str());
}

class FileDialogsX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::forms::App::SetPathForTesting(U(dir_.path()) + u"/");
    }
    void TearDown() override {
        if (worker_.joinable())
            worker_.join();
        platform::forms::App::SetPathForTesting(u"");
    }
    // Once a file dialog is on screen, types text into it and presses Enter (on a thread of its
    // own: the dialog's loop runs on this one). A dialog still open after 30 seconds is rejected.
    void TypeIntoDialog(const std::string &text) {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, poll, text] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
                    seen = dialog;
                    const std::string id = std::to_string(static_cast<unsigned long>(dialog->winId()));
                    worker_ = std::thread([id, text] {
                        Shell("xdotool windowfocus --sync " + id);
                        Shell("sleep 0.3");
                        Shell("xdotool type --delay 40 '" + text + "'");
                        Shell("xdotool key Return");
                    });
                    QPointer<QFileDialog> guard(dialog);
                    QTimer::singleShot(30000, [guard] {
                        if (guard)
                            guard->reject();
                    });
                    return;
                }
            QTimer::singleShot(20, *poll);
        };
        QTimer::singleShot(0, *poll);
    }
    void Touch(const QString &name) {
        QFile f(dir_.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir_;
    std::thread worker_;
    QPointer<QFileDialog> seen;
};

TEST_F(FileDialogsX11, SaveAddsTheExtensionToATypedName) {
    const std::string typed = dir_.path().toStdString() + "/notes";
    TypeIntoDialog(typed);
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
