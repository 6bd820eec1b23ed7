// The font dialog as the user sees it on a real X server: confirmed with Enter, it gives the font
// a name and a whole point size; closed with Escape, it leaves the font as it was.
#include "dialogs/font_dialog.h"

#include "support/steps.h"
#include "support/wait.h"
#include "support/when.h"

#include <QApplication>
#include <QFontDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using dialogs::字体对话框_m::FontObject;
using dialogs::字体对话框_m::ShowFontDialog;

// Once the font dialog is on screen, presses key in it (from the event loop, which the dialog's
// own loop runs). A dialog still open after 30 seconds is rejected.
void PressInFontDialog(test_support::Steps &steps, const QString &key) {
    test_support::WhenShown<QFontDialog>([&steps, key](QFontDialog &dialog) {
        steps.Xdotool({"windowfocus", "--sync", QString::number(dialog.winId())})
            .Xdotool({"key", key})
            .Start();
        QTimer::singleShot(30000, &dialog, [&dialog] { dialog.reject(); });
    });
}

TEST(FontDialogX11, EnterConfirms) {
    FontObject font{u"", 10.5, true, true, true, true};
    test_support::Steps steps;
    PressInFontDialog(steps, "Return");
    EXPECT_TRUE(ShowFontDialog(font));
    EXPECT_TRUE(test_support::WaitFor([&] { return steps.Done(); }));
    EXPECT_FALSE(font.Name.empty());
    EXPECT_EQ(font.Size, std::nearbyint(font.Size));
    EXPECT_TRUE(font.Strikethru); // never touched
}

TEST(FontDialogX11, EscapeLeavesTheFont) {
    FontObject font{u"宋体", 12, true, false, false, false};
    test_support::Steps steps;
    PressInFontDialog(steps, "Escape");
    EXPECT_FALSE(ShowFontDialog(font));
    EXPECT_TRUE(test_support::WaitFor([&] { return steps.Done(); }));
    EXPECT_EQ(font.Name, u"宋体");
    EXPECT_EQ(font.Size, 12);
    EXPECT_TRUE(font.Bold);
}

} // namespace
