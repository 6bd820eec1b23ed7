// The form framework's controls: text box, label, command button, check box, option button,
// frame, horizontal and vertical scroll bars, list box, drop-down list, file list, line, menus
// and control arrays. Forms above the platform are built from these, never from toolkit widgets.
//
// What every control shares (Control):
// - Name, Index (-1 outside a control array), Tag, Enabled, Visible (the control's own flag, not
//   whether its container is shown), ToolTipText, TabStop, MousePointer, SetFocus, ZOrder, hWnd.
// - Left, Top, Width and Height in the container's scale: pixels inside a pixel-scale surface
//   (and inside a frame or any other container), twips inside a twips-scale one (SetScaleMode).
// - Font (宋体 9 point unless set), ForeColor and BackColor as colour values of the framework
//   (0x00BBGGRR, or 0x800000xx for a system colour). A control whose colours were never set keeps
//   the look of the toolkit's style.
// - Events, as std::function members (an unset one is skipped): MouseDown, MouseMove, MouseUp
//   (button, shift, x, y; x and y in the container's scale, measured from the control's top left;
//   moves also with no button held and, while the control holds the capture, outside it), KeyDown
//   and KeyUp (key code, shift), KeyPress (the ANSI code of each character typed, a double-byte
//   character as its negative 16-bit code-page value; an input method's commit one character at a
//   time), GotFocus and LostFocus (not for a focus change that only a pop-up or another program
//   caused), and for the controls that have them Click and DblClick.
// - KeyDown may set the key code to 0: the key is consumed and produces no character. KeyPress
//   may set the code to 0 (no character) or to another code (that character is typed instead).
//   Tab and Shift+Tab move the focus and raise no key events.
//
// Change and Click follow the framework, not the toolkit: they are raised also when code sets the
// value (text, Value, ListIndex), and setting a value to what it already is raises nothing. Click
// of a command button, label, frame or text box comes on the release of the left button over the
// control that was pressed on it.
#pragma once

#include "platform/forms/forms.h"
#include "platform/user/user.h"

#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace platform::forms {

// Alignment of a label's caption.
enum AlignmentConstants : int { vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2 };
// A label's BackStyle.
enum BackStyleConstants : int { vbTransparent = 0, vbOpaque = 1 };
// A frame's BorderStyle.
enum BorderStyleConstants : int { vbBSNone = 0, vbFixedSingle = 1 };
// A check box's Value.
enum CheckBoxConstants : int { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };
// A multi-line text box's ScrollBars.
enum ScrollBarConstants : int { vbSBNone = 0, vbHorizontal = 1, vbVertical = 2, vbBoth = 3 };
// A text box's IMEMode: 0 leaves the input method alone, 3 turns it off for the box.
enum IMEModeConstants : int { vbIMENoControl = 0, vbIMEDisable = 3 };

class ControlEvents;

// What every control shares. A control is also the toolkit widget it is built on (the class that
// derives from this and from the widget); Widget() is that widget.
class Control {
  public:
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;
    virtual ~Control();

    QWidget *Widget() const { return self_; }
    user::HWND hWnd() const;

    std::u16string Name() const;
    void SetName(std::u16string_view name);
    // The index inside a control array; -1 for a control that is not in one.
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    const std::u16string &Tag() const { return tag_; }
    void SetTag(std::u16string_view tag) { tag_ = std::u16string(tag); }

    bool Enabled() const;
    void SetEnabled(bool on);
    virtual bool Visible() const;
    virtual void SetVisible(bool on);

