// The edit commands (cut, copy, paste, delete, select all, clear the pad), undo and redo, saving
// the pad to a text file and opening one, and the dialogs these commands use.
//
// The system clipboard of this platform ends its text lines with LF, where the pad's commands
// speak of CR LF: the window's clipboard turns CR LF into LF on the way out and LF into CR LF on
// the way in, so text copied from the pad pastes as lines elsewhere and the other way round.
#include "app/form1_input_parts.h"
#include "app/form1_panel.h"

#include "app/model/text_file.h"
#include "dialogs/file_dialogs.h"
#include "dialogs/font_dialog.h"
#include "dialogs/form2.h"
#include "runtime/codepage.h"

namespace app {

namespace {

std::u16string ToSystemLineEnds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        out += text[i];
    }
    return out;
}

std::u16string FromSystemLineEnds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out += u'\r';
        out += text[i];
    }
    return out;
}

std::filesystem::path FilePath(const std::u16string &path) {
    return std::filesystem::path(runtime::ToUtf8(path));
}

} // namespace

std::optional<std::u16string> Form1::InputParts::Clipboard::Text() const {
    if (!form.outside_.ClipboardGetText)
        return std::nullopt;
    std::u16string text = form.outside_.ClipboardGetText();
    if (text.empty())
        return std::nullopt;
    return text;
}

void Form1::InputParts::Clipboard::SetText(std::u16string_view text) {
    if (form.outside_.ClipboardSetText)
        form.outside_.ClipboardSetText(text);
}

void Form1::WireDialogs() {
    const auto systemSet = outside_.ClipboardSetText;
    const auto systemGet = outside_.ClipboardGetText;
    outside_.ClipboardSetText = [systemSet](std::u16string_view text) { systemSet(ToSystemLineEnds(text)); };
    outside_.ClipboardGetText = [systemGet] { return FromSystemLineEnds(systemGet()); };

    outside_.AskSavePath = [this](std::u16string &path) {
        std::optional<std::u16string> chosen = dialogs::打开保存::ChooseTextFileToSave(hWnd());
        if (!chosen)
            return false;
        path = *chosen;
        return true;
    };
    outside_.AskOpenPath = [this](std::u16string &path) {
        std::optional<std::u16string> chosen = dialogs::打开保存::ChooseTextFileToOpen(hWnd());
        if (!chosen)
            return false;
        path = *chosen;
        return true;
    };
    outside_.AskArguments = [this](const std::u16string &form2Tag, const std::u16string &picture1Tag) {
        return dialogs::AskArguments(this, form2Tag, picture1Tag);
    };
    outside_.AskFont = [this] { return dialogs::字体对话框_m::ShowFontDialog(*c_.Picture1); };
    WirePanelAndAbout(*this);
}

void Form1::撤消_Click() {
    if (Undo.撤消(Settings))
        显示();
}

void Form1::重做_Click() {
    if (Undo.重做(Settings))
        显示();
}

void Form1::剪切_Click() {
    if (input_->edit.剪切())
        显示();
}

void Form1::复制_Click() {
    input_->edit.复制();
}

void Form1::粘贴_Click() {
    if (input_->edit.粘贴())
        显示();
}

void Form1::删除_Click() {
    if (input_->edit.删除())
        显示();
}

void Form1::全选_Click() {
    if (input_->edit.全选())
        显示();
}

void Form1::全部清空_Click() {
    if (input_->edit.全部清空())
        显示();
}

void Form1::保存为文本_Click() {
    std::u16string path;
    if (!outside_.AskSavePath || !outside_.AskSavePath(path))
        return;
    if (!WriteTextLines(FilePath(path), PadLinesForSaving(Settings)) && outside_.ShowMessage)
        outside_.ShowMessage(u"无法保存文件：" + path);
}

void Form1::打开文本_Click() {
    std::u16string path;
    if (outside_.AskOpenPath && outside_.AskOpenPath(path)) {
        TextReadFailure failure = TextReadFailure::Unreadable;
        std::optional<std::vector<std::u16string>> lines = ReadTextLines(FilePath(path), &failure);
        if (!lines) {
            if (outside_.ShowMessage)
                outside_.ShowMessage(
                    (failure == TextReadFailure::TooLarge ? u"文件太大，无法打开：" : u"无法读取文件：") +
                    path);
        } else {
            为后退保存设置();
            LoadLinesIntoPad(Settings, *lines);
            Editor.ResetScrollBars();
            Editor.计算最大垂直滚动条();
        }
    }
    显示();
}

} // namespace app
