// 栏显图标: one icon with a tip in the notification area; mouse actions on it become events of
// the control. The control's window receives the shell's callback message 1125 through the
// window procedure of 状态栏显图标.
#pragma once

#include "platform/forms/forms.h"
#include "platform/shell/shell.h"

#include <cstdint>
#include <functional>
#include <string>

namespace services {

class 栏显图标;

namespace 状态栏显图标 {
inline constexpr platform::user::UINT kTrayCallbackMessage = 1125; // WM_USER + 101
// The window procedure of a control's window while its icon is shown.
platform::user::LRESULT TrayWindowProc(platform::user::HWND window, platform::user::UINT message,
                                       platform::user::WPARAM wParam, platform::user::LPARAM lParam);
// The procedure the control's window had before; one for the whole program.
extern platform::user::WNDPROC TrayOldWindowProc;
} // namespace 状态栏显图标

// The tip's 64-byte field: the tip in code page 936, cut to at most 63 bytes on a character
// boundary and ended by a NUL.
void FillTipField(std::u16string_view tip, char (&field)[64]);

// The control is a child window of its host, 510 x 510 twips with a raised soft edge, showing its
// icon. Pictures given to it stay owned by the caller and must live while they are set; the
// control's own design picture is owned by the control.
class 栏显图标 : public platform::forms::UserControl {
  public:
    explicit 栏显图标(QWidget *host = nullptr);
    // Removes the icon when it is shown.
    ~栏显图标() override;

    const platform::gdi::Picture &图标() const { return icon_; }
    // Takes an icon-type picture only; anything else is ignored.
    void Set图标(const platform::gdi::Picture &icon);
    const std::u16string &提示() const { return tip_; }
    void Set提示(std::u16string_view tip);
    bool 显示图标() const { return shown_; }
    void Set显示图标(bool show);
    bool InTray() const { return inTray_; }

    void InitProperties() override;
    void ReadProperties(const platform::forms::PropertyBag &bag) override;
    void WriteProperties(platform::forms::PropertyBag &bag) const override;

    // For 状态栏显图标 only: mouseMessage is the callback's lParam, id its wParam.
    void RaiseTrayEvent(platform::user::LPARAM mouseMessage, platform::user::WPARAM id);

    std::function<void(std::int32_t Id)> MouseMove;
    std::function<void(std::int16_t Button, std::int32_t Id)> MouseDown;
    std::function<void(std::int16_t Button, std::int32_t Id)> MouseUp;
    std::function<void(std::int16_t Button, std::int32_t Id)> MouseDblClick;

    // The placeholder tip of a new instance.
    static const char16_t *const kPlaceholderTip;

    // The control's own design picture (an icon-type picture).
    const platform::gdi::Picture &DesignPicture() const { return designPicture_; }

  private:
    void DrawFace();
    void AddTrayIcon(platform::user::HWND window, std::uint32_t id, const std::u16string &tip,
                     const platform::gdi::Picture &icon);
    void DeleteTrayIcon(platform::user::HWND window, std::uint32_t id);

    bool shown_ = false;
    bool inTray_ = false;
    std::uint32_t trayIconId_ = 0;
    platform::user::HWND trayWindow_;
    std::u16string tip_;
    platform::gdi::Picture icon_;
    platform::gdi::Picture designPicture_;
};

} // namespace services
