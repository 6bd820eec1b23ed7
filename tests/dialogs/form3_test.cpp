// The panel with a fake main window: opening and placing it, the page switch and its focus rule,
// what the keypad, the function keys and the units page type, the hover hints and the height
// rule, the settings page's set-up, sliders, pairs and 保存, the question on closing, and the
// user-function page.
#include "dialogs/form3.h"

#include "dialogs/about_box.h"

#include "app/model/settings_record.h"
#include "dialogs/panel_tables.h"
#include "frame/skin_frame.h"
#include "platform/forms/app.h"
#include "platform/sound/sound.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "runtime/codepage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/wait.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace forms = platform::forms;
namespace user = platform::user;
using dialogs::Form3;

// The main window as the panel sees it: a plain form, a record, a program folder of its own, and
// a log of what the panel asked of it.
class FakeHost : public dialogs::PanelHost {
  public:
    // Places the main window so the opening test can expect the panel 2000 twips further right and
    // down, at 5000 and 3500. Entry 0 of CustomFunctions is the number of functions as text. Each
    // function entry is a three-letter name, its formula, a bar and its description, so
    // "Cyc2*pi*a|…" is Cyc with the formula 2*pi*a. The user-function test relies on exactly these
    // two.
    FakeHost() {
        main.Move(3000, 1500, 6150, 4100);
        main.Show();
        // AddSound needs this folder to exist already, since QFile creates a file but no missing
        // directory.
        QDir(folder.path()).mkdir(QStringLiteral("声音"));
        record.CustomFunctions[0] = u"2";
        record.CustomFunctions[1] = u"Ssaa*b/2|计算三角形面积，Ssa(底,高)";
        record.CustomFunctions[2] = u"Cyc2*pi*a|计算圆周长，Cyc(半径)";
        record.DecimalPlaces = 24;
        record.KeySound = u"键音01.WAV";
        record.EditorTransparency = 50;
    }
    forms::Form &MainWindow() override { return main; }
    app::SettingsRecord &Settings() override { return record; }
    // QTemporaryDir gives its path without a closing separator, so one is appended. The settings
    // file therefore lands in this host's own folder and goes away with it.
    std::filesystem::path SettingsFile() const override {
        return app::SettingsFilePath(folder.path().toStdString() + "/");
    }
    // Logs the code and leaves KeyAscii unchanged. Double-byte characters arrive as one negative
    // number, not as two codes.
    void Picture1_KeyPress(std::int16_t &KeyAscii) override { typed.push_back(KeyAscii); }
    void 菜单设置() override { calls.push_back("菜单设置"); }
    void 显示() override { calls.push_back("显示"); }
    // Logs the value the record holds at the moment of the call, so a record updated too late
    // would show the old number in the log.
    void ApplyWindowTransparency() override {
        calls.push_back("ApplyWindowTransparency " + std::to_string(record.WindowTransparency));
    }
    void RebuildFunctionNames() override { calls.push_back("RebuildFunctionNames"); }
    void ChooseEditorFont() override { calls.push_back("ChooseEditorFont"); }
    // Counted apart from calls, so that a test comparing the whole call list, such as the one for
    // 保存, meets no focus entries in it.
    void SetFocus() override { ++focused; }

