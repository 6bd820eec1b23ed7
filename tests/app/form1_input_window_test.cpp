// The main window's input as a person uses it: keys and input-method text into the pad, Enter
// with the clipboard and the sounds, the voice readout and its stop button, the edit keys, the
// mouse, the tips bar, the files, the menus' check marks and the eleven toolbar items.
#include "form1_input_fixture.h"

#include "app/form1_menus.h"
#include "app/model/text_file.h"
#include "dialogs/about_box.h"
#include "dialogs/form3.h"
#include "support/wait.h"
#include "runtime/codepage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

#include <fstream>
#include <iterator>

namespace form1_input_test {
namespace {

// Binary mode keeps CR LF pairs and code page bytes as they are on disk. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects the names that Controls().Item looks items up by, not their captions, in the order the
// menu holds them.
std::vector<std::u16string> Names(const platform::forms::Menu *menu) {
    std::vector<std::u16string> names;
    for (const platform::forms::Menu *item : menu->Items())
        names.push_back(item->Name());
    return names;
}

// ---- typing and Enter ----------------------------------------------------------------------

TEST_F(Form1InputTest, EnterEvaluatesTheTypedLineAndCopiesTheResult) {
    form->Settings.KeySound = u"键音01.WAV";
    Type("1+2*3");
    Key(Qt::Key_Return);
    // The pad stores the typed operators in their display form, + as ＋ and * as ×, while the
    // digits stay as typed. The clipboard gets the bare result without the equals sign.
    EXPECT_EQ(Line(1), u"1＋2×3=7");
    EXPECT_EQ(clipboard, u"7");
    EXPECT_EQ(form->Settings.CursorLine, 2);
    EXPECT_EQ(form->Settings.CursorColumn, 1);
    EXPECT_TRUE(form->isEnabled()) << "the window is enabled again after the evaluation";
    // Five keys and Enter each play the key sound.
    EXPECT_EQ(sink->played, std::vector<std::u16string>(6, u"键音01.WAV"));
    // rfind with position 0 can match only at the very start, so this tests a prefix and leaves
    // the rest of the tips text open.
    EXPECT_EQ(Inside(*form).Controls().窗口1->提示栏().rfind(u"行2,列1", 0), 0u) << "tips follow the cursor";
}

TEST_F(Form1InputTest, ChineseWordsAndFullWidthFormsFromKeysAndInputMethods) {
    struct Case {
        const char *how;
        QString text;
        std::u16string line;
    };
    // Operators are brought to one form and digits are not: 加 becomes ＋, 乘 and ＊ become ×,
    // full-width brackets become half-width, but 一, １ and 壹 stay as entered. The last row thus
    // reads (壹＋贰)×３, that is 3 times 3. The second row also shows that full-width digits are
    // evaluated without being rewritten.
    const Case cases[] = {
        {"input method", QString::fromUtf8("一加二"), u"一＋二=3"},
        {"input method", QString::fromUtf8("１＋２"), u"１＋２=3"},
        {"keys", QString::fromUtf8("三乘四"), u"三×四=12"},
        {"input method", QString::fromUtf8("（壹＋贰）＊３"), u"(壹＋贰)×３=9"},
    };
    // The cases share one pad. Each Enter leaves the cursor on the next line, so this counter runs
    // along with the table and a row must add exactly one line.
    int line = 1;
    for (const Case &c : cases) {
        if (std::string(c.how) == "keys")
            Type(c.text);
        else
            Commit(c.text);
        Key(Qt::Key_Return);
        EXPECT_EQ(Line(line), c.line) << c.how;
        ++line;
    }
}

TEST_F(Form1InputTest, EnterOnAFunctionNameAsksForTheArgumentsThroughTheParameterWindow) {
    std::vector<std::pair<std::u16string, std::u16string>> asked;
    // Answers in place of the parameter window and keeps both tags, so the test sees what the
    // window would have been told. The returned text, brackets included, is what ends up behind
    // the function name.
    Inside(*form).Outside().AskArguments = [&](const std::u16string &form2Tag,
                                               const std::u16string &picture1Tag) {
        asked.emplace_back(form2Tag, picture1Tag);
        return std::u16string(u"(30)");
    };
    Type("Sin");
    Key(Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, u"SIN,1");
    EXPECT_EQ(asked[0].second, u"");
    // Enter only completes the call here: there is no equals sign yet. The text is 7 characters
    // long, which puts the cursor at column 8, ready for more input.
    EXPECT_EQ(Line(1), u"Sin(30)");
    EXPECT_EQ(form->Settings.CursorColumn, 8);
}

TEST_F(Form1InputTest, ResultIsCutRoundedAndGroupedAndTheReadoutSpeaksItAsShown) {
    app::SettingsRecord &s = form->Settings;
    s.VoiceReadout = true;
    // Two places with rounding turn 1234.5678 into 1234.57, where cutting alone would give
    // 1234.56. The expected text therefore shows that all three settings took part, the comma
    // coming from the grouping.
    s.DecimalPlaces = 2;
    s.RoundDecimals = true;
    s.ThousandsGroup = true;
    Type("1234.5678");
    Key(Qt::Key_Return);
    EXPECT_EQ(Line(1), u"1234.5678=1,234.57");
    EXPECT_EQ(clipboard, u"1,234.57");
    // The readout waits for Timer3 with the pad disabled.
    EXPECT_FALSE(Inside(*form).Controls().Picture1->isEnabled());
    EXPECT_TRUE(Inside(*form).Controls().Timer3.Enabled());
    // The number waiting to be spoken is kept without the grouping comma, which has no spoken
    // form, but with the same rounding as the shown result.
    EXPECT_EQ(Inside(*form).Timer3Tag(), u"1234.57");

    // Drops whatever was played while typing, so that the list compared below holds the readout
    // alone.
    sink->played.clear();
    bool stopShown = false;
    // The stop button is visible only while Fire is running and hidden again when it returns. It
    // is therefore looked at from inside the sink, and the or keeps a single sighting.
    sink->onStart = [&](const std::u16string &) {
        stopShown = stopShown || !Inside(*form).Controls().Command1->isHidden();
    };
    Inside(*form).Controls().Timer3.Fire();
    // The whole part is spoken with its place words (一千二百三十四) and the decimals digit by digit
    // after 点, so .57 is 五 七.
    const std::vector<std::u16string> words{u"等于.wav", u"一.wav", u"千.wav", u"二.wav",
                                            u"百.wav",   u"三.wav", u"十.wav", u"四.wav",
                                            u"点.wav",   u"五.wav", u"七.wav"};
    EXPECT_EQ(sink->played, words);
    EXPECT_TRUE(stopShown) << "停止报数 is shown while the readout speaks";
    // The tips bar reads the same number as an amount of money, in the formal numerals: 1234.57 is
    // 1234 元, 5 角 and 7 分.
    EXPECT_EQ(Inside(*form).Controls().窗口1->提示栏(), u"              读数：壹仟贰佰叁拾肆元伍角柒分");
    EXPECT_TRUE(Inside(*form).Controls().Picture1->isEnabled());
    EXPECT_TRUE(Inside(*form).Controls().Command1->isHidden());
    EXPECT_TRUE(Inside(*form).Controls().Timer3.Enabled()) << "the next tick ends the readout";
    Inside(*form).Controls().Timer3.Fire();
    EXPECT_FALSE(Inside(*form).Controls().Timer3.Enabled());
}

TEST_F(Form1InputTest, StopButtonEndsTheReadoutAndThePadTakesKeysAgain) {
    form->Settings.VoiceReadout = true;
    Type("1234567.5");
    Key(Qt::Key_Return);
    sink->played.clear();
    // The click comes from the sink while 二 is starting, so the window gets it in the middle of
    // its own Timer3 handler. 二 is in the list by then, but 十, the next word of 一百二十三万, must not
    // follow.
    sink->onStart = [&](const std::u16string &word) {
        if (word == u"二.wav")
            Inside(*form).Controls().Command1->click();
    };
    Inside(*form).Controls().Timer3.Fire();
    EXPECT_EQ(sink->played, (std::vector<std::u16string>{u"等于.wav", u"一.wav", u"百.wav", u"二.wav"}));
    EXPECT_TRUE(Inside(*form).Controls().Picture1->isEnabled());
    Type("1");
    EXPECT_EQ(Line(2), u"1");
}

TEST_F(Form1InputTest, ResultArrivingDuringAReadoutIsReadAfterItAndNeverInsideIt) {
    form->Settings.VoiceReadout = true;
    Type("3+4");
    Key(Qt::Key_Return);
    sink->played.clear();
    // Only the first 等于 sends keys. The second readout starts with 等于 too, and without the count
    // it would enter another 8 each time and never come to an end.
    int equals = 0;
    sink->onStart = [&](const std::u16string &word) {
        if (word == u"等于.wav" && ++equals == 1) {
            // The panel sends keys while the pad is disabled; Timer3 ticks during the pumping.
            for (std::int16_t code : {std::int16_t{'8'}, std::int16_t{13}})
                form->Picture1_KeyPress(code);
            // This tick is nested in the outer one and must return without speaking; otherwise 等于
            // and 八 would land between the first 等于 and its 七.
            Inside(*form).Controls().Timer3.Fire();
        }
    };
    // One outer tick speaks both results, one after the other: the waiting 8 is picked up once 7
    // has been read.
    Inside(*form).Controls().Timer3.Fire();
    EXPECT_EQ(sink->played, (std::vector<std::u16string>{u"等于.wav", u"七.wav", u"等于.wav", u"八.wav"}));
    EXPECT_EQ(Line(2), u"8=8");
    EXPECT_TRUE(Inside(*form).Controls().Picture1->isEnabled());
}

// ---- keys, mouse, tips ---------------------------------------------------------------------

TEST_F(Form1InputTest, ShiftSelectionDeleteAndUndoThroughTheKeys) {
    SetPad({u"abcdef"});
    // PlaceCursor takes the column first, then the line. Starting at column 4 gives Home something
    // to do: without it the two shifted steps would select de instead of ab.
    PlaceCursor(4, 1);
    Key(Qt::Key_Home);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Inside(*form).Editor().SelectedText(), u"ab");
    Key(Qt::Key_Delete);
    EXPECT_EQ(Line(1), u"cdef");
    // Ctrl+Z takes the deletion back and Ctrl+R below makes it again, so the selection counts as
    // one step in both directions.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Line(1), u"abcdef");
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Line(1), u"cdef");
    // Ctrl with a letter never types it.
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(Line(1), u"cdef");
}

