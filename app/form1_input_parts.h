// What the main window's input handlers keep between calls: the window as the typing, Enter and
// readout code sees it, the clipboard as the edit commands see it, the navigation and edit
// command objects over the pad, and the pop-up menus' items by name. Only the window's input
// files include this.
#pragma once

#include "app/form1.h"
#include "app/model/navigation.h"
#include "app/model/readout.h"
#include "app/model/typing.h"

#include <map>
#include <string>

namespace app {

struct Form1::InputParts final : PadHost, ReadoutHost {
    explicit InputParts(Form1 &form);

    // PadHost.
    void SaveUndoSnapshot() override;
    void Redraw() override;
    void UpdateTips() override;
    void Beep() override;
    void PlaySoundAsync(const std::u16string &fileName) override;
    std::u16string Evaluate(const std::u16string &expression) override;
    void BeginWait() override;
    void EndWait() override;
    void CopyToClipboard(const std::u16string &text) override;
    std::u16string AskArguments(const std::u16string &functionTag,
                                const std::u16string &argumentText) override;
    void ClearPad() override;
    void StartReadout(const std::u16string &text) override;

    // ReadoutHost.
    void PlayWordSync(const std::u16string &fileName) override;
    void ShowTip(const std::u16string &text) override;
    void PumpMessages() override;

    // The window's clipboard seams as the edit commands use them.
    struct Clipboard final : ClipboardText {
        explicit Clipboard(Form1 &owner) : form(owner) {}
        std::optional<std::u16string> Text() const override;
        void SetText(std::u16string_view text) override;
        Form1 &form;
    };

    Form1 &form;
    Clipboard clipboard;
    Navigation navigation;
    EditCommands edit;
    // The pad's shortcut keys and what a mouse action on the pad leads to.
    void RunShortcut(MenuCommand command);
    // The path of a file of the sound folder, as the sound service takes it.
    std::u16string SoundFilePath(std::u16string_view fileName) const;
    void AfterMouse(const MouseOutcome &outcome);
    // Around an evaluation: whether the pad had the focus before the window was disabled.
    bool padHadFocus = false;
};

} // namespace app