    // Position and size in the container's scale. Move changes all in one step; an omitted value
    // keeps the current one.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetLeft(double v) { Move(v); }
    void SetTop(double v) { Move(Left(), v); }
    void SetWidth(double v) { Move(Left(), Top(), v); }
    void SetHeight(double v) { Move(Left(), Top(), Width(), v); }
    void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
              std::optional<double> height = {});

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

    std::uint32_t ForeColor() const { return foreColor_; }
    void SetForeColor(std::uint32_t oleColor);
    std::uint32_t BackColor() const { return backColor_; }
    void SetBackColor(std::uint32_t oleColor);

    // The pointer over the control (the codes of MousePointerCode).
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    std::u16string ToolTipText() const;
    void SetToolTipText(std::u16string_view text);
    // Whether Tab stops at the control (a click still gives it the focus).
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on);

    // Gives the control the keyboard focus (nothing when it is hidden or disabled).
    void SetFocus();
    // Whether the control has the keyboard focus.
    bool HasFocus() const;
    // 0 brings the control in front of its siblings, 1 puts it behind them.
    void ZOrder(int position = 0);

    std::function<void(std::int16_t &button, std::int16_t &shift, float &x, float &y)> MouseDown;
    std::function<void(std::int16_t &button, std::int16_t &shift, float &x, float &y)> MouseMove;
    std::function<void(std::int16_t &button, std::int16_t &shift, float &x, float &y)> MouseUp;
    std::function<void(std::int16_t &keyCode, std::int16_t &shift)> KeyDown;
    std::function<void(std::int16_t &keyCode, std::int16_t &shift)> KeyUp;
    std::function<void(std::int16_t &keyAscii)> KeyPress;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;

    // Raise the key events as a key press would (code that hands a key on, and tests).
    // RaiseKeyDown and RaiseKeyPress return the code as the handler left it.
    std::int16_t RaiseKeyDown(std::int16_t keyCode, std::int16_t shift);
    std::int16_t RaiseKeyPress(std::int16_t keyAscii);

    // The container's units per pixel (twips per pixel inside a twips-scale surface, else 1).
    double UnitsPerPixelX() const;
    double UnitsPerPixelY() const;

  protected:
    explicit Control(QWidget *self);
    // Which events of a widget become the control's events.
    enum Watch : unsigned { kMouse = 1, kKeys = 2, kFocus = 4, kAll = 7 };
    // The control's events come from this widget (a part of the control, such as the editor
    // inside a text box); the control itself then raises mouse events only while it holds the
    // capture.
    void WatchPart(QWidget *part, unsigned what);
    // A part that goes away.
    void ForgetPart(QWidget *part);
    // Click on the release of the left button over the control; DblClick on a double click.
    void RaiseClickOnRelease(std::function<void()> *click, std::function<void()> *dblClick);
    // The codes that KeyPress left when it changed them: the control types these instead of the
    // key's own characters (codes 0 are dropped).
    virtual void TypeInstead(const std::vector<std::int16_t> &codes) { (void)codes; }
    // A key press that the events left alone, before the part handles it: true when the control
    // handled it itself.
    virtual bool KeyDefault(QWidget *part, QKeyEvent &event) {
        (void)part;
        (void)event;
        return false;
    }
    // The font, once changed (the control may lay itself out again), and the colours.
    virtual void FontChanged() {}
    virtual void ColoursChanged() {}
    // Whether the toolkit fills the control with BackColor (false: the control paints itself).
    virtual bool FillsBackground() const { return true; }
    // The widget that takes the focus for the control.
    QWidget *FocusPart() const;
    // For a control that never takes the focus (label, frame, line).
    void TakesNoFocus();
    void ApplyFont();

  private:
    friend class ControlEvents;
    QWidget *self_;
    ControlEvents *events_ = nullptr;
    int index_ = -1;
    std::u16string tag_;
    std::u16string fontName_ = u"宋体";
    double fontSize_ = 9;
    bool fontBold_ = false, fontItalic_ = false, fontUnderline_ = false, fontStrikethru_ = false;
    std::uint32_t foreColor_ = 0x80000012; // button text
    std::uint32_t backColor_ = 0x8000000F; // button face
    bool coloursSet_ = false;
    int mousePointer_ = 0;
    bool tabStop_ = true;

  protected:
    // The colours as set by code (the defaults of the kind of control until then).
    void SetDefaultColours(std::uint32_t fore, std::uint32_t back) {
        foreColor_ = fore;
        backColor_ = back;
    }
    bool ColoursSet() const { return coloursSet_; }
};

// ---- text box --------------------------------------------------------------------------------

// A text box, single-line or multi-line. Its text as the program reads and writes it has CR LF
// line ends; SelStart and SelLength count in that text (a line end counts two). Change is raised
// on every change of the text, by typing, pasting or code (not for a text set to what it is).
// Enter in a multi-line box breaks the line whatever shift key is held; Tab moves the focus.
class TextBox : public QWidget, public Control {
  public:
    explicit TextBox(QWidget *container = nullptr);
    ~TextBox() override;