TEST_F(Form1InputTest, MousePlacesTheCursorDragsASelectionAndTheRightButtonPopsUpTheEditMenu) {
    SetPad({u"abcdef", u"ghijkl"});
    PlaceCursor(1, 1);
    // One pixel past abc lies inside d, so the click gives column 4, the place before d. The
    // boundary pixel itself would still count as part of c.
    const int x = Inside(*form).Editor().TextWidth(u"abc") + 1;
    QTest::mouseClick(Inside(*form).Controls().Picture1, Qt::LeftButton, Qt::NoModifier, QPoint(x, 2));
    EXPECT_EQ(form->Settings.CursorColumn, 4);
    EXPECT_EQ(form->Settings.CursorLine, 1);
    QTest::mouseDClick(Inside(*form).Controls().Picture1, Qt::LeftButton, Qt::NoModifier, QPoint(x, 2));
    EXPECT_EQ(Inside(*form).Editor().SelectedText(), u"abcdef");
    // A drag from line 2 up to line 1 selects from the point on line 1 to where it started.
    const int lineHeight = Inside(*form).Editor().Geometry().LineHeight;
    QTest::mousePress(Inside(*form).Controls().Picture1, Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, lineHeight + 2));
    QTest::mouseMove(Inside(*form).Controls().Picture1,
                     QPoint(Inside(*form).Editor().TextWidth(u"a") + 1, 2));
    QTest::mouseRelease(Inside(*form).Controls().Picture1, Qt::LeftButton, Qt::NoModifier,
                        QPoint(Inside(*form).Editor().TextWidth(u"a") + 1, 2));
    EXPECT_EQ(Inside(*form).Editor().SelectedText(), u"bcdef\r\nghi");
    EXPECT_EQ(form->Settings.CursorLine, 2) << "the cursor stays where the button went down";
    QTest::mouseClick(Inside(*form).Controls().Picture1, Qt::RightButton, Qt::NoModifier, QPoint(x, 2));
    // The list holds the menus the window asked to pop up, in order. The left clicks and the drag
    // before this must not have added one.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], Inside(*form).Controls().编辑);
}

