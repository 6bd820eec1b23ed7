// The panel `Form3`: a small topmost framed window captioned "输入" that the main window opens
// beside itself, with five pages chosen by a row of page buttons: the keypad, the function keys,
// the units tables, the settings and the user-function editor. Everything it types reaches the
// main window's pad through the host's Picture1_KeyPress, one character code at a time. A hint
// label under the visible page explains what the pointer rests on; the panel's height follows it.
//
// The window's files: form3.cpp (window, pages, keypad, function keys, hints, units page),
// form3_settings.cpp (the settings page and the one-shot set-up), form3_functions.cpp (the
// user-function page). ShowPanel (dialogs/panel_host.h) opens it.
#pragma once

#include "dialogs/panel_host.h"
#include "dialogs/user_functions.h"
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

class Form3 : public platform::forms::Form {
  public:
    // A new panel of host, owned by the host's main window; it deletes itself when it unloads,
    // and it unloads (asking about unsaved settings) when the main window has unloaded.
    explicit Form3(PanelHost &host);
    ~Form3() override;
    Form3(const Form3 &) = delete;
    Form3 &operator=(const Form3 &) = delete;

    // The panel of host while it is open, else null.
    static Form3 *OpenPanel(PanelHost &host);

    // ---- public procedures ----
    // Switches to page a (0 to 4) and lays the hint label out for the key "0".
    void 选(int a);
    // Lays the hint label out for the hint key F and sets the panel's height from it.
    void 窗口(std::u16string_view F);

    // ---- the window's controls ----
    frame::窗口 &窗口1() { return *窗口1_; }
    const platform::forms::ControlArray<platform::forms::Frame> &Frame1() const { return frame1_; }
    const platform::forms::ControlArray<platform::forms::OptionButton> &Option1() const { return option1_; }
    platform::forms::Label &Label1() { return *label1_; } // the hint
    const platform::forms::ControlArray<platform::forms::CommandButton> &Command1() const {
        return command1_;
    }
    const platform::forms::ControlArray<platform::forms::CommandButton> &Command2() const {
        return command2_;
    }
    platform::forms::ListBox &List1() { return *list1_; } // the units tables
    // The settings page.
    platform::forms::Label &Label2() { return *label2_; }
    platform::forms::HScrollBar &HScroll1() { return *hScroll1_; }
    const platform::forms::ControlArray<platform::forms::CheckBox> &Check1() const { return check1_; }
    platform::forms::CommandButton &Command3() { return *command3_; } // 设置字体
    platform::forms::ComboBox &Combo1() { return *combo1_; }          // 键音
    platform::forms::Label &Label3() { return *label3_; }
    platform::forms::HScrollBar &HScroll2() { return *hScroll2_; }
    platform::forms::Label &Label5() { return *label5_; }
    platform::forms::HScrollBar &HScroll3() { return *hScroll3_; }
    platform::forms::CommandButton &Command5() { return *command5_; } // 保存
    platform::forms::FileListBox &File1() { return *file1_; }
    // The user-function page.
    platform::forms::ListBox &List2() { return *list2_; }
    const platform::forms::ControlArray<platform::forms::TextBox> &Text1() const { return text1_; }
    platform::forms::CommandButton &Command6() { return *command6_; } // 新增
    platform::forms::CommandButton &Command7() { return *command7_; } // 更名
    platform::forms::CommandButton &Command8() { return *command8_; } // 删除
    platform::forms::Timer &Timer1() { return timer1_; }
    const UserFunctionEditor &FunctionEditor() const { return editor_; }

    // The seams of the user-function editor's dialogs (default: the text input dialog over the
    // panel and message boxes under the application's title); tests answer them.
    UserFunctionDialogs EditorDialogs;

  protected:
    // Watches the main window: once it has unloaded, the panel unloads too.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void CreatePages();
    void CreateKeys();
    void CreateSettingsPage();
    void CreateFunctionPage();

    void Form_Load();
    void Form_Unload(std::int16_t &cancel);
    void Timer1_Timer();
    void SwitchPage(int i);
    void HoverHint(platform::forms::Control &control, std::u16string_view hint, std::u16string key,
                   std::int16_t button, float x, float y);
    void TypeCodes(std::u16string_view text);

    void Option1_Click(int index);
    void Option1_MouseMove(int index);
    void Command1_Click(int index);
    void Command2_Click(int index);
    void List1_DblClick();

    void Check1_Click(int index);
    void Combo1_Click();
    void HScroll1_Change();
    void HScroll2_Change();
    void HScroll3_Change();
    void Command3_Click();
    void Command5_Click();

    void List2_Click();
    void List2_DblClick();
    void Text1_Change(int index);
    void ShowFunctionEditor();

    PanelHost &host_;
    frame::窗口 *窗口1_ = nullptr; // owned by the window, as its child
    platform::forms::ControlArray<platform::forms::Frame> frame1_;
    platform::forms::ControlArray<platform::forms::OptionButton> option1_;
    platform::forms::Label *label1_ = nullptr;
    platform::forms::ControlArray<platform::forms::CommandButton> command1_;
    platform::forms::ControlArray<platform::forms::CommandButton> command2_;
    platform::forms::ListBox *list1_ = nullptr;
    platform::forms::Label *label2_ = nullptr;
    platform::forms::HScrollBar *hScroll1_ = nullptr;
    platform::forms::ControlArray<platform::forms::CheckBox> check1_;
    platform::forms::CommandButton *command3_ = nullptr;
    platform::forms::ComboBox *combo1_ = nullptr;
    platform::forms::Label *label3_ = nullptr;
    platform::forms::HScrollBar *hScroll2_ = nullptr;
    platform::forms::Label *label5_ = nullptr;
    platform::forms::HScrollBar *hScroll3_ = nullptr;
    platform::forms::CommandButton *command5_ = nullptr;
    platform::forms::FileListBox *file1_ = nullptr;
    platform::forms::ListBox *list2_ = nullptr;
    platform::forms::ControlArray<platform::forms::TextBox> text1_;
    platform::forms::CommandButton *command6_ = nullptr;
    platform::forms::CommandButton *command7_ = nullptr;
    platform::forms::CommandButton *command8_ = nullptr;
    platform::forms::Timer timer1_;
    UserFunctionEditor editor_;
    bool settingUp_ = false;     // the set-up runs: a key-sound selection plays nothing
    bool showingEditor_ = false; // the function page is being filled from the editor
    platform::gdi::Picture pageButton_, pageButtonSelected_;
};

} // namespace dialogs
