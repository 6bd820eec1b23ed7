// The pad's input: the wiring of its handlers, typing (every character code goes through
// Picture1_KeyPress), the tips bar and its click, and the window as the typing code sees it.
#include "app/form1_input_parts.h"

#include "app/model/enter.h"
#include "app/model/token_tips.h"
#include "platform/forms/app.h"
#include "platform/user/message_box.h"
#include "services/simulated_input.h"

#include <QApplication>
#include <QPushButton>

namespace app {

namespace forms = platform::forms;

std::u16string ProgramFolder() {
    return 软件XP化::AppFolder.empty() ? forms::App::Path() : 软件XP化::AppFolder;
}

std::u16string SoundFilePath(std::u16string_view fileName) {
    return ProgramFolder() + u"声音/" + std::u16string(fileName);
}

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
    QApplication::beep();
}

void Form1::InputParts::PlaySoundAsync(const std::u16string &fileName) {
    services::播放WAV::PlayWavAsync(SoundFilePath(fileName));
}

void Form1::InputParts::PlayWordSync(const std::u16string &fileName) {
    services::播放WAV::PlayWavSync(SoundFilePath(fileName));
}

void Form1::InputParts::ShowTip(const std::u16string &text) {
    if (form.窗口1)
        form.窗口1->提示栏(text);
}

void Form1::InputParts::PumpMessages() {
    forms::DoEvents();
}

void Form1::WireInput() {
    input_ = std::make_shared<InputParts>(*this);

    ClipboardGetText = [] { return forms::Clipboard::GetText(); };
    ClipboardSetText = [](std::u16string_view text) {
        forms::Clipboard::Clear();
        forms::Clipboard::SetText(text);
    };
    ShowMessage = [this](const std::u16string &text) {
        platform::user::MessageBoxW(hWnd(), text, Caption(),
                                    platform::user::MB_OK | platform::user::MB_ICONWARNING);
    };
    WireDialogs();

    Picture1->MouseDown = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        Picture1_MouseDown(b, s, x, y);
    };
    Picture1->MouseMove = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        Picture1_MouseMove(b, s, x, y);
    };
    Picture1->DblClick = [this] { Picture1_DblClick(); };
    窗口1->on状态栏单击 = [this](float x, float y) { 窗口1_状态栏单击(x, y); };
    Timer3.OnTimer = [this] { Timer3_Timer(); };
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    BuildMenus();
}

void Form1::Picture1_KeyPress(std::int16_t &KeyAscii) {
    app::Picture1_KeyPress(KeyAscii, Settings, Editor, EmptyEnterCount, *input_);
}

void Form1::为后退保存设置() {
    Undo.为后退保存设置(Settings);
}

void Form1::提示() {
    if (窗口1)
        窗口1->提示栏(TipsText(Editor, Tokens.FunctionNameList, Settings.CustomFunctions));
}

void Form1::窗口1_状态栏单击(float, float) {
    if (窗口1)
        TipsBarClick(Settings, 窗口1->提示栏(), *input_);
}

bool Form1::是否全是数字(std::u16string_view text) {
    return app::是否全是数字(text);
}

} // namespace app