TEST_F(Form1InputTest, TipsBarClickAppendsItsTextOnce) {
    SetPad({u"1+2"});
    PlaceCursor(4, 1);
    // The blanks around the text are there to be stripped: Sqr(4) has to follow 1+2 directly.
    Inside(*form).Controls().窗口1->提示栏(u"  Sqr(4) ");
    Inside(*form).Controls().窗口1->on状态栏单击(0, 0);
    // A second click on the same text must add nothing, or the line would end in Sqr(4)Sqr(4).
    Inside(*form).Controls().窗口1->on状态栏单击(0, 0);
    EXPECT_EQ(Line(1), u"1+2Sqr(4)");
}

// ---- clipboard -----------------------------------------------------------------------------

TEST_F(Form1InputTest, PasteOfSeveralLinesSplitsThemOverThePad) {
    SetPad({u"abc", u"next"});
    PlaceCursor(2, 1);
    clipboard = u"x\r\ny";
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(1), u"axbc");
    EXPECT_EQ(Line(2), u"y");
    EXPECT_EQ(Line(3), u"next");
    EXPECT_EQ(form->Settings.CursorLine, 2);
    EXPECT_EQ(form->Settings.CursorColumn, 2);
}

TEST_F(Form1InputTest, SystemClipboardLinesEndWithLineFeedsOutsideThePad) {
    // The old window is destroyed first. A plain assignment would build the new one while the old
    // one still lives.
    form.reset();
    // The test keeps the Outside connections this window is built with, so copy and paste reach
    // the system clipboard and not the test's clipboard variable. The folder is passed with its
    // closing slash.
    form = std::make_unique<app::Form1>(runtime::FromUtf8(Folder().string()) + u"/");
    // The record of the new window is filled by hand, first with the first-run values and then
    // with the clamps applied over them.
    app::ApplyFirstRunValues(form->Settings, {15360, 11520});
    app::ApplyLoadClamps(form->Settings, {15360, 11520});
    Inside(*form).Controls().Picture1->resize(400, 300);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("1+1\n2+2\n"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(1), u"1+1");
    EXPECT_EQ(Line(2), u"2+2");
    // The line feed at the end of the pasted text opens a third, empty line, and the cursor goes
    // there.
    EXPECT_EQ(Line(3), u"");
    EXPECT_EQ(form->Settings.CursorLine, 3);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    // Inside the pad a copied break is CR LF, but the system clipboard gets plain line feeds.
    // Select all stops at the last line with text, so the closing line feed of the pasted text
    // does not come back.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("1+1\n2+2"));
}

