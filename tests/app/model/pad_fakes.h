// Fakes for the tests of typing, Enter and the tips: fixed text metrics, and a host that records
// what the pad asks of the main window.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/model/editor_model.h"
#include "app/model/settings_record.h"
#include "app/model/typing.h"
#include "app/model/undo_ring.h"
#include "runtime/codepage.h"

namespace app::testing {

// Every character 8 pixels wide, "A" 14 pixels high; a wide surface, so the view scrolls only
// vertically in these tests.
class FixedMetrics : public EditorMetrics {
  public:
    double ScaleWidth() const override { return 100000; }
    double ScaleHeight() const override { return 400; }
    double TextWidth(std::u16string_view text) const override { return 8.0 * text.size(); }
    double TextHeight(std::u16string_view) const override { return 14; }
};

// Records every call as a short text ("undo", "sound 一.wav"); the evaluator answers from a
// table (an expression missing from it is a test error, answered with "错误：unknown").
class RecordingHost : public PadHost {
  public:
    std::vector<std::u16string> calls;
    std::map<std::u16string, std::u16string> results;
    std::vector<std::u16string> evaluated;
    // What the parameter window returns; empty: it returns the argument text unchanged (cancel).
    std::u16string answer;
    bool answerSet = false;
    // When set, snapshots go to this ring, of this state.
    UndoRing *undo = nullptr;
    EditorState *undoState = nullptr;
    // Run while the parameter window is open (what the window lets happen meanwhile).
    std::function<void()> whileAsking;

    void SaveUndoSnapshot() override {
        calls.push_back(u"undo");
        if (undo && undoState)
            undo->为后退保存设置(*undoState);
    }
    void Redraw() override { calls.push_back(u"redraw"); }
    void UpdateTips() override { calls.push_back(u"tips"); }
    void Beep() override { calls.push_back(u"beep"); }
    void PlaySoundAsync(const std::u16string &file) override { calls.push_back(u"sound " + file); }
    std::u16string Evaluate(const std::u16string &expression) override {
        calls.push_back(u"evaluate " + expression);
        evaluated.push_back(expression);
        auto it = results.find(expression);
        return it == results.end() ? u"错误：unknown" : it->second;
    }
    void BeginWait() override { calls.push_back(u"wait"); }
    void EndWait() override { calls.push_back(u"end wait"); }
    void CopyToClipboard(const std::u16string &text) override { calls.push_back(u"clipboard " + text); }
    std::u16string AskArguments(const std::u16string &tag, const std::u16string &arguments) override {
        calls.push_back(u"ask " + tag + u" " + arguments);
        if (whileAsking)
            whileAsking();
        return answerSet ? answer : arguments;
    }
    void ClearPad() override { calls.push_back(u"clear"); }
    void StartReadout(const std::u16string &text) override { calls.push_back(u"readout " + text); }

    // The sounds played, in order.
    std::vector<std::u16string> Sounds() const {
        std::vector<std::u16string> sounds;
        for (const auto &c : calls)
            if (c.starts_with(u"sound "))
                sounds.push_back(c.substr(6));
        return sounds;
    }
    bool Called(std::u16string_view what) const {
        for (const auto &c : calls)
            if (c == what)
                return true;
        return false;
    }
};

// A pad with the calculator's usual options and an editor over it.
struct PadFixture {
    SettingsRecord record;
    FixedMetrics metrics;
    EditorModel editor{record, metrics};
    RecordingHost host;
    int32_t emptyEnterCount = 0;

    PadFixture() {
        record.FirstLine = 1;
        record.CursorLine = 1;
        record.CursorColumn = 1;
        record.DecimalPlaces = 24;
        record.InputReplace = true;
        record.KeySound = u"键音01.WAV";
        record.ResultToClipboard = false;
    }

    void SetLine(int line, std::u16string text) { record.Lines[line] = std::move(text); }
    void PutCursor(int line, int column) {
        record.CursorLine = line;
        record.CursorColumn = column;
    }
    // One key press with the given ANSI code; returns the code as the routine left it.
    int16_t Press(int16_t code) {
        Picture1_KeyPress(code, record, editor, emptyEnterCount, host);
        return code;
    }
    // Types each character of the text as its ANSI code, the way KeyPress delivers it.
    void Type(std::u16string_view text) {
        for (char16_t ch : text)
            Press(runtime::AnsiCode(ch));
    }
    int16_t Enter() { return Press(13); }
};

} // namespace app::testing
