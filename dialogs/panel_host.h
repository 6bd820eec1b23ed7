// What the panel needs from the main window that opens it. The main window implements this and
// hands it to ShowPanel; tests hand in a fake.
#pragma once

#include "app/model/settings_record.h"

#include <cstdint>
#include <filesystem>

namespace platform::forms {
class Form;
}

namespace dialogs {

class PanelHost {
  public:
    virtual ~PanelHost() = default;

    // The main window itself: the panel's owner, placed from its Left and Top (twips).
    virtual platform::forms::Form &MainWindow() = 0;
    // The settings record the main window owns, and the file it is kept in (in the program
    // folder, beside the sound folder 声音/).
    virtual app::SettingsRecord &Settings() = 0;
    virtual std::filesystem::path SettingsFile() const = 0;

    // One character code typed into the pad, as the keyboard would: the ANSI code, a double-byte
    // character as its negative 16-bit code page value; 8 backspace, 13 Enter.
    virtual void Picture1_KeyPress(std::int16_t &KeyAscii) = 0;
    // The menu check marks from the record.
    virtual void 菜单设置() = 0;
    // Redraws the pad (the editor transparency of the record takes effect).
    virtual void 显示() = 0;
    // Applies the record's whole-window transparency to the main window at once (0: opaque).
    virtual void ApplyWindowTransparency() = 0;
    // Rebuilds the lists of function names the pad colours and explains, from the record's user
    // functions.
    virtual void RebuildFunctionNames() = 0;
    // Runs the font dialog on the pad's font and copies the font into the record's six font
    // fields, whether or not a font was confirmed.
    virtual void ChooseEditorFont() = 0;
    // Gives the main window (and its pad) the keyboard focus.
    virtual void SetFocus() = 0;
};

// Opens the panel of this host on a page (0 keypad, 1 function keys, 2 units, 3 settings,
// 4 user functions), as the main window's 按 and 配置 do: the panel is placed 2000 twips right
// of and below the main window's top left corner and shown modeless, owned by the main window
// (for the settings page it is shown before the page is chosen). A panel already open only
// moves there and switches its page. The host must outlive every event of the panel (its
// destructor does not reach the host).
void ShowPanel(PanelHost &host, int page);

} // namespace dialogs
