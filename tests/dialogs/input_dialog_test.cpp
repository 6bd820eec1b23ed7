// The text input dialog driven through InputBX: its design texts and what replaces them, the
// selected default text, typing, Enter and Esc in the box, and the result of each way out.
#include "dialogs/input_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using dialogs::输入对话框;

// Runs action with the open dialog once its set-up timer has run; a dialog still open after 30
// seconds is cancelled so that a failing test ends.
void WhenOpen(std::function<void(输入对话框 &)> action) {
    // Each look that finds no dialog posts the next one, a copy of itself.
    struct Poll {
        std::function<void(输入对话框 &)> action;
        void operator()() const {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = dynamic_cast<输入对话框 *>(w);
                    dialog && dialog->isVisible() && !dialog->Timer1().Enabled()) {
                    action(*dialog);
                    QPointer<输入对话框> guard(dialog);
                    QTimer::singleShot(30000, [guard] {
                        if (guard)
                            guard->Command2().SetValue(true);
                    });
                    return;
                }
            QTimer::singleShot(10, *this);
        }
    };
    QTimer::singleShot(0, Poll{std::move(action)});
}

void Type(输入对话框 &d, const QString &text) {
    QTest::keyClicks(d.Text1().EditPart(), text);
}

TEST(InputDialog, DesignTextsAndAcceptingTheDefault) {
    WhenOpen([](输入对话框 &d) {
        EXPECT_EQ(d.Caption(), u"数据输入对话框");
        EXPECT_EQ(d.Label1().Caption(), dialogs::kInputDialogPrompt);
        EXPECT_EQ(d.Text1().Text(), u"内容");
        EXPECT_EQ(d.Text1().SelStart(), 0);
        EXPECT_EQ(d.Text1().SelLength(), 2) << "the whole text is selected";
        EXPECT_TRUE(d.Text1().HasFocus());
        EXPECT_TRUE(d.Command2().Enabled());
        d.Command1().SetValue(true); // 好了
    });
    EXPECT_EQ(dialogs::InputBX(u"", u"", u""), u"内容");
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<输入对话框 *>(w), nullptr) << "the dialog is released before InputBX returns";
}

TEST(InputDialog, GivenTextsReplaceTheDesignOnes) {
    WhenOpen([](输入对话框 &d) {
        EXPECT_EQ(d.Caption(), u"输入名称");
        EXPECT_EQ(d.Label1().Caption(), u"名字？");
        EXPECT_EQ(d.Text1().Text(), u"Cyc");
        d.Command1().SetValue(true);
    });
    EXPECT_EQ(dialogs::InputBX(u"Cyc", u"输入名称", u"名字？"), u"Cyc");
}

TEST(InputDialog, TypingReplacesTheSelectionAndEnterBreaksTheLine) {
    WhenOpen([](输入对话框 &d) {
        Type(d, QStringLiteral("ab"));
        QTest::keyClick(d.Text1().EditPart(), Qt::Key_Return);
        Type(d, QStringLiteral("c"));
        EXPECT_TRUE(d.isVisible()) << "Enter is not bound to 好了";
        QTest::keyClick(d.Text1().EditPart(), Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible()) << "Esc is not bound to 取消";
        d.Command1().SetValue(true);
    });
    EXPECT_EQ(dialogs::InputBX(u"", u"输入名称", u""), u"ab\r\nc");
}

TEST(InputDialog, EveryOtherWayOutGivesNothing) {
    const std::function<void(输入对话框 &)> ways[] = {
        [](输入对话框 &d) { d.Command2().SetValue(true); }, // 取消
        [](输入对话框 &d) { d.close(); },                   // the window's close box
    };
    for (const auto &way : ways) {
        WhenOpen([way](输入对话框 &d) {
            Type(d, QStringLiteral("Xyz"));
            EXPECT_EQ(d.InputResult, u"Xyz") << "every change is copied into the result";
            way(d);
        });
        EXPECT_EQ(dialogs::InputBX(u"", u"", u""), u"");
    }
}

} // namespace