    // Single-line (default) or multi-line; switching keeps the text.
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool on);
    // ScrollBarConstants, for a multi-line box: with a horizontal bar lines do not wrap; without
    // one they wrap at the box's width.
    int ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int bars);

    std::u16string Text() const;
    void SetText(std::u16string_view text);
    // 0: no limit; otherwise typed and pasted text stops at that many characters (a line end
    // counts two). Text set by code is not cut.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    // A single-line box shows this character for every character of its text ("" for the text).
    std::u16string PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(std::u16string_view character);
    int IMEMode() const { return imeMode_; }
    void SetIMEMode(int mode);
    // A locked box shows its text and lets it be selected but not changed.
    bool Locked() const { return locked_; }
    void SetLocked(bool on);

    // The caret and the selection, in the CR LF text.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    std::u16string SelText() const;
    // Replaces the selection (or inserts at the caret); Change follows.
    void SetSelText(std::u16string_view text);

    std::function<void()> Change;
    std::function<void()> Click;
    std::function<void()> DblClick;

    // The editing part (tests type into it).
    QWidget *EditPart() const;

  protected:
    void TypeInstead(const std::vector<std::int16_t> &codes) override;
    bool KeyDefault(QWidget *part, QKeyEvent &event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void Build(const std::u16string &text);
    void ApplyInputMethod();
    void ApplyScrollBars();
    void TextEdited(bool byCode = false);
    void Insert(const QString &text);
    int RawToText(int raw) const;
    int TextToRaw(int position) const;
    QString RawText() const;

    bool multiLine_ = false;
    int scrollBars_ = vbSBNone;
    int maxLength_ = 0;
    std::u16string passwordChar_;
    int imeMode_ = vbIMENoControl;
    bool locked_ = false;
    QLineEdit *line_ = nullptr;
    QPlainTextEdit *edit_ = nullptr;
    QObject *passwordStyle_ = nullptr;
    std::u16string last_;
    bool settingText_ = false;
    int insertedAt_ = -1, inserted_ = 0;
};

// ---- label -------------------------------------------------------------------------------------

// A label: a caption drawn in the control's font and ForeColor, opaque on BackColor or
// transparent over its container. A caption's CR LF (or LF) starts a new line. With WordWrap the
// caption wraps at the label's width; with AutoSize the label takes the caption's size (keeping
// its width when it wraps). An "&" in the caption is drawn as it stands.
class Label : public QWidget, public Control {
  public:
    explicit Label(QWidget *container = nullptr);

    std::u16string Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption);
    int Alignment() const { return alignment_; }
    void SetAlignment(int alignment);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int style);
    // The calculator's own addition: a colour other than -1 rings every glyph of the caption with
    // a one-pixel outline of that colour (as the pad's text is drawn), so that a transparent label
    // reads on a background of any colour. -1 (the default): no outline.
    std::int32_t OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(std::int32_t colour);

    std::function<void()> Click;
    std::function<void()> DblClick;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void FontChanged() override;
    bool FillsBackground() const override { return false; }

  private:
    void Fit();
    std::u16string caption_;
    int alignment_ = vbLeftJustify;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    int backStyle_ = vbOpaque;
    std::int32_t outlineColor_ = -1;
};

// ---- buttons -----------------------------------------------------------------------------------

// A command button. Click on the release over the button, on Enter or Space while it has the
// focus, and when code sets Value to true. An "&" in the caption marks its access key.
class CommandButton : public QPushButton, public Control {
  public:
    explicit CommandButton(QWidget *container = nullptr);

    std::u16string Caption() const;
    void SetCaption(std::u16string_view caption);
    // Always false when read; setting it true clicks the button.
    bool Value() const { return false; }
    void SetValue(bool on);

    std::function<void()> Click;
};

// A check box: Value 0 unticked, 1 ticked, 2 greyed. A click ticks an unticked or greyed box and
// unticks a ticked one. Click is raised on every change of Value, by the user or by code.
class CheckBox : public QCheckBox, public Control {
  public:
    explicit CheckBox(QWidget *container = nullptr);