    // Makes an empty file, which is enough for the sound list but not for playing. The ASSERT
    // leaves only this helper, so a test goes on after a failure here.
    void AddSound(const char *name) {
        QFile f(folder.path() + "/声音/" + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The codes typed, as text.
    std::u16string TypedText() const {
        std::u16string text;
        // Each code converts on its own because a double-byte character is already whole in one
        // value: -23637 is 0xA3AB and gives ＋.
        for (std::int16_t code : typed)
            text += runtime::FromAnsiCode(code);
        return text;
    }
    // Compares whole entries, so a call logged with a number must be asked for with that number.
    int Count(const std::string &call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    QTemporaryDir folder;
    forms::Form main;
    app::SettingsRecord record;
    std::vector<std::int16_t> typed;
    std::vector<std::string> calls;
    int focused = 0;
};

// Every test gets a new host and a message box handler that records the box and replies at once,
// so no test stops at a modal window.
class Form3Test : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handler reads answer when a box comes up, not now, so a test may change the reply
        // after the panel is open. The handler it replaces is kept for TearDown.
        previousBox = user::SetMessageBoxHandler([this](const user::MessageBoxCall &call) {
            boxes.push_back(call);
            return answer;
        });
        host = std::make_unique<FakeHost>();
    }
    void TearDown() override {
        // The host goes first, while the recording handler is still installed, so a question
        // raised as its windows close cannot bring up a real box.
        host.reset();
        user::SetMessageBoxHandler(std::move(previousBox));
    }
    // Opens the panel on a page and waits for its set-up.
    Form3 &Open(int page) {
        // Also serves when a panel is already open, as ShowPanel then only switches the page. The
        // set-up runs from Timer1, so the controls hold their values only once that timer is off;
        // a test that touched them earlier would race with the set-up.
        dialogs::ShowPanel(*host, page);
        Form3 *panel = Form3::OpenPanel(*host);
        EXPECT_NE(panel, nullptr);
        EXPECT_TRUE(test_support::WaitFor([&] { return !panel->Timer1().Enabled(); }));
        return *panel;
    }
    // Calls the control's mouse handler directly with a position relative to its own corner.
    // Negative values or values beyond its size stand for a pointer outside it, which a control
    // receives while it holds the capture. Button 0 means that no button is down.
    static void Move(forms::Control &control, float x, float y, std::int16_t button = 0) {
        std::int16_t shift = 0;
        control.MouseMove(button, shift, x, y);
    }
    // Setting a command button's value to true runs its click handler.
    static void Click(forms::CommandButton &button) { button.SetValue(true); }
    // Gives the index of the visible page, or -1 if none is visible. A second visible page fails
    // the test, and the last one found is returned.
    static int VisiblePage(Form3 &panel) {
        int shown = -1;
        for (forms::Frame *page : panel.Frame1().Items())
            if (page->Visible()) {
                EXPECT_EQ(shown, -1) << "one page at a time";
                shown = page->Index();
            }
        return shown;
    }
    // Closes the panel as its frame's close button does, and waits until it is gone.
    void Close(Form3 &panel) {
        // The guard turns null when the panel object is destroyed, which tells a panel that is
        // really gone from one that is merely hidden. The reference passed in must not be used
        // afterwards.
        QPointer<Form3> guard(&panel);
        panel.Unload();
        EXPECT_TRUE(test_support::WaitFor([&] {
            // Qt holds back deferred deletions until control returns to an outer event loop, which
            // does not happen inside a test body. Without sending them here the wait could run out
            // with the panel still alive.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return guard.isNull();
        }));
    }

    user::MessageBoxHandler previousBox;
    std::vector<user::MessageBoxCall> boxes;
    // No is the reply unless a test says otherwise, so a panel closed with unsaved changes leaves
    // the record as it was.
    int answer = user::IDNO;
    std::unique_ptr<FakeHost> host;
};

// ---- opening, pages, focus -------------------------------------------------------------------

TEST_F(Form3Test, OpensBesideTheMainWindowAndSwitchesPageWhenOpenedAgain) {
    Form3 &panel = Open(dialogs::kKeypadPage);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.parentWidget(), &host->main) << "owned by the main window";
    EXPECT_EQ(panel.Caption(), u"输入");
    // The tolerance of 15 twips is one pixel at 96 dots per inch, since positions given in twips
    // are rounded to whole pixels.
    EXPECT_NEAR(panel.Left(), host->main.Left() + 2000, 15);
    EXPECT_NEAR(panel.Top(), host->main.Top() + 2000, 15);
    EXPECT_NEAR(panel.Width(), 3210, 15);
    // The topmost bit is tested by itself because the extended style may carry other bits too.
    EXPECT_NE(user::GetWindowLongA(panel.hWnd(), user::GWL_EXSTYLE) & user::WS_EX_TOPMOST, 0);
    EXPECT_EQ(VisiblePage(panel), 0);
    EXPECT_TRUE(panel.Option1()(0).Value());
    EXPECT_EQ(panel.Frame1()(0).Left(), 4);
    EXPECT_EQ(panel.Frame1()(0).Top(), 50);
    EXPECT_GE(host->focused, 1) << "the page switch gives the main window the focus";

