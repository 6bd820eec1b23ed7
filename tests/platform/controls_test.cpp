// The form framework's controls: Change and Click also for values set by code and never for a
// value set to what it is, Click on a release over the control, option groups per container, the
// list index rules, scroll bar ranges, the text box's password character, length limit and CR LF
// text, key events, twips and pixels, labels, lines, file lists, menus and control arrays.
#include "platform/forms/controls.h"

#include "platform/forms/app.h"
#include "platform/forms/forms.h"
#include "platform/user/user.h"
#include "runtime/codepage.h"
#include "support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace f = platform::forms;
namespace user = platform::user;

// A pixel-scale form to put controls on; a test shows it once its controls are there.
class ControlsTest : public ::testing::Test {
  protected:
    // The size is in pixels and is set before a test adds its controls. Controls that a test makes
    // as local objects go before the fixture's form does, and so take themselves off it in time.
    void SetUp() override { form.resize(400, 300); }
    f::Form form;
};

void Send(QWidget *w, QEvent::Type type, Qt::MouseButton button, QPoint at,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Qt reports the buttons still down after the event, so a release no longer counts its own
    // button and a plain move has none, whereas a press or a double click includes the button that
    // caused it.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::MouseButtons() : button;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, mods);
    // Delivered directly and handled before the call returns, so a test can check its counters on
    // the next line. No hit testing takes place: the widget gets the event even for a point
    // outside its rectangle.
    QApplication::sendEvent(w, &e);
}

void Click(QWidget *w, Qt::MouseButton button, QPoint at) {
    Send(w, QEvent::MouseButtonPress, button, at);
    Send(w, QEvent::MouseButtonRelease, button, at);
}

// ---- Change and Click when code sets a value ---------------------------------------------------

TEST_F(ControlsTest, CodeRaisesChangeAndClickOnceAndTheSameValueRaisesNothing) {
    // One counter serves the handlers of all seven controls. That works because the loop below
    // sets it to 0 before it touches the next control.
    int count = 0;
    f::TextBox *text = new f::TextBox(&form);
    text->Change = [&] { ++count; };
    f::TextBox *multi = new f::TextBox(&form);
    multi->SetMultiLine(true);
    multi->Change = [&] { ++count; };
    f::HScrollBar *bar = new f::HScrollBar(&form);
    // The range and the list items are set up before the handlers are attached, so that the
    // counter sees nothing but the value changes under test.
    bar->SetMax(10);
    bar->Change = [&] { ++count; };
    f::CheckBox *check = new f::CheckBox(&form);
    check->Click = [&] { ++count; };
    f::OptionButton *option = new f::OptionButton(&form);
    option->Click = [&] { ++count; };
    f::ListBox *list = new f::ListBox(&form);
    list->AddItem(u"a");
    list->AddItem(u"b");
    list->Click = [&] { ++count; };
    f::ComboBox *combo = new f::ComboBox(&form);
    combo->AddItem(u"a");
    combo->AddItem(u"b");
    combo->Click = [&] { ++count; };

    // Each entry gives one control a value different from its present one. The loop runs it twice:
    // the first run is a change, the second sets what is already there.
    const std::vector<std::pair<const char *, std::function<void()>>> sets = {
        {"text box", [&] { text->SetText(u"12"); }},
        {"multi-line text box", [&] { multi->SetText(u"1\r\n2"); }},
        {"scroll bar", [&] { bar->SetValue(7); }},
        {"check box", [&] { check->SetValue(f::vbChecked); }},
        {"option button", [&] { option->SetValue(true); }},
        {"list box", [&] { list->SetListIndex(1); }},
        {"drop-down list", [&] { combo->SetListIndex(1); }},
    };
    for (const auto &[name, set] : sets) {
        SCOPED_TRACE(name);
        count = 0;
        set();
        EXPECT_EQ(count, 1) << "set by code";
        set();
        EXPECT_EQ(count, 1) << "set again to the same value";
    }
    EXPECT_EQ(text->Text(), u"12");
    EXPECT_EQ(multi->Text(), u"1\r\n2");
    EXPECT_EQ(bar->Value(), 7);
    EXPECT_EQ(check->Value(), 1);
    EXPECT_TRUE(option->Value());
    EXPECT_EQ(list->Text(), u"b");
    EXPECT_EQ(combo->Text(), u"b");
}

TEST_F(ControlsTest, TypingRaisesChangeAndKeepsTheTextBoxText) {
    f::TextBox box(&form);
    std::vector<std::u16string> seen;
    // The handler reads the text back, so the expected "a" and then "ab" also show that the new
    // text is in place by the time Change is raised.
    box.Change = [&] { seen.push_back(box.Text()); };
    QTest::keyClicks(box.EditPart(), QStringLiteral("ab"));
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"ab"}));
}

// ---- Click on release --------------------------------------------------------------------------