TEST_F(Form1InputTest, CutCopyAndSelectAll) {
    SetPad({u"abc", u"defg"});
    form->Settings.Select(2, 1, 3, 2);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard, u"bc\r\nde");
    Key(Qt::Key_X, Qt::ControlModifier);
    // Cutting joins what is left of both lines: a from the first and fg from the second.
    EXPECT_EQ(Line(1), u"afg");
    // Copy without a selection leaves the clipboard alone.
    const int writes = clipboardWrites;
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardWrites, writes);
    // Select all on a pad without text leaves no selection.
    SetPad({});
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(form->Settings.HasSelection());
}

// ---- files ---------------------------------------------------------------------------------

TEST_F(Form1InputTest, SaveAndOpenATextFile) {
    const std::filesystem::path file = Folder() / "记录.TXT";
    const std::u16string path = runtime::FromUtf8(file.string());
    // Returning true means the dialog was confirmed with the path put into chosen; false would
    // mean it was cancelled.
    Inside(*form).Outside().AskSavePath = [&](std::u16string &chosen) {
        chosen = path;
        return true;
    };
    Inside(*form).Outside().AskOpenPath = [&](std::u16string &chosen) {
        chosen = path;
        return true;
    };
    SetPad({u"1+1=2", u"", u"二乘三=6"});
    Key(Qt::Key_S, Qt::ControlModifier);
    // Each line ends with CR LF, the last one too, and the empty line in the middle is kept. The
    // Chinese text is written in the ANSI code page, so bytes are compared and not characters. The
    // unused lines after the text are not written.
    EXPECT_EQ(ReadBytes(file), "1+1=2\r\n\r\n" + runtime::ToAnsi(u"二乘三=6") + "\r\n");

    SetPad({u"something else"});
    // Column 3 makes sure that the cursor checks below see a real move back to the start of the
    // pad.
    PlaceCursor(3, 1);
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Line(1), u"1+1=2");
    EXPECT_EQ(Line(3), u"二乘三=6");
    EXPECT_EQ(Line(4), u"");
    EXPECT_EQ(form->Settings.CursorColumn, 1);
    EXPECT_EQ(form->Settings.CursorLine, 1);
    // The pad the file replaced comes back with undo.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Line(1), u"something else");
    EXPECT_TRUE(messages.empty());
}

