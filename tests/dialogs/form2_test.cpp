// The parameter window: its text rules, the Tag texts in and out, its keys, its frame and its
// modal use through AskArguments.
#include "dialogs/form2.h"

#include "frame/skin_frame.h"
#include "platform/forms/app.h"
#include "platform/user/user.h"
#include "support/when.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

namespace forms = platform::forms;
using dialogs::Form2;

std::u16string U(const QString &s) {
    return s.toStdU16String();
}

// The editor inside the window's text box.
QPlainTextEdit *Editor(Form2 &w) {
    return qobject_cast<QPlainTextEdit *>(w.Text1()->EditPart());
}

// ---- the text rules ------------------------------------------------------------------------

TEST(Form2Text, TitleFromTag) {
    // The tag is a function name, a comma and a parameter count. Counts 1 and 3 are given as exact
    // numbers, while 12 and the larger ones here are upper limits of a range that starts at 2.
    struct Case {
        std::u16string tag, title;
    } cases[] = {
        {u"SIN,1", u"“SIN”需要 1 个参数"},
        {u"WDA,3", u"“WDA”需要 3 个参数"},
        {u"PJS,10000", u"“PJS”需要 2 至 10000 个参数"},
        {u"MXS,1000", u"“MXS”需要 2 至 1000 个参数"},
        {u"ABC,12", u"“ABC”需要 2 至 12 个参数"}, // a user function with 12 parameters
    };
    for (const Case &c : cases)
        EXPECT_EQ(dialogs::ParameterTitle(c.tag), c.title);
}

