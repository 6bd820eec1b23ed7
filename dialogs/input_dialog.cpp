/*
 * Asks for one piece of text in a modal window and hands it back as a string. InputBX creates the
 * dialog, replaces the design texts it was given values for, seeds InputResult and blocks in Show.
 * Loading centres the window and starts a one-shot timer that moves the focus into the text box.
 * Each edit copies the text into InputResult, and unloading empties it unless 好了 has disabled 取消
 * first.
 */
#include "dialogs/input_dialog.h"

#include "dialogs/window_placement.h"
#include "services/window_ops.h"

#include <QPointer>

namespace dialogs {

namespace forms = platform::forms;
namespace gdi = platform::gdi;

namespace {

// The client area in twips, and the places of the controls in pixels.
constexpr double kClientWidthTwips = 4410;
// At 15 twips to the pixel this is 294 by 213 pixels, leaving 8 pixels right of the text box (8 +
// 278 = 286) and 10 below the buttons (178 + 25 = 203).
constexpr double kClientHeightTwips = 3195;
constexpr int kPictureSize = 72;
constexpr double kLabel1[4] = {80, 8, 206, 64};
constexpr double kText1[4] = {8, 80, 278, 90};
constexpr double kCommand1[4] = {60, 178, 75, 25};
constexpr double kCommand2[4] = {158, 178, 75, 25};

template <class C> void Place(C &control, const double (&r)[4]) {
    control.Move(r[0], r[1], r[2], r[3]);
}

} // namespace

输入对话框::输入对话框(forms::Form *owner) : forms::Form(owner), timer1_(this) {
    SetName(u"输入对话框");
    SetCaption(kInputDialogCaption);
    SetBorderStyle(forms::vbFormFixedDialog);
    gdi::LoadPictureFile(":/dialogs/input_picture.png", picture_);

    label1_ = new forms::Label(this);
    label1_->SetName(u"Label1");
    label1_->SetCaption(kInputDialogPrompt);
    label1_->SetWordWrap(true);
    label1_->SetBackStyle(forms::vbTransparent);
    text1_ = new forms::TextBox(this);
    text1_->SetName(u"Text1");
    text1_->SetMultiLine(true);
    text1_->SetScrollBars(forms::vbBoth);
    text1_->SetText(kInputDialogText);
    command1_ = new forms::CommandButton(this);
    command1_->SetName(u"Command1");
    command1_->SetCaption(u"好了");
    command2_ = new forms::CommandButton(this);
    command2_->SetName(u"Command2");
    command2_->SetCaption(u"取消");
    Place(*label1_, kLabel1);
    Place(*text1_, kText1);
    Place(*command1_, kCommand1);
    Place(*command2_, kCommand2);
    // The client area, before the window has a frame of its own.
    Move(Left(), Top(), kClientWidthTwips, kClientHeightTwips);

    Load = [this] { Form_Load(); };
    UnloadEvent = [this](std::int16_t &cancel) { Form_Unload(cancel); };
    timer1_.SetEnabled(false);
    timer1_.SetInterval(10);
    timer1_.OnTimer = [this] { Timer1_Timer(); };
    // Bound after the design text was set, so that text does not reach InputResult through this
    // handler; InputBX copies the starting text itself.
    text1_->Change = [this] { Text1_Change(); };
    command1_->Click = [this] { Command1_Click(); };
    command2_->Click = [this] { Command2_Click(); };
}

输入对话框::~输入对话框() {
    timer1_.SetEnabled(false);
    if (picture_.handle)
        gdi::DeleteObject(picture_.handle);
}

void 输入对话框::Form_Load() {
    CentreOnOwner(*this);
    // The picture in the top-left corner of the background, left of the prompt.
    if (picture_.handle)
        PaintPicture(picture_, 0, 0, kPictureSize, kPictureSize);
    timer1_.SetEnabled(true);
}

// Runs once, shortly after loading, and selects the whole text so that typing replaces it.
void 输入对话框::Timer1_Timer() {
    activateWindow();
    text1_->SetFocus();
    text1_->SetSelStart(0);
    text1_->SetSelLength(static_cast<int>(text1_->Text().size()));
    timer1_.SetEnabled(false);
    services::窗口操作::SetWindowTopmost(hWnd(), true);
}

void 输入对话框::Text1_Change() {
    InputResult = text1_->Text();
}

void 输入对话框::Command1_Click() {
    command2_->SetEnabled(false); // the mark that the text was accepted
    Unload();
}

void 输入对话框::Command2_Click() {
    Unload();
}

// 取消 and the close box both arrive here with 取消 still enabled, so the text is dropped.
void 输入对话框::Form_Unload(std::int16_t &) {
    if (command2_->Enabled())
        InputResult.clear();
}

std::u16string InputBX(std::u16string_view 内容, std::u16string_view 标题, std::u16string_view 说明,
                       forms::Form *owner) {
    // The owner may delete the dialog while it is shown; the QPointer then turns null instead of
    // dangling.
    QPointer<输入对话框> dialog = new 输入对话框(owner);
    if (!内容.empty())
        dialog->Text1().SetText(内容);
    if (!标题.empty())
        dialog->SetCaption(标题);
    if (!说明.empty())
        dialog->Label1().SetCaption(说明);
    // Without this copy, accepting the text unedited would return an empty string.
    dialog->InputResult = dialog->Text1().Text();
    dialog->Show(true, owner); // above its owner, with the focus
    if (!dialog)
        return std::u16string(); // the owner went away meanwhile
    // Copied out before the dialog that holds it is deleted.
    std::u16string result = dialog->InputResult;
    delete dialog.data();
    return result;
}

} // namespace dialogs
