// The about box `frmAbout`: the program's title and version, the maker's contact details, and
// buttons that open an e-mail message to the maker, open the home page (both through the
// desktop's handler for the link) and start the system-information tool. It is modeless and
// topmost, owned by the window that opens it; each owner has at most one.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/registry/registry.h"

#include <string>
#include <string_view>

namespace dialogs {

class frmAbout : public platform::forms::Form {
  public:
    // A new box owned by owner (may be null); it deletes itself when it unloads.
    explicit frmAbout(platform::forms::Form *owner = nullptr);
    ~frmAbout() override;
    frmAbout(const frmAbout &) = delete;
    frmAbout &operator=(const frmAbout &) = delete;

    // Starts the system-information tool, or says "此时系统信息不可用".
    void StartSysInfo();
    // Reads a registry value (read rights only): see dialogs/system_info.h.
    bool GetKeyValue(platform::registry::HKEY KeyRoot, std::u16string_view KeyName,
                     std::u16string_view SubKeyRef, std::u16string &KeyVal);

    platform::forms::Label &lblTitle() { return *lblTitle_; }
    platform::forms::Label &lblVersion() { return *lblVersion_; }
    platform::forms::TextBox &Text1() { return *text1_; }
    platform::forms::Label &Label1() { return *label1_; }
    platform::forms::CommandButton &cmdOK() { return *cmdOK_; }
    platform::forms::CommandButton &cmdSysInfo() { return *cmdSysInfo_; }
    platform::forms::CommandButton &Command3() { return *command3_; } // 主页
    platform::forms::CommandButton &Command2() { return *command2_; } // 电邮联系

  private:
    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void Command2_Click();
    void Command3_Click();

    platform::forms::Label *lblTitle_ = nullptr;
    platform::forms::Label *lblVersion_ = nullptr;
    platform::forms::TextBox *text1_ = nullptr;
    platform::forms::Label *label1_ = nullptr;
    platform::forms::CommandButton *cmdOK_ = nullptr;
    platform::forms::CommandButton *cmdSysInfo_ = nullptr;
    platform::forms::CommandButton *command3_ = nullptr;
    platform::forms::CommandButton *command2_ = nullptr;
    platform::gdi::Picture picture_;
};

// Shows the about box of owner without waiting, making it when owner has none open: a second
// call shows the same box again. Returns it.
frmAbout &ShowAbout(platform::forms::Form &owner);

} // namespace dialogs