TEST(Form2Text, ArgumentLinesFromTag) {
    // Brackets are dropped wherever they stand, balanced or not, and a comma becomes CR LF. An
    // empty argument is kept as a blank line here, although confirming would drop it: (1,,2) opens
    // as three lines and would go back as (1,2).
    struct Case {
        std::u16string tag, lines;
    } cases[] = {
        {u"", u""},
        {u"(3,4)", u"3\r\n4"},
        {u"(-30)", u"-30"},
        {u"((1,2),3", u"1\r\n2\r\n3"},
        {u"(1,,2)", u"1\r\n\r\n2"},
        {u"(1.5,'2)", u"1.5\r\n'2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dialogs::ArgumentLinesFromTag(c.tag), c.lines);
}

TEST(Form2Text, CountAndConfirm) {
    struct Case {
        std::u16string text;
        int count;
        std::u16string tag;
    } cases[] = {
        {u"", 0, u"()"},
        {u"3\r\n4", 2, u"(3,4)"},
        {u"3\r\n4\r\n", 2, u"(3,4)"},
        {u"3\r\n\r\n4", 2, u"(3,4)"}, // blank lines dropped
        {u"\r\n\r\n", 0, u"()"},
        {u" \r\n5", 2, u"( ,5)"},       // a line of spaces is not empty: taken as it is
        {u"1\n2\r\n3", 2, u"(1\n2,3)"}, // only CR LF ends a line
        {u"7", 1, u"(7)"},
    };
    // Count and tag are checked on the same text because they must agree: the number shown to the
    // user is the number of arguments that confirming would write.
    for (const Case &c : cases) {
        EXPECT_EQ(dialogs::CountArguments(c.text), c.count);
        EXPECT_EQ(dialogs::ConfirmedTag(c.text), c.tag);
    }
    EXPECT_EQ(dialogs::CountCaption(0), u"现有 0 个参数");
    EXPECT_EQ(dialogs::CountCaption(12), u"现有 12 个参数");
}

TEST(Form2Text, LoneEnterConfirms) {
    // The text and caret are those before the Enter takes effect. It confirms when the text has at
    // least 4 characters, the caret is at its end and the last line is empty. CR and LF count as
    // two, so 12 and a line end make 4; two bare line ends also reach 4 and confirm without an
    // argument.
    struct Case {
        std::u16string text;
        std::size_t caret;
        bool confirms;
    } cases[] = {
        {u"12\r\n", 4, true},   {u"5\r\n", 3, false}, // only 3 characters long
        {u"12\r\n", 3, false},                        // caret not at the end
        {u"12\r\n3", 5, false},                       // last line not empty
        {u"\r\n\r\n", 4, true}, {u"", 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dialogs::EnterConfirms(c.text, c.caret), c.confirms);
}

// ---- the window ----------------------------------------------------------------------------

class Form2Window : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Pointing the application path at the temporary folder keeps files stored below it, such
        // as the frame's background choice, away from the real program folder.
        forms::App::SetPathForTesting(U(dir_.path()) + u"/");
    }
    void TearDown() override {
        // The window goes before its owner: it is the owner's child widget, and Qt deletes
        // children with their parent, so the other order would leave window_ holding a deleted
        // object.
        window_.reset();
        owner_.reset();
        forms::App::SetPathForTesting(u"");
    }
    // A window loaded and set up as the main window would show it (not modally).
    Form2 &Open(std::u16string_view form2Tag, std::u16string_view picture1Tag) {
        // The assignment destroys the window of an earlier Open, so a reference returned by that
        // call must not be used afterwards.
        window_ = std::make_unique<Form2>(owner_.get());
        window_->SetTag(form2Tag);
        window_->SetPicture1Tag(picture1Tag);
        window_->Show();
        // The set-up that turns the tags into texts runs on the timer's tick, so both tags have to
        // be set before this. Firing it by hand avoids waiting in an event loop.
        window_->Timer1().Fire();
        return *window_;
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        // sendEvent delivers straight to the editor and returns once the key is handled, so a test
        // can check the result on its next line without keyboard focus.
        QApplication::sendEvent(window_->Text1()->EditPart(), &press);
        if (window_) {
            QKeyEvent release(QEvent::KeyRelease, key, mods, text);
            QApplication::sendEvent(window_->Text1()->EditPart(), &release);
        }
    }
    void Type(const QString &s) {
        for (QChar c : s)
            Key(c.unicode() >= u'a' ? c.toUpper().unicode() : c.unicode(), Qt::NoModifier, QString(c));
    }
    void Enter(Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Key(Qt::Key_Return, mods, QStringLiteral("\r"));
    }
    // Closing unloads and hides the window but does not delete it; window_ still owns it, which is
    // why tests can read its tag afterwards.
    bool Closed() const { return !window_->Loaded() && !window_->isVisible(); }

    QTemporaryDir dir_;
    std::unique_ptr<forms::Form> owner_;
    std::unique_ptr<Form2> window_;
};

TEST_F(Form2Window, SetUpFillsTheBoxFromPicture1Tag) {
    Form2 &w = Open(u"SIN,1", u"(3,4)");
    EXPECT_EQ(w.Text1Text(), u"3\r\n4");
    EXPECT_EQ(w.Label1()->Caption(), u"“SIN”需要 1 个参数");
    EXPECT_EQ(w.Label2()->Caption(), u"现有 2 个参数");
    // SelStart counts CR and LF as two characters: for 3 CR LF 4 the end is 4, although Qt's
    // editor itself holds a line break as one position.
    EXPECT_EQ(w.Text1()->SelStart(), static_cast<int>(w.Text1Text().size())) << "the caret at the end";
    EXPECT_FALSE(w.Timer1().Enabled()); // one shot
    // typing a third line raises the count
    Enter();
    // The Enter before this met 4 characters with the caret at the end, but the last line was 4
    // and not empty, so it broke the line instead of confirming.
    Type(QStringLiteral("5"));
    EXPECT_EQ(w.Text1Text(), u"3\r\n4\r\n5");
    EXPECT_EQ(w.Label2()->Caption(), u"现有 3 个参数");
    w.SetText1Text(u"");
    EXPECT_EQ(w.Label2()->Caption(), u"现有 0 个参数");
}

TEST_F(Form2Window, DesignBeforeTheTimerTicks) {
    // Open is not used because it fires the timer, and this test looks at the state before that:
    // the tag already holds two arguments while the box is empty and the count says 0.
    window_ = std::make_unique<Form2>();
    window_->SetTag(u"PJS,10000");
    window_->SetPicture1Tag(u"(1,2)");
    window_->Show();
    EXPECT_EQ(window_->Label2()->Caption(), u"现有 0 个参数");
    EXPECT_TRUE(window_->Timer1().Enabled());
    EXPECT_EQ(window_->Timer1().Interval(), 100);
    EXPECT_EQ(window_->Text1Text(), u"");
    window_->Timer1().Fire();
    EXPECT_EQ(window_->Label1()->Caption(), u"“PJS”需要 2 至 10000 个参数");
}

TEST_F(Form2Window, WindowFrameAndControls) {
    owner_ = std::make_unique<forms::Form>();
    const double tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
    // Forms are placed in twips, so pixel values are multiplied by the twips per pixel. The
    // centring checks below allow one pixel of difference for rounding to whole pixels.
    owner_->Move(300 * tx, 200 * ty, 600 * tx, 400 * ty);
    owner_->Show();
    Form2 &w = Open(u"SIN,1", u"");
    EXPECT_EQ(w.Caption(), u"参数输入");
    EXPECT_FALSE(w.HasCaption());
    EXPECT_DOUBLE_EQ(w.Width(), 2925);
    EXPECT_DOUBLE_EQ(w.Height(), 4215);
    EXPECT_TRUE(platform::user::IsTopmost(w.hWnd()));
    // centred on the owner
    EXPECT_NEAR(w.Left() + w.Width() / 2, owner_->Left() + owner_->Width() / 2, tx);
    EXPECT_NEAR(w.Top() + w.Height() / 2, owner_->Top() + owner_->Height() / 2, ty);
    EXPECT_EQ(w.parentWidget(), owner_.get());
    // the frame: close button only, no resizing, no tips bar
    frame::窗口 &f = w.窗口1();
    EXPECT_EQ(forms::ControlName(&f), u"窗口1");
    EXPECT_FALSE(f.按钮皮肤() || f.按钮最小() || f.按钮最大() || f.按钮菜单() || f.按钮置顶());
    EXPECT_FALSE(f.调节大小());
    EXPECT_FALSE(f.提示栏允许());
    EXPECT_EQ(f.工具列总数(), 0);
    EXPECT_EQ(f.窗口名(), u"参数输入");
    EXPECT_EQ(w.Command1()->Caption(), u"确定");
    EXPECT_EQ(w.Command1()->ToolTipText(), u"Ctrl + 回车 或 回车2次");
    EXPECT_EQ(w.Command2()->Caption(), u"取消");
    EXPECT_TRUE(w.Text1()->font().bold());
    EXPECT_EQ(w.Text1()->FontName(), u"宋体");
    EXPECT_EQ(w.Text1()->FontSize(), 14.25);
    EXPECT_TRUE(w.Text1()->MultiLine());
    EXPECT_EQ(Editor(w)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Editor(w)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // every control inside the client area, below the caption band
    for (QWidget *c : {static_cast<QWidget *>(w.Label1()), static_cast<QWidget *>(w.Label2()),
                       static_cast<QWidget *>(w.Text1()), static_cast<QWidget *>(w.Command1()),
                       static_cast<QWidget *>(w.Command2())}) {
        EXPECT_GE(c->y(), 24);
        // Qt's right() is the last column inside the rectangle, x + width - 1. In a client area
        // 195 pixels wide it may be 192 at most, which leaves columns 193 and 194 free for the
        // border.
        EXPECT_LE(c->geometry().right(), w.ScaleWidth() - 3);
        EXPECT_LE(c->geometry().bottom(), w.ScaleHeight() - 3);
    }
}

// Pixels of a widget's rectangle in the window's picture that stand out from a background
// colour (every channel at least 128 away from it).
int PixelsApartFrom(Form2 &w, QWidget *area, QRgb background) {
    // The whole window is drawn, not the label alone, so the frame's background behind the text is
    // in the picture. The label's geometry is relative to its parent, so area has to sit directly
    // in the window.
    const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    const QRect r = area->geometry();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // All three channels must differ, so pure red on black does not count, and a grey of
            // 128 counts on black (128 away) but not on white (127 away).
            if (std::abs(qRed(p) - qRed(background)) >= 128 &&
                std::abs(qGreen(p) - qGreen(background)) >= 128 &&
                std::abs(qBlue(p) - qBlue(background)) >= 128)
                ++count;
        }
    return count;
}

TEST_F(Form2Window, TitleAndCountLinesReadOnADarkAndOnALightBackground) {
    struct Case {
        const char *name;
        std::u16string choice; // the frame's background
        QRgb colour;
    } cases[] = {
        {"black, as the see-through desktop often is", u"纯色：0", qRgb(0, 0, 0)},
        {"white", u"纯色：16777215", qRgb(255, 255, 255)},
    };
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("皮肤"))); // where the choice is kept
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form2 &w = Open(u"PJS,10000", u"(1,2)");
        w.窗口1().背景(c.choice);
        w.窗口1().显示();
        // The limits are low floors, not exact counts, because the number of pixels in a line of
        // text depends on the fonts and their smoothing.
        EXPECT_GT(PixelsApartFrom(w, w.Label1(), c.colour), 40) << "the title line shows";
        EXPECT_GT(PixelsApartFrom(w, w.Label2(), c.colour), 20) << "the count line shows";
    }
}