    std::u16string Caption() const;
    void SetCaption(std::u16string_view caption);
    int Value() const { return value_; }
    // Values other than 0, 1 and 2 are refused (false, nothing changes).
    bool SetValue(int value);

    std::function<void()> Click;

  protected:
    void nextCheckState() override;

  private:
    void Apply();
    int value_ = vbUnchecked;
    bool applying_ = false;
};

// An option button's Style.
enum ButtonStyleConstants : int { vbButtonStandard = 0, vbButtonGraphical = 1 };

// An option button. The option buttons with the same container form one group: at most one of
// them is selected, and selecting one clears the others. Click is raised when the button
// becomes selected, by a click or by code (not for the ones that are cleared, and not for a click
// on the button already selected). Setting Value to false clears it alone.
// Style vbButtonStandard shows a round indicator beside the caption; vbButtonGraphical shows the
// button as a push button that stays pressed while it is selected, its caption in the middle.
// A graphical button with a Picture draws that picture over its whole face instead of the push
// button (its DownPicture while it is selected, when it has one); the control keeps its own copy
// of the pictures.
class OptionButton : public QRadioButton, public Control {
  public:
    explicit OptionButton(QWidget *container = nullptr);

    std::u16string Caption() const;
    void SetCaption(std::u16string_view caption);
    bool Value() const { return value_; }
    void SetValue(bool on);
    int Style() const { return style_; }
    void SetStyle(int style);
    void SetPicture(const gdi::Picture &picture);
    void SetDownPicture(const gdi::Picture &picture);

    std::function<void()> Click;

  protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void Apply(bool on);
    bool value_ = false;
    bool applying_ = false;
    int style_ = vbButtonStandard;
    QImage picture_, downPicture_;
};

// ---- frame and line ----------------------------------------------------------------------------

// A frame: a container for other controls (their container is the frame), filled with its
// BackColor, with an etched border and its caption in the border's top line (BorderStyle 1), or
// with neither (BorderStyle 0). Its caption is also its window caption.
class Frame : public QWidget, public Control {
  public:
    explicit Frame(QWidget *container = nullptr);

    std::u16string Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);

    std::function<void()> Click;
    std::function<void()> DblClick;

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool FillsBackground() const override { return false; }

  private:
    std::u16string caption_;
    int borderStyle_ = vbFixedSingle;
};

// A line from (X1, Y1) to (X2, Y2) in its container's scale, BorderWidth pixels wide, in
// BorderColor; the end point is not drawn. It takes no input: the pointer passes through it to
// what lies below.
class Line : public QWidget, public Control {
  public:
    explicit Line(QWidget *container = nullptr);

    double X1() const { return x1_; }
    double Y1() const { return y1_; }
    double X2() const { return x2_; }
    double Y2() const { return y2_; }
    void SetX1(double v) { SetLine(v, y1_, x2_, y2_); }
    void SetY1(double v) { SetLine(x1_, v, x2_, y2_); }
    void SetX2(double v) { SetLine(x1_, y1_, v, y2_); }
    void SetY2(double v) { SetLine(x1_, y1_, x2_, v); }
    // All four in one step.
    void SetLine(double x1, double y1, double x2, double y2);
    std::uint32_t BorderColor() const { return borderColor_; }
    void SetBorderColor(std::uint32_t oleColor);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int pixels);
    // A line is shown and hidden by being drawn or not: it takes no mouse, so it need not ask
    // where the pointer is, as a widget shown or hidden does (a round trip to the display, on every
    // blink of a caret made of a line).
    bool Visible() const override { return shown_; }
    void SetVisible(bool on) override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool FillsBackground() const override { return false; }

  private:
    void Place();
    bool shown_ = true;
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    std::uint32_t borderColor_ = 0x80000008; // window text
    int borderWidth_ = 1;
};

// ---- scroll bars -------------------------------------------------------------------------------

