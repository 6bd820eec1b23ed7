// The form framework: forms, picture boxes and user controls as QWidgets with the framework's
// properties and events.
//
// - Scale mode is pixels unless set to twips (SetScaleMode): ScaleWidth/ScaleHeight and the
//   coordinates of mouse events are client pixels (or twips). A form's Left/Top/Width/Height are
//   twips of the screen (Screen::TwipsPerPixelX/Y); a control's Left/Top/Width/Height are in its
//   container's scale. Drawing on hDC is always in pixels.
// - AutoRedraw: every surface keeps a persistent image, a memory DC of the drawing layer (hDC),
//   that paintEvent shows. Its background mode starts TRANSPARENT (text is drawn without a box). It grows
//   with the window and keeps what was drawn; the new area takes BackColor. With AutoRedraw False the Paint
//   event is raised on every paint (after the image is shown), as the framework did for surfaces that do not
//   keep their drawing.
// - Events are std::function members; an unset one is skipped. Arguments passed by reference in
//   the framework (KeyCode, KeyAscii, Cancel) are references here.
// - Keys: KeyDown(KeyCode, Shift) for each press (auto-repeat included), KeyUp once at the real
//   release (the release that Qt sends with every auto-repeat is not passed on); then KeyPress
//   with the ANSI code of each character the press produces (KeyPressCodesOf), unless KeyDown set
//   KeyCode to 0 (the key was consumed). An input method's commit arrives as one KeyPress per
//   character. KeyPress may change KeyAscii; the changed code is what the caller of
//   RaiseKeyPress gets back.
// - Mouse: MouseDown/MouseUp with the button that changed, MouseMove with the buttons held;
//   the second press of a double click raises DblClick instead of MouseDown, and its release
//   MouseUp without Click (the framework's order: MouseDown, MouseUp, Click, DblClick, MouseUp).
//   Click after a left-button release over the surface.
#pragma once

#include "platform/forms/key_codes.h"
#include "platform/forms/property_bag.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

#include <QCursor>
#include <QWidget>