TEST_F(Form2Window, PastedLineEndsBecomeLines) {
    Form2 &w = Open(u"DAD,4", u"");
    // This goes through the editor, which takes a bare LF as a line break too, so the text read
    // back has CR LF in both places. ConfirmedTag, given a bare LF directly, leaves it inside the
    // line.
    Editor(w)->insertPlainText(QStringLiteral("1\r\n2\n3"));
    EXPECT_EQ(w.Text1Text(), u"1\r\n2\r\n3");
    EXPECT_EQ(w.Label2()->Caption(), u"现有 3 个参数");
}

TEST_F(Form2Window, ArgumentsKeepEveryCharacterTyped) {
    // a no-break space, a full-width space and a tab go back as they are
    Form2 &w = Open(u"DAD,4", u"");
    Editor(w)->insertPlainText(QString::fromUtf16(u"1\u00a02\r\n\u3000x\t"));
    // Qt's toPlainText turns a no-break space into an ordinary one, so a box that read its editor
    // that way would fail here.
    EXPECT_EQ(w.Text1Text(), u"1\u00a02\r\n\u3000x\t");
    w.Command1()->click();
    EXPECT_EQ(w.Picture1Tag(), u"(1\u00a02,\u3000x\t)");
}

TEST_F(Form2Window, ConfirmWritesTheNonEmptyLines) {
    Form2 &w = Open(u"DAD,4", u"(3,4)");
    w.SetText1Text(u"3\r\n\r\n4\r\n");
    w.Command1()->click();
    EXPECT_EQ(w.Picture1Tag(), u"(3,4)");
    EXPECT_TRUE(Closed());
}