// A scroll bar with Min, Max, Value, SmallChange and LargeChange (defaults 0, 32767, 0, 1, 1).
// Change is raised whenever Value changes: by the arrows, the track, the keys, at the end of a
// drag of the thumb when it moved the value, and when code sets Value or a new Min or Max moves
// it. Scroll is raised for each move of the value while the thumb is dragged. Max may be less
// than Min: the bar then runs the other way.
class ScrollBar : public QScrollBar, public Control {
  public:
    std::int32_t Min() const { return min_; }
    std::int32_t Max() const { return max_; }
    std::int32_t Value() const { return value(); }
    std::int32_t SmallChange() const { return singleStep(); }
    std::int32_t LargeChange() const { return pageStep(); }
    // A new range that leaves Value outside moves it to the nearer end (Change is raised).
    void SetMin(std::int32_t v);
    void SetMax(std::int32_t v);
    // A value outside Min..Max is refused: false, and the bar keeps its value.
    bool SetValue(std::int32_t v);
    void SetSmallChange(std::int32_t v);
    void SetLargeChange(std::int32_t v);

    std::function<void()> Change;
    std::function<void()> Scroll;

  protected:
    ScrollBar(Qt::Orientation orientation, QWidget *container);
    // A new range or value repaints the bar only when its thumb moved or grew by a pixel or it
    // came to an end or left one (the pad changes the horizontal range on most keystrokes); the
    // range's part is in ApplyRange.
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void ApplyRange();
    void ValueMoved();
    struct Look {
        QRect thumb;
        bool atMin = false, atMax = false;
        bool operator==(const Look &) const = default;
    };
    Look CurrentLook() const;
    // Repaints what differs between the look the screen shows and `now`.
    void Show(const Look &now);
    std::optional<Look> shown_;
    std::int32_t min_ = 0, max_ = 32767;
    std::int32_t dragStart_ = 0;
    bool dragging_ = false;
};

class HScrollBar : public ScrollBar {
  public:
    explicit HScrollBar(QWidget *container = nullptr) : ScrollBar(Qt::Horizontal, container) {}
};

class VScrollBar : public ScrollBar {
  public:
    explicit VScrollBar(QWidget *container = nullptr) : ScrollBar(Qt::Vertical, container) {}
};

// ---- lists -------------------------------------------------------------------------------------

// The list members that the list box and the drop-down list share: items by index (0 first),
// ListIndex the selected item (-1 none), Text the selected item's text ("" with none). Click is
// raised when ListIndex changes, by the user or by code. Removing the selected item or clearing
// the list leaves no item selected and raises nothing.
class ListControl {
  public:
    virtual ~ListControl() = default;

    // Adds an item at the end, or before the item at index (0 to ListCount).
    void AddItem(std::u16string_view item, std::optional<int> index = {});
    // Out-of-range indexes change nothing and give false.
    bool RemoveItem(int index);
    void Clear();
    int ListCount() const;
    // The item's text; "" for an index outside the list.
    std::u16string List(int index) const;
    bool SetList(int index, std::u16string_view item);
    int ListIndex() const { return listIndex_; }
    // -1 selects nothing; an index outside -1 .. ListCount - 1 is refused (false).
    bool SetListIndex(int index);
    std::u16string Text() const;

    std::function<void()> Click;

  protected:
    virtual int ItemCount() const = 0;
    virtual std::u16string ItemText(int index) const = 0;
    virtual void InsertItem(int index, const std::u16string &item) = 0;
    virtual void TakeItem(int index) = 0;
    virtual void SetItemText(int index, const std::u16string &item) = 0;
    virtual void ClearItems() = 0;
    virtual void ShowSelection(int index) = 0;
    // The toolkit's selection moved to index (-1: none): ListIndex follows and Click is raised.
    void SelectionMoved(int index);
    bool Updating() const { return updating_; }

  private:
    int listIndex_ = -1;
    bool updating_ = false;
};

// A list box: one selected item at a time; DblClick on a double click.
class ListBox : public QListWidget, public Control, public ListControl {
  public:
    explicit ListBox(QWidget *container = nullptr);
    ~ListBox() override;

    std::function<void()> DblClick;

  protected:
    int ItemCount() const override;
    std::u16string ItemText(int index) const override;
    void InsertItem(int index, const std::u16string &item) override;
    void TakeItem(int index) override;
    void SetItemText(int index, const std::u16string &item) override;
    void ClearItems() override;
    void ShowSelection(int index) override;
};

