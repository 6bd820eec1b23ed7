#include "app/model/editor_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// Fixed widths: ASCII characters 10 pixels, "#" 1234 pixels, "|" 4 pixels, others 20 pixels.
class FakeMetrics : public EditorMetrics {
  public:
    // The model takes 28 pixels off the width and 25 off the height before it lays out text.
    double width = 328;  // text area 300 wide
    double height = 277; // text area 252 high: 12 lines of 21 pixels
    double textHeight = 16;
    // Mutable because TextWidth is const; the count lets a test limit how often a line is
    // measured.
    mutable int widthCalls = 0;

    double ScaleWidth() const override { return width; }
    double ScaleHeight() const override { return height; }
    double TextWidth(std::u16string_view text) const override {
        ++widthCalls;
        double w = 0;
        // The odd widths serve the horizontal scrolling tests: one # alone is wider than the view,
        // and | gives an offset that is no multiple of the 5-pixel scroll step.
        for (char16_t ch : text)
            w += ch == u'#' ? 1234 : ch == u'|' ? 4 : ch < 128 ? 10 : 20;
        return w;
    }
    double TextHeight(std::u16string_view) const override { return textHeight; }
};

class RecordingObserver : public ScrollBarObserver {
  public:
    explicit RecordingObserver(const EditorModel &model) : model_(model) {}
    struct Event {
        ScrollBarId bar;
        ScrollBarState state;
        bool suppressed;
    };
    std::vector<Event> events;
    void ScrollBarChanged(ScrollBarId bar, const ScrollBarState &state) override {
        // The flag is recorded at the moment of the call, because the model puts it back before
        // the test could look.
        events.push_back({bar, state, model_.SuppressScrollEvents});
    }

  private:
    const EditorModel &model_;
};

class EditorModelTest : public ::testing::Test {
  protected:
    EditorModelTest() {
        // Gives the state a valid view and cursor, since line and column numbers start at 1.
        state.FirstLine = 1;
        state.CursorLine = 1;
        state.CursorColumn = 1;
    }
    void FillLines(int from, int to) {
        for (int k = from; k <= to; ++k) {
            const std::string number = std::to_string(k);
            state.Lines[static_cast<std::size_t>(k)] = u"line" + std::u16string(number.begin(), number.end());
        }
    }

    // State and metrics are declared before the model, which is built from them and keeps using
    // them.
    EditorState state;
    FakeMetrics metrics;
    EditorModel model{state, metrics};
};

// --- geometry ---------------------------------------------------------------------------------

TEST_F(EditorModelTest, GeometryFollowsTheSurfaceAndFont) {
    EditorGeometry g = model.Geometry();
    EXPECT_EQ(g.TextAreaWidth, 300);
    EXPECT_EQ(g.TextAreaHeight, 252);
    EXPECT_EQ(g.LineHeight, 21); // 16 x 1.3 = 20.8
    EXPECT_EQ(g.VisibleLines, 12);
    EXPECT_EQ(g.LastVisibleLine, 12);

    metrics.height = 400;                         // computed afresh, nothing cached
    EXPECT_EQ(model.Geometry().VisibleLines, 18); // 375 / 21 = 17.86
}

TEST_F(EditorModelTest, LineHeightRoundsHalvesToEven) {
    // 15 x 1.3 is 19.5 and goes up to 20, while 25 x 1.3 is 32.5 and goes down to 32.
    metrics.textHeight = 15; // 19.5
    EXPECT_EQ(model.Geometry().LineHeight, 20);
    metrics.textHeight = 25; // 32.5
    EXPECT_EQ(model.Geometry().LineHeight, 32);
}

TEST_F(EditorModelTest, LastVisibleLineStopsAtTheEndOfThePad) {
    // Normally the last visible line is the first plus 11, as 987 gives 998. From 988 on it is
    // 1000 at once, not 999, so the sequence jumps there.
    const struct {
        int firstLine, last;
    } cases[] = {{1, 12}, {987, 998}, {988, 1000}, {995, 1000}, {1000, 1000}};
    for (auto c : cases) {
        state.FirstLine = c.firstLine;
        EXPECT_EQ(model.Geometry().LastVisibleLine, c.last) << c.firstLine;
    }
}

