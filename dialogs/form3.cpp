// The panel's window: its frame, the page buttons and the page switch, the keypad and the
// function keys, the hover hints and the height rule, the units page, and its opening and
// closing.
#include "dialogs/form3.h"

#include "dialogs/about_box.h"
#include "dialogs/input_dialog.h"
#include "dialogs/panel_settings.h"
#include "dialogs/panel_tables.h"
#include "dialogs/program_info.h"
#include "dialogs/secondary_frame.h"
#include "dialogs/units_table.h"
#include "frame/skin_frame.h"
#include "platform/forms/app.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "runtime/codepage.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace dialogs {

namespace forms = platform::forms;
namespace gdi = platform::gdi;
namespace user = platform::user;

namespace {

// The window at load, in twips.
constexpr double kWidthTwips = 3210;
constexpr double kHeightTwips = 3480;
// Pages: 205 pixels wide, the settings page 223 high and the others 171, shown at (4, 50).
constexpr int kPageLeft = 4, kPageTop = 50, kPageWidth = 205;
constexpr int kPageHeight = 171, kSettingsPageHeight = 223;
// Page buttons: 35 x 21 at y = 30.
constexpr int kPageButtonTop = 30, kPageButtonWidth = 35, kPageButtonHeight = 21;
// Position p puts a button at 6 + 41 * p, so the first two stand at 6 and 47 with 6 pixels between
// neighbours.
constexpr int kPageButtonLeft = 6, kPageButtonPitch = 41;
// The hint label.
constexpr int kHintLeft = 4, kHintWidth = 200, kHintDesignHeight = 12;

} // namespace

// editor_'s callbacks look up EditorDialogs at each call, so they use the functions assigned below
// or whatever replaces them later. An empty Ask answers with an empty text and an empty Tell does
// nothing.
Form3::Form3(PanelHost &host)
    : forms::Form(&host.MainWindow()), host_(host), timer1_(this),
      editor_({[this](std::u16string_view c, std::u16string_view t, std::u16string_view p) {
                   return EditorDialogs.Ask ? EditorDialogs.Ask(c, t, p) : std::u16string();
               },
               [this](const std::u16string &text, bool critical) {
                   if (EditorDialogs.Tell)
                       EditorDialogs.Tell(text, critical);
               }}) {
    SetName(u"Form3");
    SetHasCaption(false);
    SetCaption(u"输入");
    SetIcon(frame::WindowIconPicture(true));
    // The panel deletes itself once unloaded, so code that may cause an unload has to watch it
    // through a QPointer, as TypeCodes and ShowPanel do.
    SetDeleteOnUnload(true);
    gdi::LoadPictureFile(":/dialogs/page_button.png", pageButton_);
    gdi::LoadPictureFile(":/dialogs/page_button_selected.png", pageButtonSelected_);

    EditorDialogs.Ask = [this](std::u16string_view c, std::u16string_view t, std::u16string_view p) {
        return InputBX(c, t, p, this);
    };
    EditorDialogs.Tell = [this](const std::u16string &text, bool critical) {
        user::MessageBoxW(hWnd(), text, ApplicationTitle(), critical ? user::MB_ICONERROR : user::MB_OK);
    };
    // The enabled state of command5_ doubles as the mark of pending changes that Form_Unload
    // tests.
    editor_.Changed = [this] { command5_->SetEnabled(true); };

    CreatePages();
    CreateKeys();
    CreateSettingsPage();
    CreateFunctionPage();

    label1_ = new forms::Label(this);
    label1_->SetName(u"Label1");
    label1_->SetWordWrap(true);
    label1_->SetBackStyle(forms::vbTransparent);
    label1_->SetOutlineColor(0xFFFFFF); // readable over any background skin
    label1_->Move(kHintLeft, kPageTop + kPageHeight + 5, kHintWidth, kHintDesignHeight);

    // The frame reads its design settings before the window's own Load runs.
    窗口1_ = new frame::窗口(this);
    窗口1_->ReadProperties(SecondaryFrameSettings());
    窗口1_->on图标单击 = [this] { ShowAbout(*this); };

    MouseDown = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        窗口1_->处理鼠标按下(b, s, x, y);
    };
    MouseMove = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        窗口1_->处理鼠标移动(b, s, x, y);
    };
    MouseUp = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        窗口1_->处理鼠标释放(b, s, x, y);
    };
    Resize = [this] { 窗口1_->显示(); };
    Load = [this] { Form_Load(); };
    UnloadEvent = [this](std::int16_t &cancel) { Form_Unload(cancel); };

    timer1_.SetEnabled(false);
    timer1_.SetInterval(10);
    timer1_.OnTimer = [this] { Timer1_Timer(); };
    host.MainWindow().installEventFilter(this);
}