TEST_F(Form2Window, ConfirmingAnEmptyBoxGivesEmptyBrackets) {
    Form2 &w = Open(u"SIN,1", u"(5)");
    w.SetText1Text(u"");
    w.Command1()->click();
    EXPECT_EQ(w.Picture1Tag(), u"()");
}

TEST_F(Form2Window, CancelAndCloseLeaveTheTag) {
    Form2 &w = Open(u"SIN,1", u"(-30");
    w.SetText1Text(u"99");
    w.Command2()->click();
    // The tag has no closing bracket, so a cancel that rebuilt it from the text instead of leaving
    // it alone would show.
    EXPECT_EQ(w.Picture1Tag(), u"(-30");
    EXPECT_TRUE(Closed());

    // the frame's close button (40 pixels wide at W - 45)
    Form2 &v = Open(u"SIN,1", u"(-30");
    v.SetText1Text(u"99");
    std::int16_t b = 0, s = 0;
    // The button covers W - 45 to W - 5, so W - 25 is its middle. The frame's handlers are then
    // called in the order of a real click: a move with no button down, then press and release with
    // button 1.
    float x = static_cast<float>(v.ScaleWidth() - 25), y = 10;
    v.窗口1().处理鼠标移动(b, s, x, y);
    b = 1;
    v.窗口1().处理鼠标按下(b, s, x, y);
    v.窗口1().处理鼠标释放(b, s, x, y);
    EXPECT_EQ(v.Picture1Tag(), u"(-30");
    EXPECT_TRUE(Closed());
}

TEST_F(Form2Window, DoubleEnterConfirmsOnlyAfterFourCharacters) {
    Form2 &w = Open(u"SIN,1", u"");
    Type(QStringLiteral("5"));
    Enter();
    Enter(); // "5" CR LF is 3 characters: the line breaks again
    EXPECT_FALSE(Closed());
    EXPECT_EQ(w.Text1Text(), u"5\r\n\r\n");
    // The box now has three lines, two of them empty, and blank lines are not counted.
    EXPECT_EQ(w.Label2()->Caption(), u"现有 1 个参数");
    Enter(); // now 5 characters ending in an empty line, caret at the end
    EXPECT_TRUE(Closed());
    EXPECT_EQ(w.Picture1Tag(), u"(5)");
}

