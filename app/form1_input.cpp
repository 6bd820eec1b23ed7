// The pad's input: the wiring of its handlers, typing (every character code goes through
// Picture1_KeyPress), the tips bar and its click, and the window as the typing code sees it.
#include "app/form1_input_parts.h"

#include "app/model/enter.h"
#include "app/model/token_tips.h"
#include "platform/forms/app.h"
#include "platform/user/message_box.h"
#include "services/simulated_input.h"

#include "platform/user/user.h"

namespace app {

namespace forms = platform::forms;

// Connects the pad, the timer and the stop button to the model. WireInput creates input_, through
// which the model's typing and tips functions call back into the window, and then installs
// handlers that forward to Form1's methods. Those handlers dereference input_, so WireInput must
// run before the first event. Sound names are joined straight to the folder, so programFolder_ has
// to end in a separator already.
std::u16string Form1::InputParts::SoundFilePath(std::u16string_view fileName) const {
    return form.programFolder_ + u"声音/" + std::u16string(fileName);
}

// clipboard is handed to edit, so the header must keep it declared before edit: members are built
// in declaration order, not in the order written here.
Form1::InputParts::InputParts(Form1 &f)
    : form(f), clipboard(f), navigation(f.Editor, f.Undo), edit(f.Editor, f.Undo, clipboard) {}

void Form1::InputParts::SaveUndoSnapshot() {
    form.为后退保存设置();
}
void Form1::InputParts::Redraw() {
    form.显示();
}
void Form1::InputParts::UpdateTips() {
    form.提示();
}
void Form1::InputParts::Beep() {
    platform::user::MessageBeep(0);
}

void Form1::InputParts::PlaySoundAsync(const std::u16string &fileName) {
    services::播放WAV::PlayWavAsync(SoundFilePath(fileName));
}

void Form1::InputParts::PlayWordSync(const std::u16string &fileName) {
    services::播放WAV::PlayWavSync(SoundFilePath(fileName));
}

void Form1::InputParts::ShowTip(const std::u16string &text) {
    if (form.c_.窗口1)
        form.c_.窗口1->提示栏(text);
}

void Form1::InputParts::PumpMessages() {
    forms::DoEvents();
}

void Form1::WireInput() {
    input_ = std::make_shared<InputParts>(*this);

    outside_.ClipboardGetText = [] { return forms::Clipboard::GetText(); };
    outside_.ClipboardSetText = [](std::u16string_view text) {
        // Clearing first keeps formats from an earlier copy from staying beside the new text.
        forms::Clipboard::Clear();
        forms::Clipboard::SetText(text);
    };
    outside_.ShowMessage = [this](const std::u16string &text) {
        platform::user::MessageBoxW(hWnd(), text, Caption(),
                                    platform::user::MB_OK | platform::user::MB_ICONWARNING);
    };
    WireDialogs();

    c_.Picture1->MouseDown = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        Picture1_MouseDown(b, s, x, y);
    };
    c_.Picture1->MouseMove = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        Picture1_MouseMove(b, s, x, y);
    };
    c_.Picture1->DblClick = [this] { Picture1_DblClick(); };
    c_.窗口1->on状态栏单击 = [this](float x, float y) { 窗口1_状态栏单击(x, y); };
    c_.Timer3.OnTimer = [this] { Timer3_Timer(); };
    c_.Command1->Click = [this] { Command1_Click(); };

    BuildMenus();
}

void Form1::Picture1_KeyPress(std::int16_t &KeyAscii) {
    // The app:: qualifier picks the free function; without it the name would find this member.
    // KeyAscii goes by reference, so the model can change the character for the caller.
    app::Picture1_KeyPress(KeyAscii, Settings, Editor, EmptyEnterCount, *input_);
}

void Form1::为后退保存设置() {
    Undo.为后退保存设置(Settings);
}

void Form1::提示() {
    if (c_.窗口1)
        c_.窗口1->提示栏(TipsText(Editor, Tokens.FunctionNameList, Settings.CustomFunctions));
}

// The click position is ignored; what counts is the text the bar shows at that moment, read back
// here.
void Form1::窗口1_状态栏单击(float, float) {
    if (c_.窗口1)
        TipsBarClick(Settings, c_.窗口1->提示栏(), *input_);
}

} // namespace app