// --- the vertical limit -------------------------------------------------------------------------

TEST_F(EditorModelTest, VerticalMaximumFollowsTheLastLineOfText) {
    model.计算最大垂直滚动条();
    EXPECT_EQ(model.VScroll().Maximum, 998) << "an empty pad leaves it unchanged";

    state.Lines[5] = u"5";
    model.计算最大垂直滚动条();
    // Text that fits into the 12 visible lines needs no scrolling, so the maximum falls to the
    // minimum.
    EXPECT_EQ(model.VScroll().Maximum, 1);

    FillLines(1, 40);
    model.计算最大垂直滚动条();
    EXPECT_EQ(model.VScroll().Maximum, 29);
    EXPECT_FALSE(model.SuppressScrollEvents);
}

TEST_F(EditorModelTest, MaximumBelowTheValueMovesTheValueAndFirstLine) {
    model.SetVScrollValue(500);
    EXPECT_EQ(state.FirstLine, 500);
    FillLines(1, 40);
    model.计算最大垂直滚动条();
    EXPECT_EQ(model.VScroll().Value, 29);
    EXPECT_EQ(state.FirstLine, 29);
}

// --- keeping the cursor in view -----------------------------------------------------------------

TEST_F(EditorModelTest, CursorBelowTheViewBecomesTheLastVisibleLine) {
    FillLines(1, 40);
    model.计算最大垂直滚动条();
    state.CursorLine = 30;
    model.处理光标显示位置();
    // The cursor line becomes the last of 12 visible ones: 30 - 12 + 1 = 19.
    EXPECT_EQ(state.FirstLine, 19);
    EXPECT_EQ(model.VScroll().Value, 19);
}

TEST_F(EditorModelTest, CursorBelowRaisesTheMaximumWhenNeeded) {
    state.Lines[1] = u"x";
    model.计算最大垂直滚动条();
    ASSERT_EQ(model.VScroll().Maximum, 1);
    state.CursorLine = 100;
    model.处理光标显示位置();
    // The wanted top line is 100 - 12 + 1 = 89, above the maximum of 1. The maximum has to rise
    // first, or the value would be held at 1 and the cursor would stay out of view.
    EXPECT_EQ(model.VScroll().Maximum, 89);
    EXPECT_EQ(state.FirstLine, 89);
}

TEST_F(EditorModelTest, CursorAboveTheViewBecomesTheTopLine) {
    model.SetVScrollValue(10);
    state.CursorLine = 3;
    model.处理光标显示位置();
    EXPECT_EQ(state.FirstLine, 3);
}

TEST_F(EditorModelTest, CursorOnLine1000BelowTheViewDoesNotScroll) {
    // The last line of the pad is the exception to the rule for a cursor below the view.
    state.CursorLine = 1000;
    model.处理光标显示位置();
    EXPECT_EQ(state.FirstLine, 1);
}

TEST_F(EditorModelTest, CursorRightOfTheViewScrollsByWholeSteps) {
    state.Lines[1] = u"#y";
    state.CursorColumn = 2; // 1234 pixels from the line start
    model.处理光标显示位置();
    EXPECT_EQ(state.FirstColumn, 186); // whole part of (1234 - 300) / 5
    EXPECT_EQ(model.HScroll().Maximum, 186);
    EXPECT_EQ(model.HScroll().Value, 186);

    state.CursorColumn = 1; // left of the view now
    model.处理光标显示位置();
    EXPECT_EQ(state.FirstColumn, 0);

    state.Lines[1] = u"aaaaaaa|"; // 74 pixels: left of a view scrolled to 100 pixels
    // Value 20 means 100 pixels, and the maximum of 186 from above still allows it. The cursor
    // stands at 74 pixels, and 74 / 5 gives 14 whole steps or 70 pixels, which leaves it 4 pixels
    // inside the view.
    model.SetHScrollValue(20);
    state.CursorColumn = 9;
    model.处理光标显示位置();
    EXPECT_EQ(state.FirstColumn, 14);
}

