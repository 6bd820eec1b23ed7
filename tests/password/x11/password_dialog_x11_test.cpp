// The password dialog on a real X server: a small caller window opens it, a password is typed
// twice with real key presses (xdotool), then checked with a wrong and a right one; a run of wrong
// passwords locks it. Screenshots of the dialog, a message and the lock go to the build folder
// (password_dialog.png, password_message.png, password_lock.png).
#include "password/md5.h"
#include "password/password_dialog.h"
#include "platform/forms/app.h"
#include "platform/forms/forms.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace forms = platform::forms;
using password::密码输入框;
using 加密算法::MD5Hex;

int Shell(const std::string &command) {
    return std::system(command.c_str());
}

std::string Shot(const char *name) {
    return (std::filesystem::path(VEXILO_RUN_DIR).parent_path() / name).string();
}

// Waits on the driving thread until the condition holds, at most limitMs.
bool Until(const std::function<bool()> &done, int limitMs = 15000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Whether a screenshot file has a pixel that passes the test (the program's own drawing has
// reached the screen).
bool Shows(const std::string &file, const std::function<bool(QRgb)> &pixel) {
    QImage img;
    if (!img.load(QString::fromStdString(file)))
        return false;
    img = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pixel(img.pixel(x, y)))
                return true;
    return false;
}

// Screenshots of a window until one shows what is asked.
bool ShootShowing(unsigned long window, const std::string &file, const std::function<bool(QRgb)> &pixel) {
    return Until([&] {
        std::filesystem::remove(file);
        Shell("import -window " + std::to_string(window) + " '" + file + "' 2>/dev/null");
        return Shows(file, pixel);
    });
}
std::function<bool(QRgb)> Colour(QRgb colour) {
    return [colour](QRgb p) { return (p & 0xFFFFFF) == (colour & 0xFFFFFF); };
}

// What the user interface thread shows, published every 10 ms for the driving thread.
struct Screen {
    std::atomic<unsigned long> dialog{0};     // the dialog's window once it is open and set up
    std::atomic<unsigned long> messageBox{0}; // a message box on the screen
    std::atomic<int> messages{0};             // message boxes seen so far
    std::atomic<int> text2{0}, text3{0};      // characters in the password boxes
    std::atomic<bool> locked{false};
    std::atomic<bool> endLock{false}; // the driver asks the lock to run out at once
};

class PasswordDialogX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        caller_ = std::make_unique<forms::Form>();
        caller_->SetCaption(u"打开文件");
        const double tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
        caller_->Move(150 * tx, 120 * ty, 480 * tx, 320 * ty);
        caller_->Show();
        poll_ = new QTimer(caller_.get());
        QObject::connect(poll_, &QTimer::timeout, caller_.get(), [this] { Publish(); });
        poll_->start(10);
    }
    void TearDown() override {
        if (driver_.joinable())
            driver_.join();
        caller_.reset();
    }

    void Publish() {
        QWidget *box = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w) && w->isVisible())
                box = w;
        const unsigned long id = box ? static_cast<unsigned long>(box->winId()) : 0;
        if (id && id != screen_.messageBox)
            ++screen_.messages;
        screen_.messageBox = id;
        const bool ready = dialog_.isVisible() && !dialog_.Timer1().Enabled() && dialog_.windowHandle() &&
                           dialog_.windowHandle()->isExposed();
        // the window's own id: the widget's may lag behind when the window is made again
        screen_.dialog = ready ? static_cast<unsigned long>(dialog_.windowHandle()->winId()) : 0;
        screen_.text2 = static_cast<int>(dialog_.Text2().Text().size());
        screen_.text3 = static_cast<int>(dialog_.Text3().Text().size());
        screen_.locked = dialog_.Model().Locked();
        if (screen_.endLock && dialog_.Model().Locked()) {
            screen_.endLock = false;
            dialog_.Timer2().SetEnabled(false);
            for (int i = 0; i < password::kLockTicks; ++i)
                dialog_.Timer2_Timer();
            dialog_.Command2_Click();
        }
    }
    // Runs the steps on a thread of their own once the dialog is open (the dialog's modal loop
    // runs on this one).
    void Drive(std::function<void(unsigned long dialog)> steps) {
        if (driver_.joinable())
            driver_.join();
        screen_.dialog = 0;
        driver_ = std::thread([this, steps] {
            // the dialog's window, once it has stayed the same for a while (making it topmost may
            // give it a new one)
            unsigned long id = 0;
            int same = 0;
            ASSERT_TRUE(Until([&] {
                const unsigned long now = screen_.dialog;
                same = (now != 0 && now == id) ? same + 1 : 0;
                id = now;
                return same >= 10;
            }));
            Shell("xdotool windowfocus --sync " + std::to_string(id));
            steps(id);
        });
    }
    // Types a text and Enter into the focused box, and waits until the box holds it.
    void Type(const std::string &text, std::atomic<int> &box, int expected) {
        Shell("xdotool type --delay 40 '" + text + "'");
        ASSERT_TRUE(Until([&] { return box == expected; })) << text;
    }
    void Enter() { Shell("xdotool key Return"); }
    // Waits for the next message box and answers it with Enter.
    void AnswerMessage(int number, const char *shot = nullptr) {
        ASSERT_TRUE(Until([&] { return screen_.messages >= number && screen_.messageBox != 0; }));
        const unsigned long box = screen_.messageBox;
        if (shot) {
            EXPECT_TRUE(ShootShowing(box, Shot(shot), Colour(qRgb(0, 0, 0))));
        }
        // the box takes the focus itself (it is brought to the foreground)
        Enter();
        ASSERT_TRUE(Until([&] { return screen_.messageBox == 0; }));
        Shell("xdotool windowfocus --sync " + std::to_string(screen_.dialog.load()));
    }

    std::unique_ptr<forms::Form> caller_;
    QTimer *poll_ = nullptr;
    密码输入框 dialog_;
    Screen screen_;
    std::thread driver_;
};