TEST_F(Form1InputTest, ADeviceOrAFileTooLargeForThePadIsRefusedWithAMessage) {
    const std::filesystem::path huge = Folder() / "huge.TXT";
    std::ofstream(huge) << "1+1";
    // The file grows to one byte above the limit without its content being written out, which
    // tests the limit at its edge.
    std::filesystem::resize_file(huge, app::kMaxTextFileBytes + 1);
    const std::u16string hugePath = runtime::FromUtf8(huge.string());
    struct Case {
        std::u16string path;
        std::u16string message;
    };
    // /dev/zero delivers bytes without end, so a reader that ran to the end of the file would
    // never return. It has to be refused by another rule than the size limit, hence the different
    // message.
    for (const Case &c : {Case{u"/dev/zero", u"无法读取文件：/dev/zero"},
                          Case{hugePath, u"文件太大，无法打开：" + hugePath}}) {
        Inside(*form).Outside().AskOpenPath = [&](std::u16string &chosen) {
            chosen = c.path;
            return true;
        };
        SetPad({u"keep me"});
        messages.clear();
        Inside(*form).Controls().Item(u"打开文本")->Choose();
        EXPECT_EQ(Line(1), u"keep me");
        EXPECT_FALSE(Inside(*form).Undo().UndoEnabled()) << "no snapshot for a file that was not read";
        // The whole list is compared, so a second message for the same failure would be noticed as
        // well.
        EXPECT_EQ(messages, std::vector<std::u16string>{c.message});
    }
}

TEST_F(Form1InputTest, FileFailuresShowAMessageAndLeavePadAndFileAsTheyWere) {
    // A plain file serves as the parent folder of the save path. Nothing can be created below it,
    // whatever rights the user running the test has.
    const std::filesystem::path blocker = Folder() / "not-a-folder";
    std::ofstream(blocker) << "x";
    Inside(*form).Outside().AskOpenPath = [&](std::u16string &chosen) {
        chosen = runtime::FromUtf8((Folder() / "missing.TXT").string());
        return true;
    };
    Inside(*form).Outside().AskSavePath = [&](std::u16string &chosen) {
        chosen = runtime::FromUtf8((blocker / "x.TXT").string());
        return true;
    };
    SetPad({u"keep me"});
    Inside(*form).Controls().Item(u"打开文本")->Choose();
    EXPECT_EQ(Line(1), u"keep me");
    EXPECT_FALSE(Inside(*form).Undo().UndoEnabled()) << "no snapshot for a file that was not read";
    Inside(*form).Controls().Item(u"保存为文本")->Choose();
    // The failed save must not have touched the file that stood in its way.
    EXPECT_EQ(ReadBytes(blocker), "x");
    ASSERT_EQ(messages.size(), 2u);
    // Only the file name is looked for, which leaves the wording around it free. The order also
    // matters: the open failed first, then the save.
    EXPECT_NE(messages[0].find(u"missing.TXT"), std::u16string::npos);
    EXPECT_NE(messages[1].find(u"x.TXT"), std::u16string::npos);

    // Cancelled dialogs: nothing at all.
    Inside(*form).Outside().AskOpenPath = [](std::u16string &) { return false; };
    Inside(*form).Outside().AskSavePath = [](std::u16string &) { return false; };
    Inside(*form).Controls().Item(u"打开文本")->Choose();
    Inside(*form).Controls().Item(u"保存为文本")->Choose();
    EXPECT_EQ(Line(1), u"keep me");
    EXPECT_EQ(messages.size(), 2u);
}

// ---- menus, toggles, toolbar ---------------------------------------------------------------