TEST_F(EditorModelTest, CursorPastTheLineEndCountsTheWholeLine) {
    state.Lines[1] = u"abc";
    state.CursorColumn = 9;
    EXPECT_EQ(model.CursorOffset(), 30);
}

TEST_F(EditorModelTest, RestoredFirstLineComesBackIntoViewEvenWhenTheBarAlreadyShowsIt) {
    FillLines(1, 100);
    model.计算最大垂直滚动条();
    model.SetVScrollValue(10);
    // The bar's value is already 10, so setting it to 10 again changes nothing there. FirstLine
    // must be written all the same, or the view would stay at 50.
    state.FirstLine = 50; // an undo restored another view; the bar still shows 10
    state.CursorLine = 10;
    model.处理光标显示位置();
    EXPECT_EQ(state.FirstLine, 10);
}

// --- deleting the selection and its text ----------------------------------------------------------

TEST_F(EditorModelTest, DeletingAMultiLineSelectionClosesTheGap) {
    FillLines(1, 1000);
    state.Select(3, 2, 4, 5);
    model.清除选取();
    EXPECT_EQ(state.Lines[1], u"line1");
    EXPECT_EQ(state.Lines[2], u"lie5"); // "li" + "line5" from its fourth character
    EXPECT_EQ(state.Lines[3], u"line6");
    // Three lines disappear, so everything below moves up by three and the last three lines are
    // emptied.
    EXPECT_EQ(state.Lines[997], u"line1000");
    EXPECT_EQ(state.Lines[998], u"");
    EXPECT_EQ(state.Lines[1000], u"");
    EXPECT_EQ(state.CursorColumn, 3);
    EXPECT_EQ(state.CursorLine, 2);
    EXPECT_FALSE(state.HasSelection());
    EXPECT_EQ(model.VScroll().Maximum, 986); // 997 - 12 + 1
}

TEST_F(EditorModelTest, DeletingWithinOneLineAndEmptySelections) {
    // The end column is not part of the selection: 2 to 4 removes b and c. Columns past the end of
    // the line are cut back to it, while the cursor still goes to the start column as given.
    const struct {
        const char16_t *line;
        int startColumn, endColumn;
        const char16_t *after;
    } cases[] = {
        {u"abcdef", 2, 4, u"adef"},   {u"abcdef", 1, 7, u""},
        {u"abcdef", 3, 3, u"abcdef"}, // empty selection: no text change
        {u"abc", 2, 9, u"a"},         // end past the line's end
        {u"abc", 6, 8, u"abc"},       // start past the line's end
    };
    for (auto c : cases) {
        state.Lines[4] = c.line;
        state.Select(c.startColumn, 4, c.endColumn, 4);
        model.清除选取();
        EXPECT_EQ(state.Lines[4], c.after) << c.startColumn << "-" << c.endColumn;
        EXPECT_EQ(state.CursorColumn, c.startColumn);
        EXPECT_EQ(state.CursorLine, 4);
        EXPECT_FALSE(state.HasSelection());
    }
}

TEST_F(EditorModelTest, DeletingUpToLine1000EmptiesTheTail) {
    FillLines(1, 1000);
    state.Select(1, 1, 3, 1000);
    model.清除选取();
    EXPECT_EQ(state.Lines[1], u"ne1000");
    EXPECT_EQ(state.Lines[2], u"");
    EXPECT_EQ(model.LastNonEmptyLine(), 1);
}

TEST_F(EditorModelTest, NothingIsDeletedWithoutAStartAtOrAfterColumnOne) {
    state.Lines[1] = u"abc";
    // Column 0 stands for no start. Text, cursor and even the end column must then stay untouched.
    state.Select(0, 1, 3, 1);
    state.CursorColumn = 2;
    model.清除选取();
    EXPECT_EQ(state.Lines[1], u"abc");
    EXPECT_EQ(state.CursorColumn, 2);
    EXPECT_EQ(state.SelEndColumn, 3);
}