TEST_F(PasswordDialogX11, SetTypedTwiceThenCheckedWrongAndRight) {
    // set mode: the new password, typed twice
    Drive([this](unsigned long id) {
        Type("Secret7", screen_.text2, 7);
        Enter();
        Type("Secret7", screen_.text3, 7);
        // the dialog with both rows filled: the buttons' dark blue border shows
        EXPECT_TRUE(ShootShowing(id, Shot("password_dialog.png"), Colour(qRgb(0x00, 0x3C, 0x73))));
        Enter();
    });
    const std::u16string password = dialog_.InputBX(u"设置密码", u"", u"");
    driver_.join();
    ASSERT_EQ(password, u"Secret7");

    // check mode against the digest the caller keeps
    const std::u16string stored = MD5Hex(password, 2);
    Drive([this](unsigned long) {
        Type("secret7", screen_.text2, 7); // letter case counts
        Enter();
        AnswerMessage(1, "password_message.png");
        Shell("xdotool key ctrl+a BackSpace");
        ASSERT_TRUE(Until([&] { return screen_.text2 == 0; }));
        Type("Secret7", screen_.text2, 7);
        Enter();
    });
    EXPECT_EQ(dialog_.InputBX(u"", u"张三", stored), stored);
    driver_.join();
    EXPECT_EQ(screen_.messages, 1);
    EXPECT_EQ(dialog_.Model().WrongTries(), 0);
}

TEST_F(PasswordDialogX11, SixWrongPasswordsLockTheDialog) {
    const std::u16string stored = MD5Hex(u"Right9", 2);
    Drive([this](unsigned long id) {
        for (int i = 1; i <= 6; ++i) {
            Type("x", screen_.text2, i);
            Enter();
            if (i <= 5)
                AnswerMessage(i);
        }
        ASSERT_TRUE(Until([&] { return screen_.locked.load(); }));
        EXPECT_EQ(screen_.messages, 5) << "no message for the sixth";
        // the lock: the progress bar's light blue face over the rows, once its timer lights a dot
        EXPECT_TRUE(ShootShowing(id, Shot("password_lock.png"), Colour(qRgb(199, 227, 255))));
        EXPECT_TRUE(ShootShowing(id, Shot("password_lock.png"), [](QRgb p) {
            return qGreen(p) > qRed(p) + 100 && qGreen(p) > qBlue(p) + 100;
        }));
        // typing does nothing while locked
        Shell("xdotool type --delay 40 abc");
        EXPECT_EQ(screen_.text2, 6);
        screen_.endLock = true;
    });
    EXPECT_EQ(dialog_.InputBX(u"", u"", stored), MD5Hex(u"", 2));
    driver_.join();
    EXPECT_EQ(dialog_.Model().WrongTries(), 6);
}

} // namespace
