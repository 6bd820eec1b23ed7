// The parameter window `Form2` ("参数输入"): collects the arguments of a function call, one
// argument per line, for the main window.
//
// The contract with the main window runs through two texts:
// - Form2's Tag (Tag()/SetTag()): the upper-case three-letter function name, a fourth character
//   that the window ignores (","), and from the fifth character on the largest number of
//   arguments as decimal text: "SIN,1", "PJS,10000".
// - Picture1's Tag (Picture1Tag()/SetPicture1Tag()): on the way in the argument text typed after
//   the name ("(3,4)", brackets and commas allowed); on 确定 it becomes "(" & the non-empty lines
//   joined by "," & ")". 取消 and the frame's close button leave it exactly as it was set.
//
// The usual way in is AskArguments below: it makes the window, shows it modally centred on its
// owner and returns Picture1's Tag as the window left it.
//
// The window wears the frame control 窗口1 (close button only, no resizing, no tips bar, no
// toolbar items), forwards its mouse press, move and release to it and calls its 显示 after every
// resize. A one-shot timer (Timer1, 100 ms after load) fills the text box from Picture1's Tag,
// words the title line and counts the arguments. The title and count lines are black with a
// white outline, so that they read on any background the frame shows behind them. Keys in the text box:
// Ctrl+Enter confirms; Enter alone confirms when the last line is empty, the text is at least 4 characters
// long (line ends count as CR LF) and the caret stands at its very end; any other Enter breaks the line. Tab
// moves the focus on to the buttons, as in a text box of the form framework.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/timer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace frame {
class 窗口;
}

namespace dialogs {

class Form2 : public platform::forms::Form {
    Q_OBJECT
  public:
    // A new window owned by owner (may be null); it is loaded by Show.
    explicit Form2(platform::forms::Form *owner = nullptr);
    ~Form2() override;
    Form2(const Form2 &) = delete;
    Form2 &operator=(const Form2 &) = delete;

    // Picture1's Tag, as the main window hands it in and reads it back.
    const std::u16string &Picture1Tag() const { return picture1Tag_; }
    void SetPicture1Tag(std::u16string_view tag) { picture1Tag_ = std::u16string(tag); }

    // Text1's text as the window's code reads it: line ends as CR LF.
    std::u16string Text1Text() const;
    void SetText1Text(std::u16string_view text);

    // ---- the window's controls and handlers ----
    frame::窗口 &窗口1() { return *窗口1_; }
    platform::forms::Label *Label1() const { return label1_; }
    platform::forms::Label *Label2() const { return label2_; }
    platform::forms::TextBox *Text1() const { return text1_; }
    platform::forms::CommandButton *Command1() const { return command1_; }
    platform::forms::CommandButton *Command2() const { return command2_; }
    platform::forms::Timer &Timer1() { return timer1_; }

    void Form_Load();
    void Timer1_Timer();
    void Text1_Change();
    void Text1_KeyDown(std::int16_t &keyCode, std::int16_t &shift);
    void Command1_Click(); // 确定
    void Command2_Click(); // 取消

  private:
    std::u16string picture1Tag_;
    frame::窗口 *窗口1_ = nullptr; // owned by the window, as its child
    platform::forms::Label *label1_ = nullptr;
    platform::forms::Label *label2_ = nullptr;
    platform::forms::TextBox *text1_ = nullptr;
    platform::forms::CommandButton *command1_ = nullptr;
    platform::forms::CommandButton *command2_ = nullptr;
    platform::forms::Timer timer1_;
};

// ---- the window's text rules, without a window ----

// The title line from Form2's Tag: "“SIN”需要 1 个参数"; a Tag longer than 5 characters gives
// "“PJS”需要 2 至 10000 个参数".
std::u16string ParameterTitle(std::u16string_view form2Tag);
// Text1's starting text from Picture1's Tag: every "(" and ")" deleted, every "," a line break
// (CR LF).
std::u16string ArgumentLinesFromTag(std::u16string_view picture1Tag);
// The number of non-empty lines of a text split at CR LF.
int CountArguments(std::u16string_view text);
// The count line: "现有 " & the count & " 个参数".
std::u16string CountCaption(int count);
// What 确定 writes into Picture1's Tag: "(" & the non-empty lines joined by "," & ")".
std::u16string ConfirmedTag(std::u16string_view text);
// Whether a lone Enter confirms: the text is at least 4 characters long, ends with CR LF and the
// caret (the selection's start) stands at its very end.
bool EnterConfirms(std::u16string_view text, std::size_t caret);

// Shows the parameter window modally, centred on owner (the main window, may be null), with
// Form2's Tag = form2Tag and Picture1's Tag = picture1Tag, and returns Picture1's Tag as the window
// left it: the confirmed argument text, or picture1Tag unchanged after 取消 or the close button.
// The caller gives the focus back to its own window afterwards.
std::u16string AskArguments(platform::forms::Form *owner, std::u16string_view form2Tag,
                            std::u16string_view picture1Tag);

} // namespace dialogs