TEST_F(ControlsTest, ClickComesOnAReleaseOverThePressedControlOnly) {
    f::CommandButton button(&form);
    button.Move(10, 10, 80, 25);
    f::Label label(&form);
    label.Move(10, 50, 80, 20);
    form.Show();
    struct Target {
        const char *name;
        QWidget *widget;
        std::function<void()> *click;
    };
    int clicks = 0;
    button.Click = [&] { ++clicks; };
    label.Click = [&] { ++clicks; };
    for (const Target &t :
         {Target{"button", &button, &button.Click}, Target{"label", &label, &label.Click}}) {
        SCOPED_TRACE(t.name);
        clicks = 0;
        Click(t.widget, Qt::LeftButton, QPoint(5, 5));
        EXPECT_EQ(clicks, 1) << "press and release over it";
        Send(t.widget, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
        EXPECT_EQ(clicks, 1) << "nothing on the press";
        // The point is outside the 80 pixel wide control, yet the event goes to the control
        // itself, just as Qt sends the release to the widget that took the press.
        Send(t.widget, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(200, 200));
        EXPECT_EQ(clicks, 1) << "released away from it";
        // The earlier press was used up by the release outside, so this one must not complete it.
        Send(t.widget, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
        EXPECT_EQ(clicks, 1) << "a release without a press over it";
        Click(t.widget, Qt::RightButton, QPoint(5, 5));
        EXPECT_EQ(clicks, 1) << "the right button";
    }
    // Setting a command button's Value clicks it.
    clicks = 0;
    button.SetValue(true);
    EXPECT_EQ(clicks, 1);
    // Value reads false again afterwards: setting it to true acts as a push of the button and
    // leaves no state behind.
    EXPECT_FALSE(button.Value());
}

TEST_F(ControlsTest, MouseEventsInOrderWithTheFrameworksCodes) {
    f::Label label(&form);
    label.Move(20, 20, 100, 30);
    std::vector<std::string> events;
    auto record = [&](const char *kind) {
        // The kind is captured by copy because it is a parameter of the outer lambda, which has
        // returned by the time the handler runs. The list of events outlives the handlers' use and
        // is captured by reference.
        return [&, kind](std::int16_t &b, std::int16_t &s, float &x, float &y) {
            events.push_back(std::string(kind) + " " + std::to_string(b) + " " + std::to_string(s) + " " +
                             std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
        };
    };
    label.MouseDown = record("down");
    label.MouseUp = record("up");
    label.MouseMove = record("move");
    label.Click = [&] { events.push_back("click"); };
    label.DblClick = [&] { events.push_back("dblclick"); };
    form.Show();
    Send(&label, QEvent::MouseMove, Qt::NoButton, QPoint(3, 4));
    // Logged as "down 1 1 7,8": 1 for the left button, 1 for the Shift key, then the place within
    // the label. A move without a button gives 0 for both numbers.
    Send(&label, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(7, 8), Qt::ShiftModifier);
    Send(&label, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(7, 8), Qt::ShiftModifier);
    // a double click as the toolkit delivers it: press, release, double click, release
    Send(&label, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(7, 8));
    Send(&label, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(7, 8));
    Send(&label, QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(7, 8));
    Send(&label, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(7, 8));
    // The double click event raises DblClick and no second MouseDown, and the release after it
    // raises MouseUp without another Click.
    const std::vector<std::string> expected = {"move 0 0 3,4", "down 1 1 7,8", "up 1 1 7,8", "click",
                                               // the framework's order: down, up, click, double click, up
                                               "down 1 0 7,8", "up 1 0 7,8", "click", "dblclick",
                                               "up 1 0 7,8"};
    EXPECT_EQ(events, expected);
}

// ---- option groups -----------------------------------------------------------------------------

TEST_F(ControlsTest, OptionButtonsOfOneContainerAreOneGroup) {
    // The group is the direct container: a and b share the left frame, while c is alone in the
    // right one, although all three are on the same form.
    f::Frame left(&form), right(&form);
    left.Move(0, 0, 150, 150);
    right.Move(200, 0, 150, 150);
    f::OptionButton a(&left), b(&left), c(&right);
    a.Move(10, 20, 100, 20);
    b.Move(10, 50, 100, 20);
    std::vector<char> clicks;
    a.Click = [&] { clicks.push_back('a'); };
    b.Click = [&] { clicks.push_back('b'); };
    c.Click = [&] { clicks.push_back('c'); };
    form.Show();

    a.SetValue(true);
    c.SetValue(true); // another container: a stays selected
    EXPECT_TRUE(a.Value());
    EXPECT_TRUE(c.Value());
    Click(&b, Qt::LeftButton, QPoint(5, 10));
    EXPECT_TRUE(b.Value());
    EXPECT_FALSE(a.Value()) << "selecting b clears a";
    // Checks the state of the Qt button as well, since what is drawn and what Value reports have
    // to agree.
    EXPECT_FALSE(a.isChecked());
    EXPECT_TRUE(c.Value());
    Click(&b, Qt::LeftButton, QPoint(5, 10));
    EXPECT_TRUE(b.Value()) << "a click on the selected button keeps it selected";
    // Five things happened to the buttons and three raised Click: a and c set by code, and b by
    // its first mouse click. The clearing of a and the second click on b add nothing.
    EXPECT_EQ(clicks, (std::vector<char>{'a', 'c', 'b'})) << "no Click for a cleared or already selected one";
    // Clearing by code has to be possible, so a group may end up with nothing selected, which a
    // click of the mouse cannot bring about.
    b.SetValue(false);
    EXPECT_FALSE(b.Value());
    EXPECT_FALSE(a.Value()) << "clearing one by code selects no other";
}

TEST_F(ControlsTest, CheckBoxValuesAndClicks) {
    f::CheckBox box(&form);
    box.Move(10, 10, 100, 20);
    std::vector<int> values;
    box.Click = [&] { values.push_back(box.Value()); };
    form.Show();
    // A refused value changes nothing and raises no Click, which is why the list of values below
    // starts with 2.
    EXPECT_FALSE(box.SetValue(3)) << "no such value";
    EXPECT_TRUE(box.SetValue(f::vbGrayed));
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    Click(&box, Qt::LeftButton, QPoint(5, 10));
    Click(&box, Qt::LeftButton, QPoint(5, 10));
    // The 2 comes from SetValue, the 1 and the 0 from the two mouse clicks. A click does not lead
    // back to the greyed state; that is set by code.
    EXPECT_EQ(values, (std::vector<int>{2, 1, 0})) << "a greyed box ticks, a ticked one unticks";
}

// ---- lists ---------------------------------------------------------------------------------------

TEST_F(ControlsTest, ListIndexRules) {
    f::ListBox box(&form);
    f::ComboBox combo(&form);
    // Both kinds of list go through their common base, so the same rules are held against each of
    // them.
    for (f::ListControl *list :
         {static_cast<f::ListControl *>(&box), static_cast<f::ListControl *>(&combo)}) {
        SCOPED_TRACE(list == &box ? "list box" : "drop-down list");
        int clicks = 0;
        list->Click = [&] { ++clicks; };
        list->AddItem(u"b");
        list->AddItem(u"c");
        // Inserted at the front, so the order is now a, b, c, which the indexes below rely on.
        list->AddItem(u"a", 0);
        EXPECT_EQ(list->ListCount(), 3);
        EXPECT_EQ(list->ListIndex(), -1) << "adding selects nothing";
        EXPECT_EQ(list->Text(), u"");
        EXPECT_EQ(list->List(0), u"a");
        EXPECT_EQ(list->List(3), u"") << "outside the list";
        // Valid indexes end at ListCount - 1, so 3 is just past a list of three. A refused index
        // leaves the selection alone and raises no Click.
        EXPECT_FALSE(list->SetListIndex(3));
        EXPECT_FALSE(list->SetListIndex(-2));
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(list->SetListIndex(1));
        EXPECT_EQ(list->Text(), u"b");
        // The list becomes first, a, b, c. The selection belongs to the item and not to the
        // position, so its index goes from 1 to 2 while the text stays "b".
        list->AddItem(u"first", 0);
        EXPECT_EQ(list->ListIndex(), 2) << "an item added before the selection moves it along";
        EXPECT_EQ(list->Text(), u"b");
        list->RemoveItem(0);
        EXPECT_EQ(list->ListIndex(), 1);
        EXPECT_EQ(clicks, 1) << "moving along is no new choice";
        EXPECT_TRUE(list->SetList(2, u"C"));
        EXPECT_EQ(list->List(2), u"C");
        // The list is a, b, C at this point and b is selected, so this takes away the selected
        // item itself and leaves a, C.
        list->RemoveItem(1);
        EXPECT_EQ(list->ListIndex(), -1) << "removing the selected item leaves none selected";
        EXPECT_EQ(list->ListCount(), 2);
        EXPECT_FALSE(list->RemoveItem(2));
        list->SetListIndex(0);
        list->Clear();
        EXPECT_EQ(list->ListIndex(), -1);
        EXPECT_EQ(list->ListCount(), 0);
        // The two are SetListIndex(1) and SetListIndex(0), the calls that made a new choice. A
        // handler can therefore take Click to mean that an item was selected.
        EXPECT_EQ(clicks, 2) << "neither removing nor clearing raises Click";
    }
}

TEST_F(ControlsTest, AClickOnAListItemSelectsItAndADoubleClickFollows) {
    f::ListBox box(&form);
    box.Move(10, 10, 150, 200);
    for (auto item : {u"one", u"two", u"three"})
        box.AddItem(item);
    std::vector<std::string> events;
    box.Click = [&] { events.push_back("click " + std::to_string(box.ListIndex())); };
    box.DblClick = [&] { events.push_back("dblclick " + std::to_string(box.ListIndex())); };
    form.Show();
    // Taken from the item's own rectangle, so the test does not depend on the row height the font
    // gives.
    const QPoint second = box.visualItemRect(box.item(1)).center();
    // A list view receives its mouse input on the viewport, the inner widget that the rows are
    // drawn on, so events sent to the box itself would not reach the items.
    Send(box.viewport(), QEvent::MouseButtonPress, Qt::LeftButton, second);
    Send(box.viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, second);
    Send(box.viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, second);
    Send(box.viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, second);
    EXPECT_EQ(events, (std::vector<std::string>{"click 1", "dblclick 1"}));
}

TEST(FileListBoxTest, NamesThatMatchThePatternInNameOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("声音")));
    // A mix that should be told apart: three matches whose extensions differ in case, a name with
    // another beginning, one with another extension, and one with a dot in front.
    for (const char *name : {"键音2.WAV", "键音1.wav", "键音b.Wav", "other.wav", "键音3.txt", ".键音0.wav"}) {
        QFile file(dir.path() + QStringLiteral("/声音/") + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path() + QStringLiteral("/声音")).mkdir(QStringLiteral("键音9.wav"))); // a folder
    f::Form form;
    f::FileListBox files(&form);
    files.SetPattern(u"键音*.WAV");
    // the folder in another case and with "\" separators
    files.SetPath(dir.path().toStdU16String() + u"\\声音\\");
    std::vector<std::u16string> names;
    for (int i = 0; i < files.ListCount(); ++i)
        names.push_back(files.List(i));
    // In name order, not in the order the files were made, with the spelling on the disk kept. The
    // folder whose name fits the pattern is left out.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"键音1.wav", u"键音2.WAV", u"键音b.Wav"}));
    // A folder that does not exist gives an empty list; the names of the previous folder must not
    // stay behind.
    files.SetPath(dir.path().toStdU16String() + u"/无此文件夹/");
    EXPECT_EQ(files.ListCount(), 0);
}

// ---- scroll bars ---------------------------------------------------------------------------------

TEST_F(ControlsTest, ScrollBarRangeAndValue) {
    f::VScrollBar bar(&form);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 32767);
    EXPECT_EQ(bar.SmallChange(), 1);
    EXPECT_EQ(bar.LargeChange(), 1);
    std::vector<int> changes;
    bar.Change = [&] { changes.push_back(bar.Value()); };
    bar.SetMin(1);
    EXPECT_EQ(bar.Value(), 1) << "a minimum above the value moves it up";
    bar.SetMax(998);
    EXPECT_TRUE(bar.SetValue(500));
    // A value set outside the range is refused and the old one kept, unlike a change of the range
    // itself, which pulls the value along.
    EXPECT_FALSE(bar.SetValue(999)) << "beyond Max";
    EXPECT_FALSE(bar.SetValue(0)) << "below Min";
    EXPECT_EQ(bar.Value(), 500);
    bar.SetMax(29);
    EXPECT_EQ(bar.Value(), 29) << "a maximum below the value moves it down";
    // The 1 and the 29 come from moving the range, the 500 from SetValue. The two refused values
    // raised nothing.
    EXPECT_EQ(changes, (std::vector<int>{1, 500, 29}));
    // Max below Min: the bar runs the other way and the values in between are allowed.
    bar.SetMin(100);
    // Leaves Min at 100 and Max at 0. The allowed values still lie between the two, so 40 is
    // accepted, and Qt's inverted appearance turns the direction round.
    bar.SetMax(0);
    EXPECT_TRUE(bar.SetValue(40));
    EXPECT_EQ(bar.Value(), 40);
    EXPECT_TRUE(bar.invertedAppearance());
}

