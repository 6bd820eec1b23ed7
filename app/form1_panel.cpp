// The main window's side of the panel and the about box: what the panel needs of the main window
// (dialogs::PanelHost) and the seams that open the two windows (ShowPanel, ShowAbout and the
// frame's caption icon).
#include "app/form1_panel.h"

#include "app/form1.h"

#include "dialogs/about_box.h"
#include "dialogs/panel_host.h"

#include <memory>

namespace app {

namespace {

class Form1PanelHost : public dialogs::PanelHost {
  public:
    explicit Form1PanelHost(Form1 &form) : form_(form) {}
    platform::forms::Form &MainWindow() override { return form_; }
    SettingsRecord &Settings() override { return form_.Settings; }
    std::filesystem::path SettingsFile() const override { return form_.SettingsFile(); }
    void Picture1_KeyPress(std::int16_t &KeyAscii) override { form_.Picture1_KeyPress(KeyAscii); }
    void 菜单设置() override { form_.菜单设置(); }
    void 显示() override { form_.显示(); }
    void ApplyWindowTransparency() override { form_.ApplyWindowTransparency(); }
    void RebuildFunctionNames() override { form_.RebuildFunctionNames(); }
    void ChooseEditorFont() override { form_.ChooseEditorFont(); }
    void SetFocus() override {
        form_.activateWindow();
        form_.FocusPad();
    }

  private:
    Form1 &form_;
};

} // namespace

void WirePanelAndAbout(Form1 &form) {
    auto host = std::make_shared<Form1PanelHost>(form);
    form.ShowPanel = [host](int page) { dialogs::ShowPanel(*host, page); };
    form.ShowAbout = [&form] { dialogs::ShowAbout(form); };
    form.窗口1().on图标单击 = [&form] {
        if (form.ShowAbout)
            form.ShowAbout();
    };
}

} // namespace app