TEST_F(EditorModelTest, SelectedTextJoinsLinesWithCrLf) {
    state.Lines[1] = u"abc";
    state.Lines[2] = u"defg";
    state.Lines[3] = u"hi";
    // The order is start column, start line, end column, end line. An end at column 1 still takes
    // the break before it: 1,1 to 1,3 ends in CR LF without any of hi, and 4,1 to 1,2 is a break
    // alone.
    const struct {
        int sc, sl, ec, el;
        const char16_t *text;
    } cases[] = {
        {2, 1, 3, 2, u"bc\r\nde"},
        {1, 1, 1, 3, u"abc\r\ndefg\r\n"},
        {3, 1, 3, 3, u"c\r\ndefg\r\nhi"},
        {2, 2, 4, 2, u"ef"},
        {2, 2, 2, 2, u""}, // empty selection
        {4, 1, 1, 2, u"\r\n"},
        {2, 3, 9, 3, u"i"}, // end past the line's end
        {0, 0, 0, 0, u""},  // no selection
    };
    for (auto c : cases) {
        state.Select(c.sc, c.sl, c.ec, c.el);
        EXPECT_EQ(model.SelectedText(), c.text) << c.sc << "," << c.sl << " - " << c.ec << "," << c.el;
    }
}

// --- hit-testing --------------------------------------------------------------------------------

TEST_F(EditorModelTest, ColumnUnderAPointLandsBeforeTheCharacterThere) {
    state.Lines[1] = u"abcdef";
    state.Lines[2] = u"数学abc";
    // A boundary belongs to the character on its left: with 10-pixel characters x = 10 is still
    // column 1 and 11 is column 2. A FirstColumn of 2 adds 10 pixels, so x = 5 counts as 15.
    // Points past the end give the place behind the last character, and an empty line gives column
    // 1.
    const struct {
        int line, firstColumn;
        double x;
        int column;
    } cases[] = {
        {1, 0, 15, 2}, {1, 0, 10, 1}, {1, 0, 0, 1},   {1, 0, 10.5, 1}, {1, 0, 11, 2},
        {1, 0, 59, 6}, {1, 0, 61, 7}, {1, 0, 900, 7}, {1, 2, 5, 2},    {2, 0, 21, 2},
        {2, 0, 45, 3}, {2, 0, 41, 3}, {3, 0, 50, 1},
    };
    for (auto c : cases) {
        state.FirstColumn = c.firstColumn;
        EXPECT_EQ(model.ColumnUnderPoint(c.line, c.x), c.column)
            << "line " << c.line << " x " << c.x << " FirstColumn " << c.firstColumn;
    }
}

TEST_F(EditorModelTest, ColumnUnderAPointOnALongLineMeasuresFewPrefixes) {
    state.Lines[1] = std::u16string(20000, u'a');
    metrics.widthCalls = 0;
    // Character 10001 covers the pixels from 100000 to 100010. Halving the range takes about 15
    // measurements for 20000 characters, while walking along the line would take thousands.
    EXPECT_EQ(model.ColumnUnderPoint(1, 100005), 10001);
    EXPECT_LT(metrics.widthCalls, 40);
}

TEST_F(EditorModelTest, LineUnderAPointCountsFromTheFirstVisibleLine) {
    state.FirstLine = 7;
    EXPECT_EQ(model.LineUnderPoint(0), 7);
    EXPECT_EQ(model.LineUnderPoint(20.9), 7);
    EXPECT_EQ(model.LineUnderPoint(21), 8);
    // The division rounds down and not towards zero, so a point above the pad gives the line
    // before the first visible one.
    EXPECT_EQ(model.LineUnderPoint(-1), 6);
}

// --- scroll bars --------------------------------------------------------------------------------