TEST_F(Form1InputTest, MenusHoldTheirItemsInOrder) {
    EXPECT_EQ(Names(Inside(*form).Controls().编辑),
              (std::vector<std::u16string>{u"撤消", u"重做", u"ooooo1", u"剪切", u"复制", u"粘贴", u"删除",
                                           u"ooooo2", u"全选", u"全部清空", u"按(0)", u"按(1)", u"按(2)"}));
    EXPECT_EQ(
        Names(Inside(*form).Controls().设置m),
        (std::vector<std::u16string>{u"配置", u"设置a", u"设置千分", u"设置万分", u"设置复制", u"设置保存",
                                     u"设置隐藏", u"设置透明", u"设置替换", u"设置字体", u"设置语音",
                                     u"四舍五入", u"笔记本模式", u"用空格代替", u"结果剪贴板"}));
    EXPECT_EQ(Names(Inside(*form).Controls().帮助), (std::vector<std::u16string>{u"简单", u"关于Vexilo"}));
    EXPECT_EQ(Names(Inside(*form).Controls().文件),
              (std::vector<std::u16string>{u"保存为文本", u"打开文本"}));
    const app::Form1Controls &c = Inside(*form).Controls();
    // Name and caption are separate: items are found by name, and the caption may differ, as 打开文本
    // shows with 打开文本文件.
    EXPECT_EQ(c.Item(u"撤消")->Caption(), u"撤消");
    EXPECT_EQ(c.Item(u"撤消")->ShortcutText(), u"Ctrl+Z");
    EXPECT_EQ(c.Item(u"打开文本")->Caption(), u"打开文本文件");
    EXPECT_EQ(c.Item(u"打开文本")->ShortcutText(), u"Ctrl+O");
    EXPECT_TRUE(c.Item(u"ooooo1")->IsSeparator());
    // The items of the 按 array are in the menu but hidden. They can still be chosen by code, and
    // Index returns the number in brackets.
    EXPECT_FALSE(c.Item(u"按(0)")->Visible());
    EXPECT_EQ(c.Item(u"按(2)")->Index(), 2);
    // The menus themselves show only as pop-ups.
    for (const platform::forms::Menu *menu : {c.文件, c.编辑, c.设置m, c.帮助, c.菜单})
        EXPECT_FALSE(menu->Visible());
    // 字体设置 has no check mark, whatever the flags.
    for (const auto &item : app::kSettingToggles)
        if (!app::SettingChecked(form->Settings, item.Toggle))
            app::FlipSetting(form->Settings, item.Toggle);
    // Carries the flags of the record over to the check marks, so it has to run after the flips
    // above, which changed the record alone.
    form->菜单设置();
    EXPECT_FALSE(c.Item(u"设置字体")->Checked());
}

TEST_F(Form1InputTest, TogglesFlipTheirSettingsAndTheCheckMarksFollow) {
    // Compares the marks of all toggles and not just the one chosen, so a mark left standing on a
    // partner that was switched off is found too.
    const auto checks = [&] {
        for (const auto &item : app::kSettingToggles)
            EXPECT_EQ(Inside(*form).Controls().Item(item.Name)->Checked(),
                      app::SettingChecked(form->Settings, item.Toggle))
                << std::string(QString::fromStdU16String(std::u16string(item.Name)).toUtf8());
    };
    form->菜单设置();
    checks();
    for (const auto &item : app::kSettingToggles) {
        const bool before = app::SettingChecked(form->Settings, item.Toggle);
        // Choosing the item must both flip the flag and refresh the marks; 菜单设置 is deliberately
        // not called again before the check.
        Inside(*form).Controls().Item(item.Name)->Choose();
        EXPECT_NE(app::SettingChecked(form->Settings, item.Toggle), before);
        checks();
    }
    // 千分割 on while 万分割 is on: only 千分割 stays checked.
    form->Settings.ThousandsGroup = false;
    form->Settings.TenThousandsGroup = true;
    form->菜单设置();
    Inside(*form).Controls().Item(u"设置千分")->Choose();
    EXPECT_TRUE(Inside(*form).Controls().Item(u"设置千分")->Checked());
    EXPECT_FALSE(Inside(*form).Controls().Item(u"设置万分")->Checked());
    // A field changed elsewhere (the panel's save) shows after 菜单设置.
    form->Settings.RoundDecimals = !form->Settings.RoundDecimals;
    form->菜单设置();
    checks();
}

