// The font dialog as the user sees it on a real X server: confirmed with Enter, it gives the font
// a name and a whole point size; closed with Escape, it leaves the font as it was.
#include "dialogs/font_dialog.h"

#include <QApplication>
#include <QFontDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using dialogs::字体对话框_m::FontObject;
using dialogs::字体对话框_m::ShowFontDialog;

int Shell(const std::string &command) {
    return std::system(command.c_str());
}

// Once the font dialog is on screen, presses key in it (from a thread of its own).
std::thread PressInFontDialog(const std::string &key) {
    auto shown = std::make_shared<std::string>();
    auto poll = std::make_shared<std::function<void()>>();
    auto ready = std::make_shared<std::atomic<bool>>(false);
    *poll = [poll, shown, ready] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFontDialog *>(w); dialog && dialog->isVisible()) {
                *shown = std::to_string(static_cast<unsigned long>(dialog->winId()));
                ready->store(true);
                QPointer<QFontDialog> guard(dialog);
                QTimer::singleShot(30000, [guard] {
                    if (guard)
                        guard->reject();
                });
                return;
            }
        QTimer::singleShot(20, *poll);
    };
    QTimer::singleShot(0, *poll);
    return std::thread([shown, ready, key] {
        while (!ready->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Shell("xdotool windowfocus --sync " + *shown);
        Shell("sleep 0.3");
        Shell("xdotool key " + key);
    });
}

TEST(FontDialogX11, EnterConfirms) {
    FontObject font{u"", 10.5, true, true, true, true};
    std::thread worker = PressInFontDialog("Return");
    EXPECT_TRUE(ShowFontDialog(font));
    worker.join();
    EXPECT_FALSE(font.Name.empty());
    EXPECT_EQ(font.Size, std::nearbyint(font.Size));
    EXPECT_TRUE(font.Strikethru); // never touched
}

TEST(FontDialogX11, EscapeLeavesTheFont) {
    FontObject font{u"宋体", 12, true, false, false, false};
    std::thread worker = PressInFontDialog("Escape");
    EXPECT_FALSE(ShowFontDialog(font));
    worker.join();
    EXPECT_EQ(font.Name, u"宋体");
    EXPECT_EQ(font.Size, 12);
    EXPECT_TRUE(font.Bold);
}

} // namespace