    // Each entry differs from the page shown before it, so every round is a real switch. The row
    // ends on page 1, which makes the click on button 2 below a change as well.
    for (int page : {2, 3, 4, 1}) {
        // Focus is compared with the count before each switch, because a switch may ask for it
        // more than once.
        const int focusedBefore = host->focused;
        dialogs::ShowPanel(*host, page);
        EXPECT_EQ(Form3::OpenPanel(*host), &panel) << "the open panel only switches its page";
        EXPECT_EQ(VisiblePage(panel), page);
        EXPECT_TRUE(panel.Option1()(page).Value());
        EXPECT_EQ(panel.Frame1()(page).Top(), 50);
        EXPECT_GT(host->focused, focusedBefore);
    }
    // A page button's click switches too.
    panel.Option1()(2).SetValue(true);
    EXPECT_EQ(VisiblePage(panel), 2);

    Close(panel);
    EXPECT_EQ(Form3::OpenPanel(*host), nullptr) << "closing unloads the panel";
    Form3 &again = Open(dialogs::kUnitsPage);
    EXPECT_EQ(VisiblePage(again), 2) << "the next opening builds it afresh";
}

TEST_F(Form3Test, CaptionIconOpensTheAboutBoxOwnedByThePanel) {
    Form3 &panel = Open(0);
    // Runs the title bar's icon handler directly. Finding the box among the panel's own children
    // is what proves the ownership.
    panel.窗口1().on图标单击();
    dialogs::frmAbout *about = nullptr;
    for (QObject *child : panel.children())
        if (auto *box = dynamic_cast<dialogs::frmAbout *>(child))
            about = box;
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
}

TEST_F(Form3Test, ClosingTheMainWindowClosesThePanel) {
    Form3 &panel = Open(3);
    QPointer<Form3> guard(&panel);
    host->main.Hide(); // hidden to the tray: the panel stays
    // Nothing is expected to happen here, so there is no condition to wait for; the fixed pause
    // gives a wrongly closing panel the time to do so.
    test_support::PumpFor(50);
    EXPECT_FALSE(guard.isNull());
    host->main.Show();
    // Ticking box 2 creates the unsaved change that makes closing ask. With Yes as the answer the
    // tick has to reach RepeatResult, although it was the main window that was closed.
    panel.Check1()(2).SetValue(forms::vbChecked);
    answer = user::IDYES;
    host->main.Unload();
    EXPECT_TRUE(test_support::WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return guard.isNull();
    })) << "the panel unloads with the main window";
    ASSERT_EQ(boxes.size(), 1u) << "asking about the unsaved setting";
    EXPECT_TRUE(host->record.RepeatResult);
}

TEST_F(Form3Test, PageButtonsOnScreenOrder) {
    Form3 &panel = Open(0);
    // Holds button indices by position from the left. Button 4 stands third, between 1 and 2, so
    // index order and screen order differ.
    const int onScreen[] = {0, 1, 4, 2, 3};
    for (int k = 1; k < 5; ++k)
        EXPECT_GT(panel.Option1()(onScreen[k]).Left(), panel.Option1()(onScreen[k - 1]).Left());
    EXPECT_EQ(panel.Option1()(4).Caption(), u"函数");
    EXPECT_EQ(panel.Option1()(0).Width(), 35);
    EXPECT_EQ(panel.Option1()(0).Height(), 21);
    EXPECT_EQ(panel.Option1()(0).Top(), 30);
}

// ---- typing ----------------------------------------------------------------------------------

TEST_F(Form3Test, KeypadAndFunctionKeysTypeIntoThePad) {
    Form3 &panel = Open(0);
    // Click reaches the pad through Picture1_KeyPress, one call for each character. The plus key
    // sends 0xA3AB, which as a signed 16-bit number is 41899 - 65536 = -23637.
    for (int index : {1, 12, 2, 19})
        Click(panel.Command1()(index));
    EXPECT_EQ(host->typed, (std::vector<std::int16_t>{'1', -23637, '2', 13}))
        << "1, the full-width plus as its code page value, 2 and Enter";
    host->typed.clear();
    for (int index : {10, 13, 14, 15, 18})
        Click(panel.Command1()(index));
    // Minus, times and divide arrive full-width or as signs, but the power key sends a plain ^
    // although its caption, checked further down, is the full-width ＾.
    EXPECT_EQ(host->TypedText(), u"\b－×÷^");

    host->typed.clear();
    // Keys 0, 11 and 12 are Sin, pi and e. Their letters run together because nothing is typed
    // between two keys.
    for (int index : {0, 11, 12})
        Click(panel.Command2()(index));
    EXPECT_EQ(host->TypedText(), u"Sinpie") << "letter by letter, in the keys' case";
    EXPECT_EQ(panel.Command1()(18).Caption(), u"＾");
    EXPECT_EQ(panel.Command2()(22).Caption(), u"Byt");
}