TEST_F(Form1InputTest, TheElevenToolbarItemsReachTheirCommands) {
    // The page number starts at -1 because 0 is a real page and the one expected below.
    int opens = 0, saves = 0, panels = -1;
    // The comma expression counts the call and then returns false, as a cancelled dialog would, so
    // the pad stays as it is.
    Inside(*form).Outside().AskOpenPath = [&](std::u16string &) { return ++opens, false; };
    Inside(*form).Outside().AskSavePath = [&](std::u16string &) { return ++saves, false; };
    form->ShowPanel = [&](int page) { panels = page; };

    Inside(*form).Controls().窗口1->on工具栏单击(1);
    EXPECT_EQ(opens, 1);
    Inside(*form).Controls().窗口1->on工具栏单击(2);
    EXPECT_EQ(saves, 1);
    SetPad({u"text"});
    // Items 3, 4 and 5 clear the pad, undo that and redo it, so the text goes, returns and goes
    // again.
    Inside(*form).Controls().窗口1->on工具栏单击(3);
    EXPECT_EQ(Line(1), u"");
    Inside(*form).Controls().窗口1->on工具栏单击(4);
    EXPECT_EQ(Line(1), u"text");
    Inside(*form).Controls().窗口1->on工具栏单击(5);
    EXPECT_EQ(Line(1), u"");
    Inside(*form).Controls().窗口1->on工具栏单击(6);
    Inside(*form).Controls().窗口1->on工具栏单击(10);
    Inside(*form).Controls().窗口1->on工具栏单击(11);
    EXPECT_EQ(popups, (std::vector<platform::forms::Menu *>{Inside(*form).Controls().编辑,
                                                            Inside(*form).Controls().设置m,
                                                            Inside(*form).Controls().帮助}));
    Inside(*form).Controls().窗口1->on工具栏单击(7);
    EXPECT_EQ(panels, 0);
    // Starting at 9 crosses a change of step: one up gives 10, the next 12, and one down from 12
    // gives 10 again.
    form->Settings.EditorFontSize = 9;
    Inside(*form).Controls().窗口1->on工具栏单击(8);
    EXPECT_EQ(form->Settings.EditorFontSize, 10);
    EXPECT_EQ(Inside(*form).Controls().Picture1->FontSize(), 10);
    Inside(*form).Controls().窗口1->on工具栏单击(8);
    EXPECT_EQ(form->Settings.EditorFontSize, 12);
    Inside(*form).Controls().窗口1->on工具栏单击(9);
    EXPECT_EQ(form->Settings.EditorFontSize, 10);
    // Other numbers do nothing.
    Inside(*form).Controls().窗口1->on工具栏单击(0);
    Inside(*form).Controls().窗口1->on工具栏单击(12);
    EXPECT_EQ(popups.size(), 3u);
    EXPECT_EQ(opens + saves, 2);
}

TEST_F(Form1InputTest, HelpTextReplacesThePadAsOneUndoableStep) {
    SetPad({u"1+1=2"});
    PlaceCursor(6, 1);
    Key(Qt::Key_F1);
    // The help lines are counted from 0 and the pad's lines from 1, hence the shift by one.
    for (std::size_t k = 0; k < app::kHelpLines.size(); ++k)
        EXPECT_EQ(Line(static_cast<int>(k) + 1), app::kHelpLines[k]);
    EXPECT_EQ(form->Settings.CursorLine, 1);
    EXPECT_EQ(form->Settings.CursorColumn, 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Line(1), u"1+1=2");
    // After a single undo the second help line has to be gone too, which shows that the whole text
    // went in as one step.
    EXPECT_EQ(Line(2), u"");
}