TEST_F(ControlsTest, DraggingTheThumbScrollsAndTheEndOfTheDragChanges) {
    f::HScrollBar bar(&form);
    bar.SetMax(100);
    std::vector<std::string> events;
    bar.Change = [&] { events.push_back("change " + std::to_string(bar.Value())); };
    bar.Scroll = [&] { events.push_back("scroll " + std::to_string(bar.Value())); };
    // Stands for pressing the thumb. Moves made while it is down raise Scroll, and letting go
    // raises one Change if the value is not the one the drag began with.
    bar.setSliderDown(true);
    bar.setSliderPosition(10);
    bar.setSliderPosition(20);
    bar.setSliderDown(false);
    bar.setSliderDown(true); // a drag that ends where it began
    bar.setSliderDown(false);
    // A step without a drag raises Change straight away and no Scroll. It moves the value by one,
    // from 20 to 21.
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(events, (std::vector<std::string>{"scroll 10", "scroll 20", "change 20", "change 21"}));
}

// The bar on the screen shows its range and value after every change; a change that leaves its
// thumb where it was does not repaint it, and one that only moves the thumb or changes its length
// repaints the strips around the thumb's ends.
TEST_F(ControlsTest, AScrollBarOnTheScreenFollowsEveryChangeAndRepaintsOnlyWhatItsThumbChanged) {
    f::HScrollBar *bar = new f::HScrollBar(&form);
    bar->setGeometry(10, 10, 300, 18);
    bar->SetLargeChange(10);
    f::CommandButton focused(&form); // the focus is elsewhere, as on the pad
    focused.setGeometry(10, 40, 60, 20);
    form.show();
    // A window gets no paint events until it is exposed, so counting before that would blame the
    // first paint on a later step.
    ASSERT_TRUE(
        test_support::WaitFor([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
    focused.setFocus();
    struct Counter : QObject {
        int paints = 0;
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Paint) {
                ++paints;
                // One step may lead to several paints, so their regions are added up before they
                // are compared with the whole bar.
                painted += static_cast<QPaintEvent *>(event)->region();
            }
            // Returning false passes the event on. With true the bar would not be drawn at all and
            // the picture comparison would fail.
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    // Reads the pixels that are really on the screen, after pending paints have been carried out.
    // The form's picture is cut to the bar's geometry, which is in the form's coordinates.
    auto shown = [&] {
        QCoreApplication::processEvents();
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(form.winId()).toImage();
        return screen.copy(bar->geometry()).convertToFormat(QImage::Format_RGB32);
    };
    // Has the bar draw itself afresh. If a repaint was left out although something had changed,
    // this differs from what the screen still shows.
    auto drawn = [&] { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    enum Repaint { None, Part, Whole };
    struct Step {
        int max, value;
        Repaint repaint;
    };
    // The steps build on each other, so their order matters. From maximum 3000 to 3001 at value 0
    // the thumb stays put and nothing is painted. After the first step, those marked Whole have
    // the value reach, leave or pass through an end of the range, as from 0 to 1500 or from 2000
    // to 1999.
    for (const Step step :
         {Step{100, 0, Whole}, Step{3000, 0, Part}, Step{3001, 0, None}, Step{3000, 1500, Whole},
          Step{3000, 1501, None}, Step{3000, 1600, Part}, Step{2000, 1600, Part}, Step{1990, 1500, Part},
          Step{1991, 1500, None}, Step{1991, 1991, Whole}, Step{2000, 2000, Whole}, Step{2000, 1999, Whole},
          Step{20, 5, Whole}, Step{20, 6, Part}, Step{21, 6, Part}, Step{20, 0, Whole}}) {
        SCOPED_TRACE("max " + std::to_string(step.max) + ", value " + std::to_string(step.value));
        counter.paints = 0;
        counter.painted = QRegion();
        // The maximum goes first because a value beyond it is refused: from a maximum of 1991, the
        // value 2000 needs the new maximum of 2000 in place. Lowering it can move the value too:
        // 1999 drops to 20 before it is set to 5.
        bar->SetMax(step.max);
        bar->SetValue(step.value);
        // Qt collects update requests and paints them from the event loop, so the counter means
        // nothing until the events have run.
        QCoreApplication::processEvents();
        // Worked out before shown and drawn are called, since grabbing the bar paints it once more
        // through the same filter. The step counts as Whole when the painted regions leave no part
        // of the bar's rectangle uncovered.
        const Repaint repaint = counter.paints == 0                                  ? None
                                : (QRegion(bar->rect()) - counter.painted).isEmpty() ? Whole
                                                                                     : Part;
        EXPECT_EQ(repaint, step.repaint) << counter.paints << " paints";
        EXPECT_EQ(shown(), drawn()) << "the screen shows the bar as it now is";
    }
}

// ---- the text box --------------------------------------------------------------------------------

TEST_F(ControlsTest, PasswordCharacterMaximumLengthAndInputMethod) {
    f::TextBox box(&form);
    box.SetPasswordChar(u"?");
    box.SetMaxLength(5);
    box.SetIMEMode(f::vbIMEDisable);
    auto *line = qobject_cast<QLineEdit *>(box.EditPart());
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QStringLiteral("secret!"));
    EXPECT_EQ(box.Text(), u"secre") << "typing stops at the limit";
    EXPECT_EQ(line->displayText(), QStringLiteral("?????"));
    EXPECT_FALSE(line->testAttribute(Qt::WA_InputMethodEnabled));
    box.SetText(u"longer than five");
    EXPECT_EQ(box.Text(), u"longer than five") << "text set by code is not cut";
    box.SetPasswordChar(u"");
    // The inner edit is asked for again instead of using the pointer from above, so the check does
    // not rely on the same widget still being there.
    EXPECT_EQ(qobject_cast<QLineEdit *>(box.EditPart())->displayText(), QStringLiteral("longer than five"));

    // A multi-line box counts a line end as two characters.
    f::TextBox multi(&form);
    multi.SetMultiLine(true);
    // The "1" takes one and Enter takes two of the four, so the "2" still fits and the "3" is
    // turned away.
    multi.SetMaxLength(4);
    QTest::keyClicks(multi.EditPart(), QStringLiteral("1"));
    QTest::keyClick(multi.EditPart(), Qt::Key_Return);
    QTest::keyClicks(multi.EditPart(), QStringLiteral("23"));
    EXPECT_EQ(multi.Text(), u"1\r\n2");
}

TEST_F(ControlsTest, MultiLineTextKeepsCrLfAndCountsSelectionsInIt) {
    f::TextBox box(&form);
    f::CommandButton next(&form); // where Tab goes
    next.Move(0, 200, 80, 25);
    box.SetMultiLine(true);
    box.SetScrollBars(f::vbBoth);
    form.Show();
    auto *edit = qobject_cast<QPlainTextEdit *>(box.EditPart());
    ASSERT_NE(edit, nullptr);
    // With a horizontal scroll bar long lines are scrolled to and not wrapped, so asking for both
    // bars has to switch wrapping off.
    EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    box.SetText(u"ab\r\ncd\nef");
    EXPECT_EQ(box.Text(), u"ab\r\ncd\r\nef") << "every line end reads as CR LF";
    // Positions count CR and LF separately: a and b are 0 and 1, the line end 2 and 3, c is 4, so
    // 5 lies just before "d". Four characters from there are "d", CR, LF and "e".
    box.SetSelStart(5); // after "c"
    box.SetSelLength(4);
    EXPECT_EQ(box.SelStart(), 5);
    EXPECT_EQ(box.SelLength(), 4);
    EXPECT_EQ(box.SelText(), u"d\r\ne");
    // Puts the new text in place of the selected four characters, so the line end inside the
    // selection goes and the one in the new text comes in.
    box.SetSelText(u"X\r\nY");
    EXPECT_EQ(box.Text(), u"ab\r\ncX\r\nYf");
    // Enter breaks the line whatever shift key is held; Tab moves on without typing.
    box.SetSelStart(static_cast<int>(box.Text().size()));
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(box.Text(), u"ab\r\ncX\r\nYf\r\n\r\n");
    // A single-line edit has no lines of its own to show, yet the text with its CR LF pairs must
    // survive the change of the inner widget's kind.
    box.SetMultiLine(false);
    EXPECT_EQ(box.Text(), u"ab\r\ncX\r\nYf\r\n\r\n") << "switching keeps the text";
}

TEST_F(ControlsTest, KeyDownConsumesAndKeyPressChangesWhatIsTyped) {
    f::TextBox box(&form);
    std::vector<std::int16_t> downs;
    // The code is passed by reference, and setting it to 0 swallows the key: "a" is not typed,
    // although its key down was reported.
    box.KeyDown = [&](std::int16_t &code, std::int16_t &) {
        downs.push_back(code);
        if (code == f::vbKeyA)
            code = 0;
    };
    // Works on the character in the same way: a changed code is what gets typed, and 0 drops it.
    // So "abcd" gives "Bd": a is stopped at KeyDown, b becomes B, c is dropped and d passes.
    box.KeyPress = [&](std::int16_t &ascii) {
        if (ascii == 'b')
            ascii = 'B';
        else if (ascii == 'c')
            ascii = 0;
    };
    QTest::keyClicks(box.EditPart(), QStringLiteral("abcd"));
    EXPECT_EQ(box.Text(), u"Bd");
    // These are codes of keys and not of characters, which is why the lower case letters typed
    // arrive as 65 to 68.
    EXPECT_EQ(downs, (std::vector<std::int16_t>{65, 66, 67, 68}));
    QTest::keyClick(box.EditPart(), Qt::Key_Tab);
    EXPECT_EQ(downs.size(), 4u) << "Tab raises no key event";
    // An input method's commit: each character through KeyPress.
    std::vector<std::int16_t> presses;
    box.KeyPress = [&](std::int16_t &ascii) {
        // Noted before the handler changes it, so the list holds what the input method sent, while
        // the text box ends up with the replaced character.
        presses.push_back(ascii);
        if (ascii == runtime::AnsiCode(u'文'))
            ascii = runtime::AnsiCode(u'字');
    };
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("中文"));
    QApplication::sendEvent(box.EditPart(), &commit);
    EXPECT_EQ(presses, (std::vector<std::int16_t>{runtime::AnsiCode(u'中'), runtime::AnsiCode(u'文')}));
    EXPECT_EQ(box.Text(), u"Bd中字");
}

TEST_F(ControlsTest, FocusEventsAndSetFocus) {
    f::TextBox one(&form), two(&form);
    two.Move(0, 40, 100, 25);
    f::CommandButton hidden(&form);
    hidden.SetVisible(false);
    std::vector<std::string> events;
    one.GotFocus = [&] { events.push_back("one got"); };
    one.LostFocus = [&] { events.push_back("one lost"); };
    two.GotFocus = [&] { events.push_back("two got"); };
    form.Show();
    form.activateWindow();
    // Focus is given to controls in the active window, and activation takes its time on a real
    // desktop, so the test waits for it before it moves the focus.
    ASSERT_TRUE(test_support::WaitFor([&] { return form.isActiveWindow(); }));
    one.SetFocus();
    two.SetFocus();
    hidden.SetFocus(); // nothing: it is hidden
    EXPECT_TRUE(two.HasFocus());
    // The control that loses the focus is told before the one that gets it, and the hidden button
    // neither takes the focus nor disturbs it.
    EXPECT_EQ(events, (std::vector<std::string>{"one got", "one lost", "two got"}));
    // Another window taking the focus for a while moves no focus between the controls.
    two.LostFocus = [&] { events.push_back("two lost"); };
    f::Form other;
    other.Show();
    other.activateWindow();
    ASSERT_TRUE(test_support::WaitFor([&] { return other.isActiveWindow(); }));
    form.activateWindow();
    ASSERT_TRUE(test_support::WaitFor([&] { return form.isActiveWindow() && two.HasFocus(); }));
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ControlsTest, AControlThatGoesRaisesNothingOnItsWay) {
    auto *box = new f::TextBox(&form);
    auto *list = new f::ListBox(&form);
    list->AddItem(u"a");
    list->SetListIndex(0);
    int events = 0;
    box->LostFocus = [&] { ++events; };
    box->Change = [&] { ++events; };
    list->Click = [&] { ++events; };
    form.Show();
    form.activateWindow();
    box->SetFocus();
    // Without the focus the box would have none to lose, and deleting it would not put LostFocus
    // to the test.
    ASSERT_TRUE(test_support::WaitFor([&] { return box->HasFocus(); }));
    // Deleted while focused, and the list while it has a selected item, the two cases in which
    // Qt's own teardown could still lead to a handler call. Qt takes a deleted child off its
    // parent, so the form does not delete it again.
    delete box;
    delete list;
    EXPECT_EQ(events, 0);
}

// ---- scales ----------------------------------------------------------------------------------------

TEST(ControlScaleTest, PlacesInTheContainersScale) {
    const int tx = f::Screen::TwipsPerPixelX(), ty = f::Screen::TwipsPerPixelY();
    f::Form twips;
    twips.SetScaleMode(f::vbTwips);
    twips.resize(300, 200);
    EXPECT_EQ(twips.ScaleWidth(), 300.0 * tx);
    f::CommandButton button(&twips);
    button.Move(150, 90, 915, 315);
    // Places are divided by the twips in a pixel. At 15 of them, 150, 90, 915 and 315 become 10,
    // 6, 61 and 21 pixels. Left and Width still answer in twips.
    EXPECT_EQ(button.geometry(), QRect(150 / tx, 90 / ty, 915 / tx, 315 / ty));
    EXPECT_EQ(button.Left(), 150);
    EXPECT_EQ(button.Width(), 915);
    // A frame passes its container's scale on; a pixel form keeps pixels.
    f::Frame frame(&twips);
    f::Label label(&frame);
    label.Move(60, 60, 4575, 390);
    // The label's direct parent is the frame, yet its numbers are read as twips: at 15 to a pixel,
    // 4575 by 390 is 305 by 26 pixels.
    EXPECT_EQ(label.geometry(), QRect(60 / tx, 60 / ty, 4575 / tx, 390 / ty));
    f::Form pixels;
    f::Label plain(&pixels);
    plain.Move(8, 31, 181, 16);
    EXPECT_EQ(plain.geometry(), QRect(8, 31, 181, 16));
    // Mouse events of a control in a twips form come in twips.
    float seenX = 0;
    label.MouseDown = [&](std::int16_t &, std::int16_t &, float &x, float &) { seenX = x; };
    // The event is sent in pixels as Qt would, and the handler must receive the container's unit:
    // 4 pixels at 15 twips each arrive as 60.
    Send(&label, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(4, 2));
    EXPECT_FLOAT_EQ(seenX, 4.0f * tx);
    // A form's own mouse events in its scale.
    float formX = 0;
    twips.MouseDown = [&](std::int16_t &, std::int16_t &, float &x, float &) { formX = x; };
    Send(&twips, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(250, 150));
    EXPECT_FLOAT_EQ(formX, 250.0f * tx);
}

// ---- label, frame and line ---------------------------------------------------------------------------

TEST_F(ControlsTest, AutoSizedLabelsTakeTheirCaptionsSize) {
    f::Label label(&form);
    label.Move(4, 0, 200, 10);
    label.SetCaption(u"一二三");
    label.SetAutoSize(true);
    // The height of one line in the font at hand, used as the measure below so that no pixel sizes
    // need to be written down.
    const int oneLine = label.height();
    EXPECT_GT(label.width(), 10);
    EXPECT_LT(label.width(), 200) << "without word wrap the width fits the caption";
    label.SetWordWrap(true);
    label.SetWidth(200);
    // Forty full-width characters do not fit on one line of 200 pixels, so at least two lines are
    // needed.
    label.SetCaption(std::u16string(40, u'字'));
    EXPECT_EQ(label.width(), 200) << "a wrapping label keeps its width";
    EXPECT_GE(label.height(), 2 * oneLine) << "and grows downwards";
    label.SetCaption(u"a\r\nb");
    // Exactly two lines: the CR LF pair has to count as one break, as taking each half for a break
    // would give three.
    EXPECT_EQ(label.height(), 2 * oneLine) << "CR LF starts a line";
}

// The colours of the pixels in a widget's rectangle of the form's picture.
std::vector<QRgb> ColoursIn(QWidget &form, const QRect &area) {
    // The whole form is grabbed and not the widget alone, so whatever lies behind a transparent
    // label is in the picture. The area is in the form's coordinates.
    const QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> out;
    // QRect's bottom and right are the last row and column inside it, hence the "<=". The pixels
    // run row by row, so the first one is the top left corner, which the option button test relies
    // on.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            out.push_back(image.pixel(x, y) & 0xFFFFFF);
    return out;
}

TEST_F(ControlsTest, ATransparentLabelWithAnOutlineReadsOnBlack) {
    form.SetBackColor(0x000000);
    f::Label label(&form);
    label.Move(10, 10, 120, 20);
    label.SetBackStyle(f::vbTransparent);
    label.SetForeColor(0x000000);
    label.SetCaption(u"现有 0 个参数");
    form.Show();
    auto count = [](const std::vector<QRgb> &pixels, QRgb colour) {
        return std::count(pixels.begin(), pixels.end(), colour);
    };
    const auto plain = ColoursIn(form, label.geometry());
    EXPECT_EQ(count(plain, 0x000000), static_cast<long>(plain.size())) << "black on black: nothing shows";
    label.SetOutlineColor(0xFFFFFF);
    const auto outlined = ColoursIn(form, label.geometry());
    // A lower bound and no exact number, since how many pixels the glyphs cover depends on the
    // font.
    EXPECT_GT(count(outlined, 0xFFFFFF), 40) << "the outline shows";
    EXPECT_GT(count(outlined, 0x000000), 40);
    // An opaque label shows its BackColor.
    label.SetOutlineColor(-1);
    label.SetBackStyle(f::vbOpaque);
    label.SetBackColor(0x0000FF);
    EXPECT_GT(count(ColoursIn(form, label.geometry()), 0xFF0000), 0) << "red (0x0000FF is BGR)";
}

TEST_F(ControlsTest, AGraphicalOptionButtonShowsItsPictureOrItsDownPicture) {
    // Two plain pictures: red for the normal face, blue for the selected one.
    auto picture = [](QRgb colour) {
        QTemporaryDir dir;
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.path() + "/face.png";
        image.save(path);
        platform::gdi::Picture p;
        // The folder and the file are removed when this lambda returns, so the picture must be
        // loaded here and handed out by value. Its handle is then the test's to free.
        platform::gdi::LoadPictureFile(path.toStdString(), p);
        return p;
    };
    platform::gdi::Picture up = picture(qRgb(255, 0, 0)), down = picture(qRgb(0, 0, 255));
    f::OptionButton a(&form), b(&form);
    for (f::OptionButton *o : {&a, &b}) {
        o->SetStyle(f::vbButtonGraphical);
        o->SetPicture(up);
        o->SetDownPicture(down);
    }
    a.Move(10, 10, 40, 20);
    b.Move(60, 10, 40, 20);
    // The control keeps its own copy: the caller may free its pictures.
    platform::gdi::DeleteObject(up.handle);
    platform::gdi::DeleteObject(down.handle);
    form.Show();
    auto corner = [&](f::OptionButton &o) {
        // The first of the 2 by 2 pixels is the button's corner, where a picture drawn at its own
        // 20 by 10 size in the middle of the 40 by 20 face would not reach.
        return ColoursIn(form, QRect(o.geometry().topLeft(), QSize(2, 2)))[0];
    };
    EXPECT_EQ(corner(a), 0xFF0000u) << "the picture fills the face";
    b.SetValue(true);
    EXPECT_EQ(corner(b), 0x0000FFu) << "selected: the down picture";
    EXPECT_EQ(corner(a), 0xFF0000u);
    EXPECT_EQ(a.Style(), f::vbButtonGraphical);
}

TEST_F(ControlsTest, LineCoversItsPixelsWithoutTheEndPoint) {
    f::PictureBox pad(&form);
    pad.resize(100, 100);
    f::Line caret(&pad);
    caret.SetLine(12, 3, 12, 23);
    // The end point is left out: from 3 to 23 is 20 pixels high, not 21, and the line is one pixel
    // wide. The horizontal line below follows the same rule with 50 - 30 = 20.
    EXPECT_EQ(caret.geometry(), QRect(12, 3, 1, 20));
    caret.SetBorderColor(0x0000FF);
    caret.SetLine(30, 40, 50, 40);
    EXPECT_EQ(caret.geometry(), QRect(30, 40, 20, 1));
    // The line lies on top of the picture box, so without this a click on it would not get through
    // to the box.
    EXPECT_TRUE(caret.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(caret.BorderColor(), 0x0000FFu);
}

TEST_F(ControlsTest, AFrameContainsControlsAndIsFoundByItsCaption) {
    f::Frame marker(&form);
    marker.SetCaption(u"gfgwertsdfgerr");
    marker.SetVisible(false);
    f::CommandButton inside(&marker);
    form.Show();
    EXPECT_EQ(inside.parentWidget(), &marker);
    // The frame is hidden at this point, so the search by caption has to find child windows that
    // are not visible as well.
    EXPECT_EQ(user::FindChildWindowW(form.hWnd(), u"gfgwertsdfgerr"), marker.hWnd());
    EXPECT_TRUE(user::IsWindow(inside.hWnd()));
    EXPECT_FALSE(marker.Visible());
    // The button cannot be seen while its frame is hidden, so Qt's isVisible would say no. Visible
    // tells what was set on the control itself.
    EXPECT_TRUE(inside.Visible()) << "Visible is the control's own flag";
    inside.SetEnabled(false);
    EXPECT_FALSE(inside.Enabled());
}

// ---- menus ---------------------------------------------------------------------------------------------

TEST_F(ControlsTest, MenuItemsSeparatorsCheckMarksAndChoices) {
    f::Menu edit(&form, u"编辑", u"编辑");
    f::Menu undo(edit, u"撤消", u"撤消");
    undo.SetShortcutText(u"Ctrl+Z");
    // The caption "-" is what makes an item a separator; its name plays no part.
    f::Menu line(edit, u"ooooo1", u"-");
    f::Menu toggle(edit, u"设置千分", u"千分割");
    f::Menu hidden(edit, u"按", u"算术");
    hidden.SetIndex(0);
    hidden.SetVisible(false);
    form.Show();
    // The hidden item and the separator count too, and the items are listed in the order they were
    // made.
    ASSERT_EQ(edit.Items().size(), 4u);
    EXPECT_EQ(edit.Items()[1], &line);
    EXPECT_TRUE(line.IsSeparator());
    EXPECT_EQ(undo.Parent(), &edit);
    EXPECT_EQ(undo.ShortcutText(), u"Ctrl+Z");
    int clicks = 0;
    toggle.Click = [&] { ++clicks; };
    toggle.SetChecked(true);
    // Does what picking the item would do: it raises Click, but does not flip the check mark as a
    // checkable Qt action would.
    toggle.Choose();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle.Checked()) << "choosing an item leaves its check mark to the handler";
    toggle.SetEnabled(false);
    toggle.Choose();
    EXPECT_EQ(clicks, 1) << "a disabled item cannot be chosen";

    // The pop-up, waiting until it closes; the item chosen from it has run by then.
    int undone = 0;
    undo.Click = [&] { ++undone; };
    // Queued before the menu opens, because PopupMenu below does not return while the menu is up.
    // The slot runs in the menu's event loop and waits there for the pop-up to appear.
    QTimer::singleShot(0, [&] {
        test_support::WaitFor([] { return QApplication::activePopupWidget() != nullptr; });
        if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // Four actions, so the hidden item has one as well and the positions match those of
            // Items.
            EXPECT_EQ(popup->actions().size(), 4);
            EXPECT_TRUE(popup->actions()[1]->isSeparator());
            EXPECT_TRUE(popup->actions()[1]->text().isEmpty()) << "a separator shows no \"-\"";
            // Qt draws what follows a tab in an action's text as the shortcut column, which shows
            // the text without registering a key.
            EXPECT_EQ(popup->actions()[0]->text(), QString::fromUtf8("撤消\tCtrl+Z"));
            popup->actions().front()->trigger();
            // Triggering an action from code does not close the menu, so it has to be closed here
            // or PopupMenu would go on waiting.
            popup->close();
        }
    });
    f::PopupMenu(edit, user::POINT{50, 50});
    EXPECT_EQ(undone, 1);
}

// ---- control arrays and windows ------------------------------------------------------------------------

TEST_F(ControlsTest, ControlArraysByIndex) {
    f::ControlArray<f::CommandButton> keys;
    // Added out of order and with a gap at 2, so the checks below can tell the index from the
    // position: three controls, yet the upper bound is 3.
    for (int i : {3, 0, 1})
        keys.Add(i, new f::CommandButton(&form), u"Command1");
    EXPECT_EQ(keys.Count(), 3);
    EXPECT_EQ(keys.LBound(), 0);
    EXPECT_EQ(keys.UBound(), 3);
    // Find answers null for an index without a control, so it suits a lookup that may fail.
    EXPECT_EQ(keys.Find(2), nullptr);
    EXPECT_EQ(keys(3).Index(), 3);
    EXPECT_EQ(keys(3).Name(), u"Command1");
    std::vector<int> order;
    for (f::CommandButton *key : keys.Items())
        order.push_back(key->Index());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));
    // The control is deleted behind the array's back. The array has to notice this itself, or
    // Items would hand out a dangling pointer.
    delete keys.Find(1);
    EXPECT_EQ(keys.Items().size(), 2u) << "a control that went is no longer listed";
}

TEST(TopLevelWindowsTest, FormsAndDialogsButNoPopups) {
    f::Form form;
    // Not shown at any time, yet Qt counts a parentless menu among its top-level widgets, so
    // leaving it out takes a deliberate filter. Passing true below switches that filter off.
    QMenu popup;
    const auto windows = user::TopLevelWindows();
    EXPECT_NE(std::find(windows.begin(), windows.end(), form.hWnd()), windows.end());
    EXPECT_EQ(std::find(windows.begin(), windows.end(), user::WindowHandle(&popup)), windows.end());
    const auto all = user::TopLevelWindows(true);
    EXPECT_NE(std::find(all.begin(), all.end(), user::WindowHandle(&popup)), all.end());
}

} // namespace