// Closes the panel with its main window: a Hide counts only when the main window is no longer
// loaded, so merely hiding it leaves the panel open. The unload is queued with a zero timer to run
// after the current event, and this as its context drops it if the panel is destroyed first.
bool Form3::eventFilter(QObject *watched, QEvent *event) {
    // A main window that goes away is no Form by then (the cast fails): only its unload counts.
    if (event->type() == QEvent::Hide && watched == parent())
        if (auto *main = qobject_cast<forms::Form *>(watched); main && !main->Loaded() && Loaded())
            QTimer::singleShot(0, this, [this] { Unload(); });
    return forms::Form::eventFilter(watched, event);
}

Form3::~Form3() {
    // The host may be gone by now (the main window deletes its panel last): nothing here uses it.
    timer1_.SetEnabled(false);
    if (Icon().handle)
        gdi::DeleteObject(Icon().handle);
    for (gdi::Picture *picture : {&pageButton_, &pageButtonSelected_})
        if (picture->handle)
            gdi::DeleteObject(picture->handle);
}

// Searches the main window's children for a loaded panel of this same host. A panel that is
// unloaded but not yet deleted is passed over, so ShowPanel then makes a new one. Gives null when
// there is none; the main window keeps ownership.
Form3 *Form3::OpenPanel(PanelHost &host) {
    for (QObject *child : host.MainWindow().children())
        if (auto *panel = dynamic_cast<Form3 *>(child); panel && &panel->host_ == &host && panel->Loaded())
            return panel;
    return nullptr;
}

void Form3::CreatePages() {
    for (int i = 0; i < kPanelPages; ++i) {
        auto *page = new forms::Frame(this);
        frame1_.Add(i, page, u"Frame1");
        page->Move(kPageLeft, kPageTop, kPageWidth, i == kSettingsPage ? kSettingsPageHeight : kPageHeight);
        page->SetVisible(false);
    }
    for (int position = 0; position < kPanelPages; ++position) {
        // position fixes where the button stands, b.Index which page it opens; option1_ and
        // frame1_ are looked up with the same index.
        const PageButton &b = kPageButtonsOnScreen[static_cast<std::size_t>(position)];
        auto *button = new forms::OptionButton(this);
        option1_.Add(b.Index, button, u"Option1");
        button->SetCaption(b.Caption);
        button->SetStyle(forms::vbButtonGraphical);
        button->SetPicture(pageButton_);
        button->SetDownPicture(pageButtonSelected_);
        button->Move(kPageButtonLeft + kPageButtonPitch * position, kPageButtonTop, kPageButtonWidth,
                     kPageButtonHeight);
        const int index = b.Index;
        button->Click = [this, index] { Option1_Click(index); };
        button->MouseMove = [this, index](std::int16_t &, std::int16_t &, float &, float &) {
            Option1_MouseMove(index);
        };
    }
    // The units page: one list that fills the page.
    list1_ = new forms::ListBox(&frame1_(kUnitsPage));
    list1_->SetName(u"List1");
    list1_->Move(0, 0, kPageWidth, kPageHeight);
    list1_->DblClick = [this] { List1_DblClick(); };
}