TEST_F(Form1InputTest, FontCommandKeepsThePadFontInTheRecordInWholePoints) {
    struct Case {
        double chosen;
        int stored;
        bool confirmed;
    };
    // Half points are rounded to the even number, so 10.5 is stored as 10 but 11.5 as 12. In the
    // last row the dialog reports a cancel and 16 is stored all the same, because the record
    // follows the font the pad has after the call.
    const Case cases[] = {{10.5, 10, true}, {11.5, 12, true}, {16, 16, false}};
    for (const Case &c : cases) {
        Inside(*form).Outside().AskFont = [&] {
            // The font goes straight onto the pad, which is where the command reads it from
            // afterwards. The return value only tells whether the dialog was confirmed.
            Inside(*form).Controls().Picture1->SetFontSize(c.chosen);
            Inside(*form).Controls().Picture1->SetFontItalic(true);
            return c.confirmed;
        };
        Inside(*form).Controls().Item(u"设置字体")->Choose();
        EXPECT_EQ(form->Settings.EditorFontSize, c.stored) << c.chosen;
        EXPECT_TRUE(form->Settings.EditorFontItalic);
        EXPECT_EQ(form->Settings.EditorFontName, Inside(*form).Controls().Picture1->FontName());
    }
}

TEST_F(Form1InputTest, PanelAndAboutCommandsOpenTheirWindowsOwnedByTheMainWindow) {
    // Finds a loaded window of the given type among the direct children of the main window, so a
    // hit also proves the ownership. The argument is never read; it only lets the compiler deduce
    // T, which is why null pointers are passed.
    const auto childOf = [&]<class T>(T *) -> T * {
        for (QObject *child : form->children())
            if (auto *window = dynamic_cast<T *>(child); window && window->Loaded())
                return window;
        return nullptr;
    };
    SetPad({u"1"});
    PlaceCursor(2, 1);
    form->Move(1500, 1200, 6150, 4100);
    const double mainLeft = form->Left();
    Inside(*form).Controls().Item(u"按(0)")->Choose();
    dialogs::Form3 *panel = childOf(static_cast<dialogs::Form3 *>(nullptr));
    ASSERT_NE(panel, nullptr) << "the toolbar's 键盘 opens the panel";
    EXPECT_TRUE(panel->Frame1()(0).Visible());
    EXPECT_NEAR(panel->Left(), mainLeft + 2000, 15);
    // The panel's Timer1 has to stop by itself before the buttons are pressed; the wait gives the
    // event loop time for that.
    ASSERT_TRUE(test_support::WaitFor([&] { return !panel->Timer1().Enabled(); }));
    // Setting Value to true presses the button. 5 and ＋ go in behind the 1 already in the pad,
    // where the cursor was placed at column 2.
    panel->Command1()(5).SetValue(true);
    panel->Command1()(12).SetValue(true);
    EXPECT_EQ(Line(1), u"15＋") << "the panel types through the pad's own key handling";

    Inside(*form).Controls().Item(u"配置")->Choose();
    // The second command must switch the page of the open panel and not create another one.
    EXPECT_EQ(childOf(static_cast<dialogs::Form3 *>(nullptr)), panel);
    EXPECT_TRUE(panel->Frame1()(3).Visible());
    // Goes back to page 0 first, as otherwise page 3 would still be visible and the F12 check
    // would pass without F12 doing anything.
    panel->选(0);
    Key(Qt::Key_F12);
    EXPECT_TRUE(panel->Frame1()(3).Visible()) << "F12 is 配置";
    // 保存 reaches the main window's record, file, name lists and check marks.
    form->Settings.CustomFunctions[0] = u"10";
    // The box is only ticked here; the record takes the value over when Command5 is pressed.
    panel->Check1()(0).SetValue(platform::forms::vbChecked);
    panel->Command5().SetValue(true);
    EXPECT_TRUE(form->Settings.ThousandsGroup);
    EXPECT_TRUE(Inside(*form).Controls().Item(u"设置千分")->Checked());
    EXPECT_TRUE(std::filesystem::exists(form->SettingsFile()));
    EXPECT_NE(Inside(*form).Tokens().FunctionNameList.find(u"SSA,"), std::u16string::npos);

    Inside(*form).Controls().Item(u"关于Vexilo")->Choose();
    dialogs::frmAbout *about = childOf(static_cast<dialogs::frmAbout *>(nullptr));
    ASSERT_NE(about, nullptr) << "关于Vexilo opens the about box";
    EXPECT_TRUE(about->isVisible());
    // A click on the frame's icon is a second way to the about box. It has to reuse the loaded
    // window, so the pointer must be the same.
    form->窗口1().on图标单击();
    EXPECT_EQ(childOf(static_cast<dialogs::frmAbout *>(nullptr)), about)
        << "the caption icon shows the same box";
}

} // namespace
} // namespace form1_input_test