class QShortcut;

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::forms {

// Mouse pointers of the MousePointer property.
enum MousePointerCode : int {
    vbDefault = 0,
    vbArrow = 1,
    vbCrosshair = 2,
    vbIbeam = 3,
    vbSizeAll = 5,
    vbSizeNESW = 6,
    vbSizeNS = 7,
    vbSizeNWSE = 8,
    vbSizeWE = 9,
    vbUpArrow = 10,
    vbHourglass = 11,
    vbNoDrop = 12,
    vbArrowHourglass = 13,
    vbArrowQuestion = 14,
    vbCustom = 99
};
// A surface's ScaleMode: the unit of its ScaleWidth and ScaleHeight, of the coordinates of its
// mouse events and of the places of the controls it contains.
enum ScaleModeConstants : int { vbTwips = 1, vbPixels = 3 };
// A captioned form's BorderStyle (a frameless form has none: HasCaption false).
enum FormBorderStyleConstants : int { vbFormSizable = 2, vbFormFixedDialog = 3 };
// Why a form is being unloaded (QueryUnload's UnloadMode).
enum UnloadMode : std::int16_t {
    vbFormControlMenu = 0,
    vbFormCode = 1,
    vbAppWindows = 2,
    vbAppTaskManager = 3
};

// A drawing surface with the framework's properties and events: the common base of Form,
// PictureBox and UserControl.
class Surface : public QWidget, public user::DefaultMessageHandler {
    Q_OBJECT
  public:
    explicit Surface(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~Surface() override;

    user::HWND hWnd();
    // The persistent surface (a memory DC sized at least to the client area).
    gdi::HDC hDC();

    // Name as the framework knew it (the QObject's objectName).
    std::u16string Name() const;
    void SetName(std::u16string_view name);

    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }
    // Fills the persistent surface with BackColor and shows it.
    void Cls();
    // Shows the persistent surface now.
    void Refresh();
    // BackColor as the framework's colour value (system colours 0x800000xx allowed); ForeColor is
    // the DC's text colour.
    std::uint32_t BackColor() const { return backColor_; }
    void SetBackColor(std::uint32_t oleColor);
    std::uint32_t ForeColor() const;
    void SetForeColor(std::uint32_t oleColor);

    // The font of the surface, selected into hDC.
    std::u16string FontName() const { return fontName_; }
    double FontSize() const { return fontSize_; }
    bool FontBold() const { return fontBold_; }
    bool FontItalic() const { return fontItalic_; }
    bool FontUnderline() const { return fontUnderline_; }
    bool FontStrikethru() const { return fontStrikethru_; }
    void SetFontName(std::u16string_view name);
    void SetFontSize(double points);
    void SetFontBold(bool on);
    void SetFontItalic(bool on);
    void SetFontUnderline(bool on);
    void SetFontStrikethru(bool on);
    gdi::HFONT FontHandle() const { return font_; }

    // The surface's own scale: vbPixels (the default) or vbTwips; other values are refused.
    int ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int mode);
    // The client area in the surface's own scale.
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Position and size in the container's scale: twips for a top-level window; for a child, its
    // container's scale (pixels unless that is a twips-scale surface). Move changes all in one
    // step; an omitted value keeps the current one.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double v);
    void SetTop(double v);
    void SetWidth(double v);
    void SetHeight(double v);
    void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
              std::optional<double> height = {});

    // Visible is the window's own flag (not whether its parents are shown).
    bool Visible() const { return !isHidden(); }
    void SetVisible(bool on) { setVisible(on); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    // MouseIcon: the pointer shown while MousePointer is 99 (vbCustom), a picture whose pixels of
    // the colour key RGB(255, 0, 255) are transparent, with its hot spot. The surface makes its
    // pointer from the picture at once, so the caller may delete the picture's bitmap afterwards.
    // No picture (a null handle): MousePointer 99 shows the arrow.
    const gdi::Picture &MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const gdi::Picture &icon, gdi::POINT hotSpot = {});
    std::u16string Tag() const { return tag_; }
    void SetTag(std::u16string_view tag) { tag_ = std::u16string(tag); }

    // PaintPicture: draws a picture onto the surface at (x, y) in pixels, stretched to the given
    // size (the picture's own size when omitted), from its part (srcX, srcY, srcW, srcH).
    void PaintPicture(const gdi::Picture &picture, double x, double y, std::optional<double> width = {},
                      std::optional<double> height = {}, std::optional<double> srcX = {},
                      std::optional<double> srcY = {}, std::optional<double> srcWidth = {},
                      std::optional<double> srcHeight = {});

    // The direct child windows in creation order (the framework's Controls collection).
    std::vector<QWidget *> Controls() const;

    // Events.
    std::function<void()> Resize;
    std::function<void()> Paint;
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void(std::int16_t &button, std::int16_t &shift, float &x, float &y)> MouseDown;
    std::function<void(std::int16_t &button, std::int16_t &shift, float &x, float &y)> MouseMove;
    std::function<void(std::int16_t &button, std::int16_t &shift, float &x, float &y)> MouseUp;
    std::function<void(std::int16_t &keyCode, std::int16_t &shift)> KeyDown;
    std::function<void(std::int16_t &keyCode, std::int16_t &shift)> KeyUp;
    std::function<void(std::int16_t &keyAscii)> KeyPress;

    // Raise the events as the framework would (used by the event translation; also for code
    // that hands a key on, and tests). RaiseKeyPress returns the code after the handler.
    std::int16_t RaiseKeyDown(std::int16_t keyCode, std::int16_t shift);
    std::int16_t RaiseKeyPress(std::int16_t keyAscii);

    bool HandleDefaultMessage(user::UINT message, user::WPARAM wParam, user::LPARAM lParam,
                              user::LRESULT &result) override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // Units per pixel of the container scale of this window (twips per pixel for a top-level
    // window, 1 for a child of a pixel surface).
    double UnitsPerPixelX() const;
    double UnitsPerPixelY() const;
    // Units per pixel of the surface's own scale.
    double ScaleUnitsX() const;
    double ScaleUnitsY() const;
    void EnsureSurface();
    void RebuildFont();

  private:
    void RaiseMouse(std::function<void(std::int16_t &, std::int16_t &, float &, float &)> &handler,
                    std::int16_t button, QMouseEvent *event);

    gdi::HDC dc_;
    gdi::HBITMAP bitmap_;
    gdi::HBITMAP stockBitmap_;
    gdi::HFONT font_;
    gdi::HFONT stockFont_;
    bool autoRedraw_ = true;
    int scaleMode_ = vbPixels;
    std::uint32_t backColor_ = 0x8000000F; // button face
    int mousePointer_ = 0;
    gdi::Picture mouseIcon_;
    QCursor *iconCursor_ = nullptr;
    std::u16string tag_;
    std::u16string fontName_ = u"宋体";
    double fontSize_ = 9;
    bool fontBold_ = false, fontItalic_ = false, fontUnderline_ = false, fontStrikethru_ = false;
    bool pressedInside_ = false;
    bool pendingDblClick_ = false;
};