void Form3::CreateKeys() {
    forms::Frame &keypad = frame1_(kKeypadPage);
    for (int row = 0; row < static_cast<int>(kKeypadRows.size()); ++row)
        for (int column = 0; column < 5; ++column) {
            // The table maps a place to a key index, and that index picks caption, hint and code.
            // Row 1, column 2 puts its key at left 8 + 78 = 86 and top 10 + 39 = 49.
            const int index = kKeypadRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            auto *key = new forms::CommandButton(&keypad);
            command1_.Add(index, key, u"Command1");
            key->SetCaption(kKeypad[static_cast<std::size_t>(index)].Caption);
            key->SetFontName(u"宋体");
            key->SetFontSize(12);
            key->SetFontBold(true);
            key->Move(8 + 39 * column, 10 + 39 * row, 29, 29);
            key->Click = [this, index] { Command1_Click(index); };
            key->MouseMove = [this, index, key](std::int16_t &b, std::int16_t &, float &x, float &y) {
                HoverHint(*key, kKeypad[static_cast<std::size_t>(index)].Hint,
                          HintKey(HintGroup::KeypadOrPage, index), b, x, y);
            };
        }
    forms::Frame &functions = frame1_(kFunctionKeyPage);
    for (int row = 0; row < static_cast<int>(kFunctionKeyRows.size()); ++row) {
        const std::vector<int> &keys = kFunctionKeyRows[static_cast<std::size_t>(row)];
        for (int column = 0; column < static_cast<int>(keys.size()); ++column) {
            const int index = keys[static_cast<std::size_t>(column)];
            auto *key = new forms::CommandButton(&functions);
            command2_.Add(index, key, u"Command2");
            key->SetCaption(kFunctionKeyCaptions[static_cast<std::size_t>(index)]);
            key->Move(6 + 39 * column, 6 + 20 * row, 33, 17);
            key->Click = [this, index] { Command2_Click(index); };
            key->MouseMove = [this, index, key](std::int16_t &b, std::int16_t &, float &x, float &y) {
                HoverHint(*key, FunctionKeyHint(index), HintKey(HintGroup::FunctionKey, index), b, x, y);
            };
        }
    }
}

// ---- loading and closing ---------------------------------------------------------------------

void Form3::Form_Load() {
    // With the no-move and no-size flags the four zeros are ignored and only the stacking changes.
    user::SetWindowPos(hWnd(), user::HWND_TOPMOST, 0, 0, 0, 0, user::SWP_NOMOVE | user::SWP_NOSIZE);
    Move(Left(), Top(), kWidthTwips, kHeightTwips);
    timer1_.SetEnabled(true);
}

void Form3::Form_Unload(std::int16_t &) {
    timer1_.SetEnabled(false);
    // Without pending changes the panel closes with no question. The cancel argument is left
    // alone, so either answer to the question below lets the unload go on.
    if (!command5_->Enabled())
        return;
    if (user::MessageBoxW(hWnd(), kUnsavedQuestion, ApplicationTitle(),
                          user::MB_YESNO | user::MB_ICONQUESTION) == user::IDYES)
        Command5_Click();
}

// ---- pages and hints -------------------------------------------------------------------------

void Form3::选(int a) {
    // SwitchPage indexes frame1_ and option1_ without a check, so a page number outside 0 to
    // kPanelPages - 1 is ignored here.
    if (a < 0 || a >= kPanelPages)
        return;
    SwitchPage(a);
    // Has to follow SwitchPage, which ends by setting an empty key.
    窗口(kSelectHintKey);
}

void Form3::SwitchPage(int i) {
    forms::Frame &page = frame1_(i);
    page.Move(kPageLeft, kPageTop);
    page.ZOrder(0);
    // Leaves exactly this page visible, which 窗口 relies on when it looks for the page to measure.
    for (forms::Frame *other : frame1_.Items())
        other->SetVisible(other == &page);
    option1_(i).SetValue(true);
    host_.SetFocus();
    窗口(u"");
}

