/*
 * Checks that undo and redo bring back the exact editor state, first with short scripts whose
 * slots can be counted by hand, then against a plain ring that copies the whole state each time. A
 * snapshot is taken before a change, and the first undo after it also stores the live state, so
 * that redo can return there. The comparison tests run the same steps on both rings and compare
 * state, position and, in the random runs, top after each step. They matter because the real ring
 * shares unchanged text between slots and reads just the lines marked as changed, so an unmarked
 * change would come back wrong.
 */
#include "app/model/undo_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/model/text_file.h"

namespace app {
namespace {

// Records the button calls in the order they arrive, so a test can check repeated and superfluous
// calls too, not just the final state of the buttons.
class RecordingToolbar : public UndoToolbar {
  public:
    std::vector<std::string> calls;
    void SetUndoEnabled(bool enabled) override { calls.push_back(enabled ? "undo on" : "undo off"); }
    void SetRedoEnabled(bool enabled) override { calls.push_back(enabled ? "redo on" : "redo off"); }
};

std::u16string Number(int n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

class UndoRingTest : public ::testing::Test {
  protected:
    UndoRingTest() {
        live.FirstLine = live.CursorLine = live.CursorColumn = 1;
        ring.SetToolbar(&toolbar);
    }
    // Typing one character: a snapshot, then the change.
    void Type(char16_t ch) {
        ring.为后退保存设置(live);
        live.Lines[1] += ch;
        live.CursorColumn += 1;
    }

    EditorState live;
    UndoRing ring;
    RecordingToolbar toolbar;
};

// The three snapshots hold "", "1" and "12" in slots 1 to 3, while "123" exists only as the live
// state. The first undo puts it into slot 4 and goes back to slot 3. Two more undos reach slot 1,
// which is the floor: a further undo returns false and leaves the position at 1.
TEST_F(UndoRingTest, UndoStoresTheLiveStateThenStepsBack) {
    Type(u'1');
    Type(u'2');
    Type(u'3');
    EXPECT_EQ(ring.UndoPosition(), 3);
    EXPECT_TRUE(ring.UndoEnabled());
    EXPECT_FALSE(ring.RedoEnabled());

    EXPECT_TRUE(ring.撤消(live));
    EXPECT_EQ(live.Lines[1], u"12");
    EXPECT_EQ(live.CursorColumn, 3);
    EXPECT_EQ(ring.UndoTop(), 4) << "the live 123 went to slot 4";
    EXPECT_TRUE(ring.UndoCurrentSaved());
    EXPECT_TRUE(ring.UndoEnabled());
    EXPECT_TRUE(ring.RedoEnabled());

    EXPECT_TRUE(ring.撤消(live));
    EXPECT_EQ(live.Lines[1], u"1");
    EXPECT_TRUE(ring.撤消(live));
    EXPECT_EQ(live.Lines[1], u"");
    EXPECT_FALSE(ring.UndoEnabled());

    EXPECT_FALSE(ring.撤消(live)) << "a fourth undo changes nothing";
    EXPECT_EQ(live.Lines[1], u"");
    EXPECT_EQ(ring.UndoPosition(), 1);
}

TEST_F(UndoRingTest, RedoReturnsToTheStateBeforeTheFirstUndo) {
    Type(u'1');
    Type(u'2');
    Type(u'3');
    // The selection is made after the last snapshot, so it can come back only from the live state
    // that the first undo stores. The final comparison would fail if that step kept the text
    // alone.
    live.Select(1, 1, 3, 1);
    const EditorState before = live;
    for (int i = 0; i < 3; ++i)
        ring.撤消(live);

    EXPECT_TRUE(ring.重做(live));
    EXPECT_EQ(live.Lines[1], u"1");
    EXPECT_TRUE(ring.RedoEnabled());
    EXPECT_TRUE(ring.重做(live));
    EXPECT_EQ(live.Lines[1], u"12");
    EXPECT_TRUE(ring.重做(live));
    EXPECT_EQ(live, before);
    EXPECT_FALSE(ring.RedoEnabled());
    EXPECT_TRUE(ring.UndoEnabled());
    EXPECT_FALSE(ring.重做(live));
}

TEST_F(UndoRingTest, ANewSnapshotAfterUndoDropsTheRedoHistory) {
    Type(u'1');
    Type(u'2');
    ring.撤消(live); // back to "1"
    ASSERT_EQ(ring.UndoPosition(), 2);
    // After the undo the position is 2 and slot 3 holds the old "12". The new snapshot overwrites
    // slot 3 with "1" and makes it the top, so "12" can no longer be reached. It also clears the
    // saved mark, which lets the next undo store "1x" in slot 4.
    Type(u'x');
    EXPECT_EQ(ring.UndoPosition(), 3);
    EXPECT_EQ(ring.UndoTop(), 3);
    EXPECT_FALSE(ring.UndoCurrentSaved());
    EXPECT_FALSE(ring.RedoEnabled());
    EXPECT_FALSE(ring.重做(live));
    EXPECT_EQ(live.Lines[1], u"1x");

    EXPECT_TRUE(ring.撤消(live));
    EXPECT_EQ(live.Lines[1], u"1");
    EXPECT_TRUE(ring.重做(live));
    EXPECT_EQ(live.Lines[1], u"1x");
}

// The position starts at 0, so the undo stores the live state in slot 1 and finds nothing below
// it. Both calls return false and leave the text alone, but they still switch the toolbar buttons,
// and the expected lists fix that order.
TEST_F(UndoRingTest, UndoWithoutAnySnapshotOnlySavesTheLiveState) {
    live.Lines[3] = u"kept";
    EXPECT_FALSE(ring.撤消(live));
    EXPECT_EQ(ring.UndoPosition(), 1);
    EXPECT_EQ(ring.UndoTop(), 1);
    EXPECT_EQ(toolbar.calls, (std::vector<std::string>{"undo off", "redo on"}));
    toolbar.calls.clear();
    EXPECT_FALSE(ring.重做(live));
    EXPECT_EQ(toolbar.calls, (std::vector<std::string>{"redo off", "undo on"}));
    EXPECT_EQ(live.Lines[3], u"kept");
}

// Here the undo goes from the stored slot 3 to slot 2, so undo stays possible and the toolbar
// hears just "redo on". An "undo off" comes when slot 1 is reached.
TEST_F(UndoRingTest, ToolbarFollowsEachStep) {
    Type(u'a');
    EXPECT_EQ(toolbar.calls, (std::vector<std::string>{"undo on", "redo off"}));
    toolbar.calls.clear();
    Type(u'b');
    ring.撤消(live);
    ring.重做(live);
    EXPECT_EQ(toolbar.calls,
              (std::vector<std::string>{"undo on", "redo off", "redo on", "redo off", "undo on"}));
}

// Up to 130 snapshots are kept as they are. The 131st moves slots 31 to 130 down to 1 to 100 and
// goes into slot 101, so the text "31" is now the oldest. The first undo then stores the live
// state in slot 102, and from there it takes 101 undos to reach slot 1.
TEST_F(UndoRingTest, OverflowKeepsTheNewestHundred) {
    for (int i = 1; i <= 131; ++i) {
        live.Lines[1] = Number(i);
        ring.为后退保存设置(live);
        if (i == 130) {
            EXPECT_EQ(ring.UndoPosition(), 130);
        }
    }
    EXPECT_EQ(ring.UndoPosition(), 101);
    EXPECT_EQ(ring.UndoTop(), 101);

    live.Lines[1] = u"live";
    for (int i = 0; i < 101; ++i)
        ASSERT_TRUE(ring.撤消(live)) << i;
    EXPECT_EQ(live.Lines[1], u"31") << "slot 1 holds the oldest snapshot kept";
    EXPECT_FALSE(ring.UndoEnabled());
    EXPECT_FALSE(ring.撤消(live));

    for (int i = 0; i < 101; ++i)
        ring.重做(live);
    EXPECT_EQ(live.Lines[1], u"live");
}

TEST_F(UndoRingTest, SnapshotsHoldTheWholeEditorState) {
    for (int k = 1; k <= 1000; ++k)
        live.Lines[static_cast<std::size_t>(k)] = Number(k * 7);
    live.WindowLeft = 1.5f;
    live.WindowTop = 2;
    live.WindowHeight = 3;
    live.WindowWidth = 4;
    live.FirstColumn = 5;
    live.FirstLine = 6;
    live.CursorColumn = 7;
    live.CursorLine = 8;
    live.Select(9, 10, 11, 12);
    const EditorState saved = live;
    ring.为后退保存设置(live);

    for (int k = 1; k <= 1000; k += 3)
        live.Lines[static_cast<std::size_t>(k)] = u"changed";
    live.Lines[2].clear();
    live.FirstLine = 60;
    live.ClearSelection();
    live.WindowWidth = 40;
    ring.撤消(live);
    EXPECT_EQ(live, saved);
}

// The plain ring: a copy of the whole state in every slot, as the calculator describes it.
struct CopyingRing {
    // Slot 0 stays unused, because the position is raised before a slot is written. The highest
    // index is 131, reached when an undo stores the live state after 130 snapshots, so kSlots must
    // be at least 132.
    std::vector<EditorState> slots = std::vector<EditorState>(UndoRing::kSlots);
    int position = 0, top = 0;
    bool saved = false;
    void Save(const EditorState &s) {
        if (++position > 130) {
            // The copy runs upwards, so each slot is read before it is overwritten. The new
            // snapshot then goes into slot 101, right after the hundred that were moved.
            for (int k = 1; k <= 100; ++k)
                slots[static_cast<std::size_t>(k)] = slots[static_cast<std::size_t>(k + 30)];
            position = 101;
        }
        top = position;
        slots[static_cast<std::size_t>(position)] = s;
        saved = false;
    }
    void Undo(EditorState &s) {
        // The live state is stored once after a snapshot. Without the saved mark, an undo that
        // follows a redo back to the top would store the state again and raise the top each time.
        if (position == top && !saved) {
            saved = true;
            top = ++position;
            slots[static_cast<std::size_t>(position)] = s;
        }
        if (position > 1)
            s = slots[static_cast<std::size_t>(--position)];
    }
    void Redo(EditorState &s) {
        if (position < top)
            s = slots[static_cast<std::size_t>(++position)];
    }
};

// The ring against a plain one that copies the whole state into every slot, over random edits,
// snapshots, undos and redos: sharing unchanged lines must never show in what comes back.
TEST_F(UndoRingTest, SharedLinesRestoreExactlyWhatACopyingRingWould) {
    CopyingRing copying;

    // The fixed seed repeats the same steps on every run, so the step number in a failure message
    // can be reproduced.
    std::mt19937 random(7);
    EditorState mirror = live;
    for (int step = 0; step < 3000; ++step) {
        const unsigned op = random() % 10;
        if (op < 5) {
            ring.为后退保存设置(live);
            copying.Save(mirror);
            // Change a few lines, sometimes back to an earlier text, sometimes to empty.
            for (unsigned n = random() % 3 + 1; n > 0; --n) {
                std::size_t k = random() % 30 + 1;
                // One text in four is empty and the others are the numbers 0 to 4, so lines often
                // return to an earlier text. That tests sharing where a line was changed but ends
                // up equal to an old one.
                std::u16string text =
                    random() % 4 == 0 ? std::u16string() : Number(static_cast<int>(random() % 5));
                live.Lines[k] = text;
                mirror.Lines[k] = text;
            }
            live.CursorLine = mirror.CursorLine = static_cast<int32_t>(random() % 20 + 1);
            // Sometimes lines move: a line opens (Enter, paste) or closes (Delete, cut).
            if (random() % 3 == 0) {
                auto first = live.Lines.begin() + static_cast<long>(random() % 15 + 1);
                if (random() % 2)
                    std::rotate(first, live.Lines.begin() + 31, live.Lines.begin() + 32);
                else
                    std::rotate(first, first + 1, live.Lines.begin() + 32);
                mirror.Lines = live.Lines;
            }
        } else if (op < 8) {
            ring.撤消(live);
            copying.Undo(mirror);
        } else {
            ring.重做(live);
            copying.Redo(mirror);
        }
        ASSERT_EQ(live, mirror) << "step " << step;
        ASSERT_EQ(ring.UndoPosition(), copying.position);
        ASSERT_EQ(ring.UndoTop(), copying.top);
    }
}

// Lines changed inside (a character typed, deleted or replaced anywhere, every line at once,
// a line replaced whole, lines moved): the ring shares the unchanged ends of such lines with the
// lines they came from, and what comes back must still be exactly what a copying ring gives.
TEST_F(UndoRingTest, LinesChangedInsideRestoreExactlyWhatACopyingRingWould) {
    CopyingRing copying;
    std::mt19937 random(11);
    auto text = [&](std::size_t n) {
        std::u16string t;
        for (std::size_t i = 0; i < n; ++i)
            t += static_cast<char16_t>(u"0123456789+-*/.=壹贰"[random() % 18]);
        return t;
    };
    // Changes a line by inserting, erasing, replacing one character or writing it anew. The
    // position may equal the length, which suits an insertion at the end; the other two cases then
    // do nothing, since no character stands there.
    auto edit = [&](std::u16string &line) {
        const std::size_t at = line.empty() ? 0 : random() % (line.size() + 1);
        switch (random() % 4) {
        case 0:
            line.insert(at, text(random() % 3 + 1));
            break;
        case 1:
            if (at < line.size())
                line.erase(at, random() % 3 + 1);
            break;
        case 2:
            if (at < line.size())
                line[at] = text(1)[0];
            break;
        default:
            line = text(random() % 200);
            break;
        }
    };
    for (std::size_t k = 1; k <= 60; ++k)
        live.Lines[k] = text(random() % 180 + 20);
    EditorState mirror = live;
    for (int step = 0; step < 2500; ++step) {
        const unsigned op = random() % 10;
        if (op < 6) {
            ring.为后退保存设置(live);
            copying.Save(mirror);
            // About one edit in five touches all sixty lines at once, the others one to three
            // lines. This mixes snapshots with many changed lines and snapshots with few.
            if (random() % 5 == 0) {
                for (std::size_t k = 1; k <= 60; ++k)
                    edit(live.Lines[k]);
            } else {
                for (unsigned n = random() % 3 + 1; n > 0; --n)
                    edit(live.Lines[random() % 60 + 1]);
            }
            if (random() % 6 == 0) {
                auto first = live.Lines.begin() + static_cast<long>(random() % 30 + 1);
                std::rotate(first, first + static_cast<long>(random() % 3 + 1), live.Lines.begin() + 62);
            }
            // The mirror copies the lines after both the edits and the move. A difference in the
            // comparison below therefore comes from an undo or redo, not from edits made
            // differently.
            mirror.Lines = live.Lines;
        } else if (op < 8) {
            ring.撤消(live);
            copying.Undo(mirror);
        } else {
            ring.重做(live);
            copying.Redo(mirror);
        }
        ASSERT_EQ(live, mirror) << "step " << step;
        ASSERT_EQ(ring.UndoPosition(), copying.position);
        ASSERT_EQ(ring.UndoTop(), copying.top);
    }
}

// Every way of reaching the pad's lines, in scripts of edits, snapshots, undos and redos run
// against the copying ring: the ring reads only the lines marked as changed since its last
// snapshot, so a change it is not told of would come back wrong on undo or redo.
struct LostChangeWorld {
    EditorState first, second;
    EditorState *live = &first;
    UndoRing ring, otherRing;
    CopyingRing copying;
    EditorState mirror; // the copying ring's live state

    // A snapshot of a state in both rings.
    void Save(EditorState &state) {
        ring.为后退保存设置(state);
        copying.Save(state);
    }
};

// The function is set for Edit steps and stays empty for the others, so the runner must call it
// for that kind alone.
struct Step {
    enum Kind { Edit, Save, Undo, Redo } kind;
    std::function<void(LostChangeWorld &)> edit = {};
};

struct LostChangeCase {
    const char *name;
    std::vector<Step> script;
};

EditorState FilledPad(char16_t mark) {
    EditorState pad;
    for (std::size_t k = 1; k <= static_cast<std::size_t>(kPadLines); ++k)
        pad.Lines[k] = mark + Number(static_cast<int>(k)) + u"+12345.678×sin(30)-壹佰贰拾叁" +
                       Number(static_cast<int>(k % 7));
    pad.FirstLine = pad.CursorLine = pad.CursorColumn = 1;
    return pad;
}

Step Edit(std::function<void(LostChangeWorld &)> edit) {
    return {Step::Edit, std::move(edit)};
}
const Step kSave{Step::Save};
const Step kUndo{Step::Undo};
const Step kRedo{Step::Redo};

// Each script changes the lines in a different way, then undoes and redoes far enough to read the
// stored slots back. An edit does not touch the mirror; the runner copies it afterwards. When the
// pad's lines gain another way to be written, a script for it belongs here.
const LostChangeCase kLostChangeCases[] = {
    {"operator[] writes in several chunks",
     {kSave, Edit([](auto &w) { w.live->Lines[1] += u"1"; }), kSave, Edit([](auto &w) {
          w.live->Lines[33][0] = u'#';
          w.live->Lines[999].insert(3, u"xyz");
          w.live->Lines[1000].clear();
      }),
      kSave, Edit([](auto &w) { w.live->Lines[500] = u"new"; }), kUndo, kUndo, kUndo, kRedo, kRedo, kRedo}},
    {"a reference written before the snapshot",
     {kSave, Edit([](auto &w) {
          // The reference is taken and written before the snapshot, which clears the marks. The
          // later write asks the lines for the element again and so gets a new mark.
          std::u16string &line = w.live->Lines[64];
          line += u"typed";
          w.Save(*w.live);
          // The next change comes through the line's own operator, after the snapshot.
          w.live->Lines[64] += u"more";
      }),
      kSave, kUndo, kUndo, kUndo, kRedo, kRedo, kRedo}},
    {"lines moved with std::move",
     {kSave, Edit([](auto &w) {
          for (std::size_t k = 1000; k > 10; --k)
              w.live->Lines[k] = std::move(w.live->Lines[k - 1]);
          w.live->Lines[10] = u"opened";
      }),
      kSave, Edit([](auto &w) {
          std::rotate(w.live->Lines.begin() + 5, w.live->Lines.begin() + 9, w.live->Lines.end());
      }),
      kSave, kUndo, kUndo, kUndo, kRedo, kRedo}},
    {"every line cleared",
     {kSave, Edit([](auto &w) {
          for (std::size_t k = 1; k <= 1000; ++k)
              w.live->Lines[k].clear();
      }),
      kSave, Edit([](auto &w) { w.live->Lines[2] = u"after the clear"; }), kUndo, kUndo, kRedo, kRedo}},
    {"whole state and whole lines assigned",
     {kSave, Edit([](auto &w) { *w.live = FilledPad(u'b'); }), kSave,
      Edit([](auto &w) { w.live->Lines = FilledPad(u'c').Lines; }), kSave, Edit([](auto &w) {
          // The swap gives the live state lines that the ring has never seen, without writing to
          // any single one of them. The former lines go into the local pad and end with it.
          EditorState other = FilledPad(u'd');
          std::swap(w.live->Lines, other.Lines);
      }),
      kSave, Edit([](auto &w) { w.live->Lines[7] += u"!"; }), kUndo, kUndo, kUndo, kUndo, kRedo, kRedo, kRedo,
      kRedo}},
    {"a copy of the state changed and assigned back",
     {kSave, Edit([](auto &w) {
          EditorState copy = *w.live;
          copy.Lines[3] = u"in the copy";
          *w.live = copy;
      }),
      kSave, Edit([](auto &w) {
          // Moves the state out, changes the copy and moves it back, so the marks have to stay
          // right through both moves and the edit between them.
          EditorState moved = std::move(*w.live);
          moved.Lines[4] = u"moved";
          *w.live = std::move(moved);
      }),
      kSave, kUndo, kUndo, kUndo, kRedo, kRedo, kRedo}},
    {"lines reloaded from a file and from the settings bytes",
     {kSave, Edit([](auto &w) {
          LoadLinesIntoPad(*w.live, {u"", u"loaded 1", u"loaded 2"});
      }),
      kSave, Edit([](auto &w) {
          SettingsRecord record;
          // The cast assigns just the editor part of the record, and the font fields are then set
          // separately. The round trip through the bytes yields a newly built state that replaces
          // the live one whole.
          static_cast<EditorState &>(record) = FilledPad(u'e');
          record.EditorFontName = u"宋体";
          record.EditorFontSize = 12;
          *w.live = DecodeSettings(EncodeSettings(record));
      }),
      kSave, kUndo, kUndo, kUndo, kRedo, kRedo, kRedo}},
    {"changes after an undo and after a redo",
     {kSave, Edit([](auto &w) { w.live->Lines[40] = u"one"; }), kSave,
      Edit([](auto &w) { w.live->Lines[40] = u"two"; }), kUndo,
      Edit([](auto &w) { w.live->Lines[41] += u"after undo"; }), kSave,
      Edit([](auto &w) { w.live->Lines[40] += u"again"; }), kUndo, kRedo,
      Edit([](auto &w) { w.live->Lines[42] = u"after redo"; }), kSave, kUndo, kUndo, kUndo, kRedo, kRedo,
      kRedo}},
    {"a second state used with the same ring",
     {kSave, Edit([](auto &w) { w.live->Lines[100] = u"first state"; }), kSave, Edit([](auto &w) {
          w.second = FilledPad(u's');
          w.Save(w.second); // the ring's marks now belong to the second state
          w.live->Lines[101] = u"changed meanwhile";
      }),
      kSave, kUndo, kUndo, kRedo, kRedo}},
    {"the same state used with a second ring",
     {kSave, Edit([](auto &w) {
          w.live->Lines[200] = u"before the other ring";
          w.otherRing.为后退保存设置(*w.live); // clears the marks under the other ring's name
          w.live->Lines[201] = u"after it";
      }),
      kSave, kUndo, kUndo, kRedo, kRedo}},
};

// GoogleTest finds this function by the type of its argument and uses it to show the parameter.
// Without it, a failure would print the raw bytes of the struct.
void PrintTo(const LostChangeCase &c, std::ostream *os) {
    *os << c.name;
}

class LostChanges : public ::testing::TestWithParam<LostChangeCase> {};

TEST_P(LostChanges, RestoreExactlyWhatACopyingRingWould) {
    LostChangeWorld w;
    w.first = FilledPad(u'a');
    // The mirror must start equal to the filled pad, since a script may compare before its first
    // edit.
    w.mirror = *w.live;
    int n = 0;
    for (const Step &step : GetParam().script) {
        switch (step.kind) {
        case Step::Edit:
            // An edit may take a snapshot itself, which is why the positions are compared after
            // this step too. The state comparison says nothing here, because the mirror has just
            // been copied from the live state; it counts after an undo or a redo.
            step.edit(w);
            w.mirror = *w.live; // what the pad now is, copied whole
            break;
        case Step::Save:
            w.Save(*w.live);
            break;
        case Step::Undo:
            w.ring.撤消(*w.live);
            w.copying.Undo(w.mirror);
            break;
        case Step::Redo:
            w.ring.重做(*w.live);
            w.copying.Redo(w.mirror);
            break;
        }
        ASSERT_EQ(*w.live, w.mirror) << "step " << n;
        ASSERT_EQ(w.ring.UndoPosition(), w.copying.position) << "step " << n;
        ++n;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAccess, LostChanges, ::testing::ValuesIn(kLostChangeCases),
                         [](const auto &param) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so other characters become underscores: "operator[] writes" gives
                             // "operator___writes". Names must still differ after this. The cast
                             // is needed because isalnum is undefined for negative char values.
                             std::string name;
                             for (const char *c = param.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
} // namespace app