TEST_F(Form2Window, DoubleEnterAfterTwoDigits) {
    Form2 &w = Open(u"SIN,1", u"");
    Type(QStringLiteral("12"));
    Enter();
    EXPECT_FALSE(Closed());
    Enter();
    EXPECT_TRUE(Closed());
    // The confirming Enter adds no line of its own, and the empty last line is dropped, so 12 is
    // the single argument.
    EXPECT_EQ(w.Picture1Tag(), u"(12)");
}

TEST_F(Form2Window, EnterAwayFromTheEndBreaksTheLine) {
    Form2 &w = Open(u"DAD,4", u"(12,34)");
    w.SetText1Text(u"12\r\n34\r\n");
    // The text is long enough and ends in an empty line, so the caret position alone keeps this
    // Enter from confirming.
    w.Text1()->SetSelStart(1); // between 1 and 2
    Enter();
    EXPECT_FALSE(Closed());
    EXPECT_EQ(w.Text1Text(), u"1\r\n2\r\n34\r\n");
}

TEST_F(Form2Window, CtrlEnterConfirmsAnywhere) {
    Form2 &w = Open(u"SIN,1", u"");
    Type(QStringLiteral("5"));
    // One character is too short for the plain Enter rule; Ctrl+Enter does not depend on length or
    // on an empty last line.
    Enter(Qt::ControlModifier);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(w.Picture1Tag(), u"(5)");
}

TEST_F(Form2Window, OtherShiftKeysWithEnterBreakTheLine) {
    Form2 &w = Open(u"SIN,1", u"(12,)");
    // This is 4 characters with the caret after an empty last line, where a plain Enter would
    // confirm, so the shift keys alone make the difference. Ctrl together with Shift does not
    // count as Ctrl+Enter.
    EXPECT_EQ(w.Text1Text(), u"12\r\n");
    Enter(Qt::ControlModifier | Qt::ShiftModifier);
    Enter(Qt::ShiftModifier);
    EXPECT_FALSE(Closed());
    EXPECT_EQ(w.Text1Text(), u"12\r\n\r\n\r\n");
}

TEST_F(Form2Window, TabAndEscapeDoNotGoIntoTheText) {
    Form2 &w = Open(u"SIN,1", u"(1)");
    Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    // The tab key is kept for moving the focus, while a tab that arrives with inserted text stays
    // in the argument, as ArgumentsKeepEveryCharacterTyped shows.
    EXPECT_EQ(w.Text1Text(), u"1");
    EXPECT_TRUE(Editor(w)->tabChangesFocus());
    // Escape is no key of the window: it neither closes it nor types
    Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(Closed());
    EXPECT_EQ(w.Text1Text(), u"1");
    EXPECT_EQ(w.Picture1Tag(), u"(1)");
}

// ---- modally, as the main window uses it --------------------------------------------------

// Runs action on the window once it is open and set up, from inside its modal loop.
void WhenOpen(std::function<void(Form2 &)> action) {
    // A stopped Timer1 is the sign that set-up has run; acting earlier would let the tick
    // overwrite the text that the action puts in. This has to be called before AskArguments, which
    // returns only after the window closes, so the action must close it.
    test_support::WhenShown<Form2>(std::move(action), [](Form2 &w) { return !w.Timer1().Enabled(); });
}

TEST_F(Form2Window, AskArgumentsReturnsTheConfirmedText) {
    WhenOpen([](Form2 &w) {
        EXPECT_EQ(w.Text1Text(), u"3\r\n4");
        EXPECT_EQ(w.Label1()->Caption(), u"“DAD”需要 4 个参数");
        w.SetText1Text(u"3\r\n4\r\n2014");
        w.Command1()->click();
    });
    EXPECT_EQ(dialogs::AskArguments(nullptr, u"DAD,4", u"(3,4)"), u"(3,4,2014)");
}

TEST_F(Form2Window, AskArgumentsAfterCancelGivesTheTagBack) {
    WhenOpen([](Form2 &w) {
        w.SetText1Text(u"8");
        w.Command2()->click();
    });
    // With no owner given, a window left behind would be a top-level widget, which is where the
    // loop below looks for one.
    EXPECT_EQ(dialogs::AskArguments(nullptr, u"SIN,1", u"(-30"), u"(-30");
    // each use makes a window of its own and removes it afterwards
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Form2 *>(w), nullptr);
}

} // namespace