// A file list: a list box of the names of the files in Path that match Pattern (wildcards "*"
// and "?", several patterns apart by ";", matched without regard to case), in name order without
// regard to case. Hidden files (names that start with ".") are left out. Path may use "\" and
// "/"; its folders are matched without regard to case. Refresh reads the folder again.
class FileListBox : public ListBox {
  public:
    explicit FileListBox(QWidget *container = nullptr);

    std::u16string Path() const { return path_; }
    void SetPath(std::u16string_view path);
    std::u16string Pattern() const { return pattern_; }
    void SetPattern(std::u16string_view pattern);
    void Refresh();

  private:
    std::u16string path_;
    std::u16string pattern_ = u"*.*";
};

// A drop-down list (the combo box that offers its items only, with no text of its own).
class ComboBox : public QComboBox, public Control, public ListControl {
  public:
    explicit ComboBox(QWidget *container = nullptr);
    ~ComboBox() override;

  protected:
    int ItemCount() const override;
    std::u16string ItemText(int index) const override;
    void InsertItem(int index, const std::u16string &item) override;
    void TakeItem(int index) override;
    void SetItemText(int index, const std::u16string &item) override;
    void ClearItems() override;
    void ShowSelection(int index) override;
};

// ---- control arrays ----------------------------------------------------------------------------

// The controls of one name that differ by Index (Command1(0) .. Command1(19)). The array does not
// own them: their container does.
template <class T> class ControlArray {
  public:
    // Adds a control under an index (its Index and, when it has none, its Name are set).
    T &Add(int index, T *control, std::u16string_view name = {}) {
        control->SetIndex(index);
        if (!name.empty())
            control->SetName(name);
        items_[index] = control;
        return *control;
    }
    // The control of an index; null when there is none.
    T *Find(int index) const {
        auto it = items_.find(index);
        return it == items_.end() ? nullptr : it->second.data();
    }
    T &operator()(int index) const { return *Find(index); }
    int Count() const { return static_cast<int>(items_.size()); }
    int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
    int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
    // The controls in index order.
    std::vector<T *> Items() const {
        std::vector<T *> out;
        for (const auto &[index, control] : items_)
            if (control)
                out.push_back(control.data());
        return out;
    }

  private:
    std::map<int, QPointer<T>> items_;
};

// ---- menus -------------------------------------------------------------------------------------

// A menu control: a top-level menu of a form (shown only as a pop-up here: the forms have no menu
// bar) or an item of another menu. An item whose caption is "-" is a separator. Checked shows a
// check mark; choosing an item does not change it (the Click handler does). ShortcutText is shown
// beside the caption; the key itself is the form's to handle. Click is raised when the user
// chooses an enabled item, and for a menu that has items when they are about to drop down.
class Menu : public QObject {
  public:
    // A top-level menu of the form (or other window) that owns it.
    Menu(QWidget *form, std::u16string_view name, std::u16string_view caption);
    // An item at the end of the parent menu.
    Menu(Menu &parent, std::u16string_view name, std::u16string_view caption);
    ~Menu() override;

    std::u16string Name() const;
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    std::u16string Caption() const { return caption_; }
    void SetCaption(std::u16string_view caption);
    bool IsSeparator() const { return caption_ == u"-"; }
    std::u16string ShortcutText() const { return shortcut_; }
    void SetShortcutText(std::u16string_view text);
    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);

    Menu *Parent() const { return parent_; }
    // The items in order.
    const std::vector<Menu *> &Items() const { return items_; }
    // Runs the item as the user's choice would (Click, when the item is enabled).
    void Choose();

    std::function<void()> Click;

  private:
    friend void PopupMenu(Menu &, std::optional<user::POINT>, bool);
    QMenu *Submenu();
    void Chosen();
    void ShowText();
    QPointer<QWidget> form_;
    Menu *parent_ = nullptr;
    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
    std::vector<Menu *> items_;
    int index_ = -1;
    std::u16string caption_;
    std::u16string shortcut_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
};

// Shows the menu's items as a pop-up menu at a screen point (the pointer when none is given).
// With wait, returns when the menu has closed (a chosen item's Click has run by then), as the
// framework's PopupMenu did; without, returns at once.
void PopupMenu(Menu &menu, std::optional<user::POINT> screenPoint = {}, bool wait = true);

} // namespace platform::forms