TEST_F(Form3Test, UnitsListAndItsDoubleClick) {
    Form3 &panel = Open(2);
    ASSERT_EQ(panel.List1().ListCount(), 109);
    EXPECT_EQ(panel.List1().List(0), u"一、法定计量单位表");
    EXPECT_EQ(panel.List1().List(108), u"　　　　　＝４．５４６市升");
    // At this point ListIndex has not been set, so the handler has to cope with having no line to
    // read.
    panel.List1().DblClick();
    EXPECT_TRUE(host->typed.empty()) << "no line selected: nothing typed";
    const struct {
        int line;
        std::u16string typed;
    } cases[] = {{73, u"0.621"}, {77, u"10.5"}, {97, u"160"}, {1, u""}};
    for (const auto &c : cases) {
        host->typed.clear();
        // The cases count lines from 1 and the list from 0.
        panel.List1().SetListIndex(c.line - 1);
        panel.List1().DblClick();
        EXPECT_EQ(host->TypedText(), c.typed) << "line " << c.line;
    }
}

// ---- hints -----------------------------------------------------------------------------------

TEST_F(Form3Test, HoverHintsCaptureAndHeight) {
    Form3 &panel = Open(1);
    forms::Label &hint = panel.Label1();
    const int tppY = forms::Screen::TwipsPerPixelY();
    // Reads the label afresh at each call, so it always gives the height due for the hint shown at
    // that moment. With 15 twips to the pixel, a top of 226 and a height of 48 give 274 * 15 + 150
    // = 4260.
    const auto heightRule = [&] { return (hint.Top() + hint.Height()) * tppY + 150; };
    // The page's top of 50, its height of 171 and a gap of 5 put the label at 226.
    EXPECT_EQ(hint.Top(), 50 + 171 + 5) << "under the visible page";

    forms::CommandButton &atn = panel.Command2()(5); // four lines of hint
    Move(atn, 5, 5);
    EXPECT_EQ(hint.Caption(), dialogs::FunctionKeyHint(5));
    // The tag is the group digit followed by the index: 2 for the function keys, then key 5. It
    // tells which control's hint is on show.
    EXPECT_EQ(hint.Tag(), u"25");
    EXPECT_EQ(user::GetCapture(), atn.hWnd()) << "the key holds the capture";
    EXPECT_NEAR(panel.Height(), heightRule(), 1);
    const double tall = panel.Height();
    EXPECT_GT(hint.Height(), 40) << "the long hint wraps at 200 pixels";

    // The capture taken on the first move is what lets a key learn that the pointer has left it;
    // without it this move would go to whatever lies beneath.
    Move(atn, 40, 5); // right of the key: it lets go and clears the hint
    EXPECT_EQ(user::GetCapture(), user::HWND{});
    EXPECT_EQ(hint.Caption(), u"");
    EXPECT_EQ(hint.Tag(), u"");
    // The height follows when a hint is shown, not when one is cleared, so the panel does not jump
    // while the pointer crosses the gap between two keys.
    EXPECT_EQ(panel.Height(), tall) << "clearing keeps the label's height";

    forms::CommandButton &e = panel.Command2()(12);
    Move(e, 3, 3);
    EXPECT_EQ(hint.Tag(), u"212");
    EXPECT_LT(panel.Height(), tall) << "a shorter hint shrinks the panel";
    EXPECT_NEAR(panel.Height(), heightRule(), 1);
    // A move with a button down is ignored altogether, even one outside the key, so tag and hint
    // last through a drag. The same position without a button clears them.
    Move(e, 4, 4, 1); // with a button down nothing is laid out
    EXPECT_EQ(hint.Tag(), u"212");
    Move(e, -1, 4, 1);
    EXPECT_EQ(hint.Tag(), u"212");
    Move(e, -1, 4);
    EXPECT_EQ(hint.Tag(), u"");

    // A page button sets its hint whatever the position and keeps it after the pointer left.
    Move(panel.Option1()(3), 100, 100);
    // The point (100, 100) is far outside a button of 35 by 21 pixels, yet the hint appears, so
    // these buttons do no check on the position. Tag 13 is group 1 with page 3.
    EXPECT_EQ(hint.Caption(), u"打开设置页面");
    EXPECT_EQ(hint.Tag(), u"13");
    EXPECT_EQ(user::GetCapture(), user::HWND{}) << "no capture for the page buttons";

    // The settings page is taller: the hint goes under it.
    panel.选(3);
    // This page is 223 high where the function page is 171, so the label moves from 226 down to
    // 278.
    EXPECT_EQ(hint.Top(), 50 + 223 + 5);
    EXPECT_EQ(hint.Tag(), u"0") << "选 lays out with the key 0";
    Move(panel.Check1()(6), 2, 2);
    // Group 3 is the settings page's boxes, followed by box 6.
    EXPECT_EQ(hint.Tag(), u"36");
    EXPECT_EQ(hint.Caption(),
              u"没在Vexilo计算器上时，计算器自动隐藏了，只要鼠标移动到屏幕边缘，计算器就分自动出现。");
    Move(panel.Check1()(6), 2, 30);
    // The capture is state outside this panel, so the test lets go of it before ending.
    user::ReleaseCapture();
}