TEST_F(EditorModelTest, BarsStartWithTheirDesignSettings) {
    // The three numbers are minimum, maximum and value.
    EXPECT_EQ(model.VScroll(), (ScrollBarState{1, 998, 1}));
    EXPECT_EQ(model.HScroll(), (ScrollBarState{0, 10, 0}));
}

TEST_F(EditorModelTest, ModelChangesReachTheObserverUnderSuppression) {
    RecordingObserver observer(model);
    model.SetScrollBarObserver(&observer);
    FillLines(1, 40);
    state.CursorLine = 30;
    model.计算最大垂直滚动条();
    model.处理光标显示位置();
    // Exactly two changes are reported, the new maximum and then the new value 30 - 12 + 1 = 19.
    // The horizontal bar does not change and sends nothing.
    ASSERT_EQ(observer.events.size(), 2u);
    EXPECT_EQ(observer.events[0].state, (ScrollBarState{1, 29, 1}));
    EXPECT_EQ(observer.events[1].state, (ScrollBarState{1, 29, 19}));
    for (auto &e : observer.events) {
        EXPECT_EQ(e.bar, ScrollBarId::Vertical);
        EXPECT_TRUE(e.suppressed);
    }
    EXPECT_FALSE(model.SuppressScrollEvents);
}

TEST_F(EditorModelTest, ChangeHandlersStoreTheValueAndRedrawUnlessSuppressed) {
    FillLines(1, 100);
    model.计算最大垂直滚动条();
    // The return value tells the caller whether to redraw.
    EXPECT_TRUE(model.VScrollChanged(40));
    EXPECT_EQ(state.FirstLine, 40);
    EXPECT_TRUE(model.ScrollLines(1));
    EXPECT_EQ(state.FirstLine, 41);
    // With 100 lines the range ends at 100 - 12 + 1 = 89.
    EXPECT_TRUE(model.VScrollChanged(5000)); // kept within the range
    EXPECT_EQ(state.FirstLine, 89);

    model.SuppressScrollEvents = true; // e.g. the frame's live resize
    // Suppression only holds back the redraw; the new value still has to reach the state, as the
    // next line checks.
    EXPECT_FALSE(model.HScrollChanged(7));
    EXPECT_EQ(state.FirstColumn, 7);
    model.计算最大垂直滚动条();
    EXPECT_TRUE(model.SuppressScrollEvents) << "the model restores the flag it found";
}

TEST_F(EditorModelTest, StartUpRaisesTheBarsToTheStoredView) {
    FillLines(1, 40);
    // 40 lines of text would allow no more than 29. At start-up the stored view wins and the
    // maximum is raised to 500 instead of pulling the view back.
    state.FirstLine = 500;
    state.FirstColumn = 50;
    model.StartUpScrollBars();
    EXPECT_EQ(model.VScroll(), (ScrollBarState{1, 500, 500}));
    EXPECT_EQ(model.HScroll(), (ScrollBarState{0, 50, 50}));
    EXPECT_EQ(state.FirstLine, 500);

    state.FirstLine = 3;
    state.FirstColumn = 0;
    model.StartUpScrollBars();
    EXPECT_EQ(model.VScroll(), (ScrollBarState{1, 29, 3}));
    EXPECT_EQ(model.HScroll(), (ScrollBarState{0, 50, 0}));
}

TEST_F(EditorModelTest, ResetShowsThePadFromItsStart) {
    FillLines(1, 100);
    model.计算最大垂直滚动条();
    model.SetVScrollValue(50);
    model.SetHScrollValue(8);
    model.ResetScrollBars();
    // The maximum drops to 1 although the pad still has 100 lines, so it must be computed again
    // before the pad can be scrolled.
    EXPECT_EQ(model.VScroll(), (ScrollBarState{1, 1, 1}));
    EXPECT_EQ(model.HScroll(), (ScrollBarState{0, 1, 0}));
    EXPECT_EQ(state.FirstLine, 1);
    EXPECT_EQ(state.FirstColumn, 0);
}

} // namespace
} // namespace app