// A top-level form.
class Form : public Surface {
    Q_OBJECT
  public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    std::u16string Caption() const;
    void SetCaption(std::u16string_view caption);
    // The system caption bar and border (BorderStyle 0 when false: a frameless form).
    bool HasCaption() const;
    void SetHasCaption(bool on);
    // vbFormSizable (the default): minimise, maximise and close buttons, and the user may resize
    // the window. vbFormFixedDialog: the close button alone, and only code changes the size.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    // The form's icon (an icon-type picture, or none).
    const gdi::Picture &Icon() const { return icon_; }
    void SetIcon(const gdi::Picture &icon);
    // 0 normal, 1 minimised, 2 maximised.
    int WindowState() const;
    void SetWindowState(int state);

    // Loads the form when it is not loaded yet (raising Load once), then shows it. Show of a
    // modal form (modal true) runs until it is hidden or unloaded. With an owner form the form
    // stands above its owner, topmost when the owner is, and takes the focus each time it is
    // shown (user::SetWindowOwner).
    void Show(bool modal = false, Form *owner = nullptr);
    void Hide() { hide(); }
    // Loads without showing (Load raised once).
    void LoadForm();
    bool Loaded() const { return loaded_; }
    // Unloads the form: QueryUnload(vbFormCode), Unload; unless one of them sets Cancel, the form
    // hides and is marked unloaded. With DeleteOnUnload the widget then deletes itself later
    // (deleteLater), so a handler that unloaded its own form may return safely through it.
    // Returns false when cancelled.
    bool Unload();
    void SetDeleteOnUnload(bool on) { deleteOnUnload_ = on; }

    // Resize is raised once when the form is first shown (after it has become visible), as the
    // framework did, also when its size was last set while it was hidden.
    void setVisible(bool visible) override;

    std::function<void()> Load;
    std::function<void(std::int16_t &cancel, std::int16_t unloadMode)> QueryUnload;
    std::function<void(std::int16_t &cancel)> UnloadEvent;
    std::function<void()> Activate;
    std::function<void()> Deactivate;

  protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    // Tells the form's user controls that it moved (UserControl::HostMoved).
    void moveEvent(QMoveEvent *event) override;
    // A change of the window state (minimised, maximised, normal) raises Resize, as the
    // framework did.
    void changeEvent(QEvent *event) override;

  private:
    bool RunUnload(std::int16_t mode);
    gdi::Picture icon_;
    bool loaded_ = false;
    bool unloading_ = false;
    bool deleteOnUnload_ = false;
    bool shownOnce_ = false;
    int borderStyle_ = vbFormSizable;
};

// A picture box: a child drawing surface.
class PictureBox : public Surface {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget *parent = nullptr);
};

// A user control: a child surface that persists its properties through a property bag and marks
// the properties it changed.
class UserControl : public Surface {
    Q_OBJECT
  public:
    explicit UserControl(QWidget *parent = nullptr);

    // A new instance takes its defaults; a loaded one reads its bag; the host saves through
    // WriteProperties. The base versions do nothing.
    virtual void InitProperties() {}
    virtual void ReadProperties(const PropertyBag &bag) { (void)bag; }
    virtual void WriteProperties(PropertyBag &bag) const { (void)bag; }

    void PropertyChanged(std::u16string_view key) { changes_.Mark(key); }
    const PropertyChangeMarks &ChangedProperties() const { return changes_; }
    PropertyChangeMarks &ChangedProperties() { return changes_; }
    // Always true here: controls run inside the program, never in a form designer.
    bool UserMode() const { return true; }
    // Called after the form that holds the control has moved on the screen, whoever moved it
    // (the program, a drag, the window manager). The base version does nothing.
    virtual void HostMoved() {}

    // AccessKeys: the characters that, typed with Alt while the control's form is active, raise
    // AccessKeyPress with the character's code (a letter in lower case; an empty text: none).
    std::u16string AccessKeys() const { return accessKeys_; }
    void SetAccessKeys(std::u16string_view keys);
    std::function<void(std::int16_t &keyAscii)> AccessKeyPress;
    // Raised when the control comes onto the screen (its own flag set and its form shown) and
    // when it leaves it (hidden itself or with its form).
    std::function<void()> ShowEvent;
    std::function<void()> HideEvent;

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    PropertyChangeMarks changes_;
    std::u16string accessKeys_;
    std::vector<QShortcut *> shortcuts_;
};

// The framework's visible flag of any child window (not whether its parents are shown).
bool ControlVisible(const QWidget *control);
void SetControlVisible(QWidget *control, bool on);
std::u16string ControlName(const QWidget *control);

} // namespace platform::forms