// ---- settings page ---------------------------------------------------------------------------

TEST_F(Form3Test, SetUpShowsTheRecord) {
    // The files are made out of name order, in mixed case and with one stranger among them. The
    // list below has to be in name order and upper case, and must leave other.wav out.
    host->AddSound("键音02.wav");
    host->AddSound("键音01.WAV");
    host->AddSound("other.wav");
    // Both flags of both pairs are set, a state the boxes themselves cannot show because ticking
    // one clears its partner.
    host->record.ThousandsGroup = host->record.TenThousandsGroup = true;
    host->record.AutoHide = host->record.AutoTransparent = true;
    host->record.InputReplace = true;
    host->record.DecimalPlaces = 150;
    host->record.EditorTransparency = 0;
    host->record.WindowTransparency = 90;
    Form3 &panel = Open(3);
    // Boxes 1, 4 and 6 stay ticked: the later ticked of each pair, and 输入替换, which has no partner.
    const int ticks[] = {0, 1, 0, 0, 1, 0, 1, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(panel.Check1()(i).Value(), ticks[i])
            << "box " << i << ": 万分割 and 自动隐藏 win their pairs";
    EXPECT_FALSE(panel.Command5().Enabled()) << "the set-up leaves nothing to save";
    EXPECT_EQ(panel.HScroll1().Value(), 150);
    EXPECT_EQ(panel.Label2().Caption(), u"计算结果的小数点后显示：150位");
    ASSERT_EQ(panel.Combo1().ListCount(), 3);
    EXPECT_EQ(panel.Combo1().List(0), u"没声");
    EXPECT_EQ(panel.Combo1().List(1), u"键音01.WAV");
    EXPECT_EQ(panel.Combo1().List(2), u"键音02.WAV") << "upper-cased";
    EXPECT_EQ(panel.Combo1().Text(), u"键音01.WAV");
    EXPECT_EQ(panel.HScroll2().Value(), 80) << "an editor transparency of 0 shows as 80";
    // Transparencies out of range are corrected in the record as well as on the slider, here 0 to
    // 80 and 90 to 0. The flags of the pairs are treated differently: the record keeps both until
    // 保存.
    EXPECT_EQ(host->record.EditorTransparency, 80);
    EXPECT_EQ(panel.Label3().Caption(), u"编辑区透明:80");
    EXPECT_EQ(panel.HScroll3().Value(), 0);
    EXPECT_EQ(host->record.WindowTransparency, 0);
    EXPECT_EQ(panel.Label5().Caption(), u"整体透明:0");
    EXPECT_TRUE(host->record.ThousandsGroup) << "the set-up changes no flag of the record";
}

TEST_F(Form3Test, UnlistedKeySoundAndOutOfRangeDecimals) {
    // Neither value can be shown: the sound is not in the folder and 300 is beyond the slider's
    // range. The panel still has to open, with no sound selected and the slider left at 8.
    host->record.KeySound = u"键音09.WAV";
    host->record.DecimalPlaces = 300;
    Form3 &panel = Open(3);
    EXPECT_EQ(panel.Combo1().ListCount(), 1) << "an empty sound folder: 没声 alone";
    EXPECT_EQ(panel.Combo1().ListIndex(), -1);
    EXPECT_EQ(panel.HScroll1().Value(), 8) << "the slider refuses 300 and keeps its place";
}

// Records the file name of every sound started.
class RecordingSink : public platform::sound::SoundSink {
  public:
    // Reporting a usable device lets playback get as far as start, whether or not the machine has
    // one.
    bool available() override { return true; }
    void stop() override {}
    // Keeps the bare file name, because the temporary folder in front of it differs from run to
    // run.
    void start(const platform::sound::WavData &, const std::string &utf8Path) override {
        played.push_back(std::filesystem::path(utf8Path).filename().string());
    }
    void waitUntilDone() override {}
    std::vector<std::string> played;
};

TEST_F(Form3Test, PickingAKeySoundPlaysIt) {
    // Real recordings are copied, since the empty files of AddSound hold no wave data to hand to
    // the sink.
    const std::filesystem::path sounds = std::filesystem::path(VEXILO_SOURCE_DIR) / "assets/run/声音";
    for (const char *name : {"键音01.WAV", "键音02.WAV"})
        std::filesystem::copy_file(sounds / name, host->SettingsFile().parent_path() / "声音" / name);
    auto sink = std::make_shared<RecordingSink>();
    // The sink is shared by the whole process, so the former one is kept and put back at the end.
    // It is replaced before the panel opens so that a sound started during the set-up would be
    // caught too.
    auto previous = platform::sound::SetSink(sink);
    Form3 &panel = Open(3);
    EXPECT_EQ(panel.Combo1().Text(), u"键音01.WAV");
    EXPECT_TRUE(sink->played.empty()) << "the set-up's selection of the stored sound plays nothing";
    panel.Combo1().SetListIndex(2);
    EXPECT_EQ(sink->played, std::vector<std::string>{"键音02.WAV"});
    EXPECT_TRUE(panel.Command5().Enabled());
    // Entry 0 stands for silence, so the count of started sounds stays at one.
    panel.Combo1().SetListIndex(0); // 没声 names no file
    EXPECT_EQ(sink->played.size(), 1u);
    EXPECT_EQ(host->record.KeySound, u"键音01.WAV") << "the record waits for 保存";
    platform::sound::SetSink(previous);
}

TEST_F(Form3Test, PairsSlidersAndFont) {
    Form3 &panel = Open(3);
    forms::CheckBox &thousands = panel.Check1()(0);
    forms::CheckBox &tenThousands = panel.Check1()(1);
    tenThousands.SetValue(forms::vbChecked);
    EXPECT_TRUE(panel.Command5().Enabled());
    thousands.SetValue(forms::vbChecked);
    EXPECT_EQ(tenThousands.Value(), forms::vbUnchecked);
    thousands.SetValue(forms::vbUnchecked);
    EXPECT_EQ(tenThousands.Value(), forms::vbUnchecked) << "unticking never ticks the other";
    // The second pair is tried from its other end: 7 is ticked first and then cleared by 6.
    panel.Check1()(7).SetValue(forms::vbChecked);
    panel.Check1()(6).SetValue(forms::vbChecked);
    EXPECT_EQ(panel.Check1()(7).Value(), forms::vbUnchecked);
    EXPECT_FALSE(host->record.AutoHide) << "boxes reach the record only through 保存";

    // Switched off by hand after the ticks above, so that the later check can show whether the
    // sliders or the font button turn it on again.
    panel.Command5().SetEnabled(false);
    // Emptied so that the count of 显示 covers the slider move alone.
    host->calls.clear();
    panel.HScroll2().SetValue(30);
    EXPECT_EQ(host->record.EditorTransparency, 30);
    EXPECT_EQ(panel.Label3().Caption(), u"编辑区透明:30");
    EXPECT_EQ(host->Count("显示"), 1) << "the pad is redrawn at once";
    panel.HScroll3().SetValue(40);
    EXPECT_EQ(host->record.WindowTransparency, 40);
    EXPECT_EQ(panel.Label5().Caption(), u"整体透明:40");
    panel.HScroll3().SetValue(0);
    // Takes the last two entries in order. Zero needs its own check because it has to be passed on
    // like other values, otherwise the window would stay at 40.
    EXPECT_EQ(std::vector<std::string>(host->calls.end() - 2, host->calls.end()),
              (std::vector<std::string>{"ApplyWindowTransparency 40", "ApplyWindowTransparency 0"}))
        << "the main window takes each value at once, 0 as well";
    panel.Command3().SetValue(true);
    EXPECT_EQ(host->Count("ChooseEditorFont"), 1);
    EXPECT_FALSE(panel.Command5().Enabled()) << "sliders and font leave 保存 alone";

    // Unlike the two transparency sliders, this one changes something that waits for 保存, so it
    // enables the button.
    panel.HScroll1().SetValue(3);
    EXPECT_EQ(panel.Label2().Caption(), u"计算结果的小数点后显示：3位");
    EXPECT_TRUE(panel.Command5().Enabled());
}

TEST_F(Form3Test, SaveWritesTheRecordAndTheFile) {
    host->AddSound("键音02.WAV");
    Form3 &panel = Open(3);
    panel.Check1()(0).SetValue(forms::vbChecked);
    panel.Check1()(3).SetValue(forms::vbUnchecked);
    // Boxes 0 and 7 belong to different pairs, so both ticks survive.
    panel.Check1()(7).SetValue(forms::vbChecked);
    // The folder holds one sound, so entry 1 is 键音02.WAV, after 没声.
    panel.Combo1().SetListIndex(1);
    panel.HScroll1().SetValue(6);
    // Drops what opening and editing logged, so that the exact comparison below sees only the
    // calls made by saving.
    host->calls.clear();
    Click(panel.Command5());
    EXPECT_TRUE(host->record.ThousandsGroup);
    EXPECT_FALSE(host->record.KeepTextOnExit);
    EXPECT_TRUE(host->record.AutoTransparent);
    EXPECT_EQ(host->record.KeySound, u"键音02.WAV");
    EXPECT_EQ(host->record.DecimalPlaces, 6);
    EXPECT_FALSE(panel.Command5().Enabled());
    EXPECT_EQ(host->calls, (std::vector<std::string>{"RebuildFunctionNames", "菜单设置"}))
        << "the name lists, then the check marks; no redraw";
    // Read in binary so that no line ending is translated before decoding. Comparing whole records
    // also covers fields the page does not show.
    std::ifstream in(host->SettingsFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(app::DecodeSettings(bytes), host->record) << "the whole record is in the file";
    Close(panel);
    EXPECT_TRUE(boxes.empty()) << "nothing unsaved: no question";
}

TEST_F(Form3Test, ASettingsFileThatCannotBeWrittenIsSaidSo) {
    // A directory under the file's name makes the write fail whatever rights the test runs with,
    // which a read-only file would not ensure.
    std::filesystem::create_directory(host->SettingsFile()); // a folder where the file should be
    Form3 &panel = Open(3);
    panel.Check1()(2).SetValue(forms::vbChecked);
    Click(panel.Command5());
    ASSERT_EQ(boxes.size(), 1u);
    // Only the opening words are looked for, because the temporary path is different each time.
    EXPECT_NE(boxes[0].text.find(u"无法保存设置文件："), std::u16string::npos);
    EXPECT_TRUE(host->record.RepeatResult) << "the record keeps the setting for the next write";
    // A failed write still counts as saved for the panel, so closing it must not raise a second
    // box.
    Close(panel);
    EXPECT_EQ(boxes.size(), 1u) << "nothing left to ask about";
}

TEST_F(Form3Test, ClosingWithUnsavedChangesAsks) {
    for (int reply : {user::IDNO, user::IDYES}) {
        answer = reply;
        boxes.clear();
        // Resets the record so that ticking box 2 is a change in both rounds, whatever the round
        // before left behind.
        host->record.RepeatResult = false;
        Form3 &panel = Open(3);
        panel.Check1()(2).SetValue(forms::vbChecked);
        Close(panel);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"设置已修改，是否要保存设置？");
        EXPECT_EQ(boxes[0].flags, user::MB_YESNO | user::MB_ICONQUESTION);
        EXPECT_EQ(host->record.RepeatResult, reply == user::IDYES) << "Yes saves, No drops the change";
    }
    // A slider alone leaves nothing to save.
    boxes.clear();
    Form3 &panel = Open(3);
    panel.HScroll2().SetValue(20);
    Close(panel);
    EXPECT_TRUE(boxes.empty());
}

// ---- user functions --------------------------------------------------------------------------

TEST_F(Form3Test, UserFunctionPageEditsTheWorkingCopyUntilSaved) {
    // The steps below build on each other: the selection, the list lines and the working copy left
    // by one are the starting point of the next.
    Form3 &panel = Open(4);
    std::vector<std::u16string> answers = {u"Abc"};
    std::vector<std::pair<std::u16string, bool>> told;
    // Stands in for the modal input dialog and hands out the prepared answers one by one. Once
    // they run out it returns an empty text, which is also what the real dialog gives when
    // cancelled.
    panel.EditorDialogs.Ask = [&](std::u16string_view, std::u16string_view title, std::u16string_view) {
        EXPECT_EQ(title, u"输入名称");
        std::u16string a = answers.empty() ? std::u16string() : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return a;
    };
    // Collects the messages together with their critical flag instead of showing a box.
    panel.EditorDialogs.Tell = [&](const std::u16string &text, bool critical) {
        told.emplace_back(text, critical);
    };
    ASSERT_EQ(panel.List2().ListCount(), 2);
    EXPECT_FALSE(panel.Text1()(1).Enabled());
    EXPECT_FALSE(panel.Command7().Enabled()) << "更名 starts disabled";

    // Setting the index counts as a click, which splits the entry: the first three letters are the
    // name, the rest up to the bar is the formula, and the description follows.
    panel.List2().SetListIndex(1); // a click on Cyc
    EXPECT_EQ(panel.Text1()(1).Text(), u"2*pi*a");
    EXPECT_EQ(panel.Text1()(2).Text(), u"计算圆周长，Cyc(半径)");
    EXPECT_TRUE(panel.Text1()(1).Enabled());
    EXPECT_TRUE(panel.Command7().Enabled());
    EXPECT_FALSE(panel.Command5().Enabled()) << "selecting changes nothing";

    Click(panel.Command6()); // 新增
    ASSERT_EQ(panel.List2().ListCount(), 3);
    EXPECT_EQ(panel.List2().List(2), u"Abc");
    EXPECT_EQ(panel.List2().ListIndex(), 2);
    EXPECT_EQ(panel.Text1()(1).Text(), u"");
    // Each change of text goes straight into the working entry: Abc, a+1, a bar and 加一 give
    // "Abca+1|加一". The count in entry 0 rises from 2 to 3 as text.
    panel.Text1()(1).SetText(u"a+1");
    panel.Text1()(2).SetText(u"加一");
    EXPECT_EQ(panel.FunctionEditor().Working()[3], u"Abca+1|加一");
    EXPECT_EQ(panel.FunctionEditor().Working()[0], u"3");
    EXPECT_TRUE(panel.Command5().Enabled());
    EXPECT_EQ(host->record.CustomFunctions[3], u"") << "the record waits for 保存";

    // The new name is meant for Abc, the line selected now. It clashes with Cyc because the
    // comparison ignores case, so nothing is renamed.
    answers = {u"cyc"};
    Click(panel.Command7()); // 更名 to another's name in another case
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, u"“cyc ”已存在,请用其它名字");
    EXPECT_FALSE(told[0].second);
    // The refused renaming moves the selection from Abc to Cyc, and the double-click and the
    // deletion that follow act on Cyc for that reason.
    EXPECT_EQ(panel.List2().ListIndex(), 1) << "the other line is selected";

    host->typed.clear();
    panel.List2().DblClick();
    EXPECT_EQ(host->TypedText(), u"Cyc") << "a double-click types the name";

    // Deleting closes the gap: Abc moves from entry 3 to entry 2 of the table, and with no line
    // selected the editing controls are disabled.
    Click(panel.Command8()); // 删除 Cyc
    EXPECT_EQ(panel.List2().ListCount(), 2);
    EXPECT_EQ(panel.List2().List(1), u"Abc");
    EXPECT_FALSE(panel.Text1()(1).Enabled());
    EXPECT_EQ(panel.Text1()(1).Text(), u"2*pi*a") << "the deleted function's texts stay, disabled";
    EXPECT_FALSE(panel.Command8().Enabled());

    // The working copy outlives the change of page, so saving from the settings page stores the
    // edits made on this one.
    panel.选(3);
    Click(panel.Command5());
    EXPECT_EQ(host->record.CustomFunctions[0], u"2");
    EXPECT_EQ(host->record.CustomFunctions[2], u"Abca+1|加一");
    // Entry 3 held Abc before the deletion and has to be blank in the record, not a leftover copy.
    EXPECT_EQ(host->record.CustomFunctions[3], u"");
}

} // namespace