void Form3::窗口(std::u16string_view F) {
    // F is a key that tells hints apart, not their text. The label's Tag holds the last key, so
    // repeated mouse moves over one control return here without measuring or resizing again.
    if (F == label1_->Tag())
        return;
    label1_->SetTag(F);
    forms::Frame *visible = &frame1_(kKeypadPage);
    for (forms::Frame *page : frame1_.Items())
        if (page->Visible()) {
            visible = page;
            break;
        }
    label1_->SetTop(HintLabelTop(visible->Top(), visible->Height()));
    const int twipsPerPixel = forms::Screen::TwipsPerPixelY();
    if (!F.empty()) {
        // The order matters: the fixed width makes the caption wrap, AutoSize then fits the
        // label's height to the wrapped lines, and the window height is computed from that before
        // AutoSize goes off again.
        label1_->SetWidth(kHintWidth);
        label1_->SetAutoSize(true);
        SetHeight(PanelHeightTwips(label1_->Top(), label1_->Height(), twipsPerPixel));
        label1_->SetAutoSize(false);
    } else {
        // The label still has the height the last hint gave it, so the window keeps that room;
        // only the text goes.
        SetHeight(PanelHeightTwips(label1_->Top(), label1_->Height(), twipsPerPixel));
        label1_->SetCaption(u"");
    }
}

void Form3::HoverHint(forms::Control &control, std::u16string_view hint, std::u16string key,
                      std::int16_t button, float x, float y) {
    // Moves with a button held are ignored, so a press on the key is not disturbed by a change of
    // capture.
    if (button != 0)
        return;
    if (PointerOutside(x, y, control.Width(), control.Height())) {
        user::ReleaseCapture();
        窗口(u"");
        return;
    }
    // The moves keep coming to the control after the pointer leaves it, so that it can let go.
    if (user::GetCapture() != control.hWnd())
        user::SetCapture(control.hWnd());
    // Set before the call to 窗口, which measures the label with this text.
    label1_->SetCaption(hint);
    窗口(key);
}

void Form3::Option1_Click(int index) {
    SwitchPage(index);
}

void Form3::Option1_MouseMove(int index) {
    // No capture is taken here, unlike in HoverHint, so leaving the button does not clear the
    // hint; it stays until 窗口 gets another key.
    label1_->SetCaption(PageButtonHint(index));
    窗口(HintKey(HintGroup::KeypadOrPage, index));
}

// ---- typing ----------------------------------------------------------------------------------

void Form3::TypeCodes(std::u16string_view text) {
    // A key press may lead the host to close the panel, so the guard is tested after each one
    // before the loop goes on.
    QPointer<Form3> guard(this);
    for (char16_t c : text) {
        std::int16_t code = runtime::AnsiCode(c);
        host_.Picture1_KeyPress(code);
        if (!guard)
            return;
    }
}

void Form3::Command1_Click(int index) {
    std::int16_t code = KeypadCode(index);
    host_.Picture1_KeyPress(code);
}

void Form3::Command2_Click(int index) {
    // The key types its own caption, one character per key press, so changing a caption in the
    // table also changes what is entered.
    TypeCodes(kFunctionKeyCaptions[static_cast<std::size_t>(index)]);
}

void Form3::List1_DblClick() {
    if (list1_->ListIndex() < 0)
        return;
    TypeCodes(UnitLineTypedText(list1_->Text()));
}

// ---- opening ---------------------------------------------------------------------------------

void ShowPanel(PanelHost &host, int page) {
    // An open panel is reused, which keeps it to one loaded panel per host; a new one belongs to
    // the main window and needs no delete here.
    Form3 *panel = Form3::OpenPanel(host);
    if (!panel)
        panel = new Form3(host);
    QPointer<Form3> guard(panel);
    panel->LoadForm();
    if (!guard)
        return;
    forms::Form &main = host.MainWindow();
    panel->Move(main.Left() + 2000, main.Top() + 2000);
    // Owned by the main window: it stands above it (topmost as it is) and takes the focus.
    if (page == kSettingsPage) {
        // Here SwitchPage's call of host_.SetFocus comes after Show; for the other pages Show
        // comes last. Either first step may end the panel, so guard is tested before the second.
        panel->Show(false, &main);
        if (guard)
            panel->选(page);
    } else {
        panel->选(page);
        if (guard)
            panel->Show(false, &main);
    }
}

} // namespace dialogs
