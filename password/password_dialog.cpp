/*
 * Builds the dialog's controls and ties them to the rules in model_. Key, change, click and timer
 * events go into the model, which answers through the PasswordDialogView overrides near the end
 * and so moves the lock, the messages and the unloading. InputBX drives one call: it restores the
 * design if the form is not loaded, arranges the rows for the mode, calls Begin, shows the form
 * modally and reads the result. The handlers run inside that Show, and UnloadEvent settles whether
 * the typed text outlives the closing.
 */
#include "password/password_dialog.h"

#include "platform/forms/app.h"
#include "platform/forms/forms.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"

#include <QPointer>

namespace password {

namespace forms = platform::forms;
namespace user = platform::user;

namespace {

// The design data, in twips: the client area, the rows and the buttons.
constexpr double kClientWidth = 4050, kClientHeight = 1980;
constexpr double kBoxLeft = 930, kBoxWidth = 2385, kBoxHeight = 315;
constexpr double kRowTops[3] = {90, 570, 1050};
constexpr double kLabelLeft = 3375, kLabelWidth = 615, kLabelDrop = 60, kLabelHeight = 255;
constexpr double kButtonTop = 1470, kButtonWidth = 825, kButtonHeight = 315;
constexpr double kOkLeft = 1050, kCancelLeft = 2280;
// Check mode: the buttons take the confirmation row's place, and the client area ends a row's
// margin below them.
constexpr double kCheckButtonTop = 1050, kCheckClientHeight = 1050 + 315 + 90;

} // namespace

密码输入框::密码输入框(PasswordDialogModel::RandomSource random) : model_(std::move(random)) {
    SetName(u"密码输入框");
    SetScaleMode(forms::vbTwips);
    text1_ = new forms::TextBox(this);
    text1_->SetName(u"Text1");
    text2_ = new forms::TextBox(this);
    text2_->SetName(u"Text2");
    text3_ = new forms::TextBox(this);
    text3_->SetName(u"Text3");
    const char16_t *captions[3] = {u"名称", u"密码", u"验证"};
    for (std::size_t i = 0; i < 3; ++i) {
        label1_[i] = new forms::Label(this);
        label1_[i]->SetName(u"Label1");
        label1_[i]->SetIndex(static_cast<int>(i));
        label1_[i]->SetCaption(captions[i]);
        label1_[i]->SetBackStyle(forms::vbTransparent);
        label1_[i]->Move(kLabelLeft, kRowTops[i] + kLabelDrop, kLabelWidth, kLabelHeight);
    }
    command1_ = new Command(this, u"Command1");
    command1_->InitProperties();
    command2_ = new Command(this, u"Command2");
    command2_->InitProperties();
    进度条1_ = new 进度条(this, u"进度条1");
    // Only the title goes in through the bag. The range and value stay 0 and the dot timer stays
    // off until BeginLock sets 最大值; InitProperties would have started that timer at once.
    forms::PropertyBag bar;
    bar.WriteProperty(u"标题", std::u16string(u"将会在进度到尽头后，才解除锁定"));
    进度条1_->ReadProperties(bar);
    进度条1_->Move(60, 300, 3915, 1065);

    timer1_.OnTimer = [this] { Timer1_Timer(); };
    timer2_.OnTimer = [this] { Timer2_Timer(); };

    // typing: Enter moves on and confirms in the last box
    text1_->KeyPress = [this](std::int16_t &key) {
        // key is passed by reference; setting it to 0 swallows the Enter, so the box does not
        // handle it as a typed character.
        if (key == 13) {
            key = 0;
            text2_->SetFocus();
        }
    };
    text2_->KeyPress = [this](std::int16_t &key) {
        if (key != 13)
            return;
        // The third box is visible only in set mode, so its visibility tells where Enter leads: on
        // to the repetition, or straight to the confirmation.
        key = 0;
        if (text3_->Visible())
            text3_->SetFocus();
        else
            Command1_Click();
    };
    text3_->KeyPress = [this](std::int16_t &key) {
        if (key == 13) {
            key = 0;
            Command1_Click();
        }
    };
    // The model needs the text at each change: in check mode Result digests this stored copy, not
    // the text that Confirm receives.
    text2_->Change = [this] {
        model_.Text2Changed(text2_->Text());
        if (!text3_->Visible())
            command1_->Enabled(true);
    };
    text3_->Change = [this] { command1_->Enabled(true); };
    command1_->onClick = [this] { Command1_Click(); };
    command2_->onClick = [this] { Command2_Click(); };

    // Only a close from the window's own menu or close button is refused. An Unload from code
    // arrives with another mode and passes.
    QueryUnload = [this](std::int16_t &cancel, std::int16_t mode) {
        // while locked the dialog cannot be closed
        if (model_.Locked() && mode == forms::vbFormControlMenu)
            cancel = 1;
    };
    UnloadEvent = [this](std::int16_t &) {
        // 取消 still enabled means that Finish has not run, so this is a cancel or a plain close and
        // the model drops the typed text.
        if (command2_->Enabled())
            model_.Closing();
        timer1_.SetEnabled(false);
        timer2_.SetEnabled(false);
    };
    // Comes last because it works on all the controls made above.
    LoadDesign();
}

// The timers' callbacks capture this, so both are stopped before the members go away.
密码输入框::~密码输入框() {
    timer1_.SetEnabled(false);
    timer2_.SetEnabled(false);
}

// Puts back whatever an earlier call may have changed: the texts, the third row, the button
// places, the size and the Enabled state of 取消. Without it a set-mode call after a check-mode call
// would lack its confirmation row, and 取消 would stay disabled after a success.
void 密码输入框::LoadDesign() {
    SetCaption(u"密码输入框");
    SetBorderStyle(forms::vbFormFixedDialog); // a small dialog: no resizing, no minimise or maximise
    SetEnabled(true);
    SetClientSize(kClientWidth, kClientHeight);
    text1_->SetText(u"所有人士");
    text1_->SetBackColor(0x8000000F); // the button face
    text1_->SetMaxLength(80);
    for (forms::TextBox *box : {text2_, text3_}) {
        box->SetText(u"");
        box->SetPasswordChar(u"?");
        box->SetIMEMode(forms::vbIMEDisable);
        box->SetMaxLength(80);
        box->SetVisible(true);
    }
    text1_->Move(kBoxLeft, kRowTops[0], kBoxWidth, kBoxHeight);
    text2_->Move(kBoxLeft, kRowTops[1], kBoxWidth, kBoxHeight);
    text3_->Move(915, kRowTops[2], kBoxWidth, kBoxHeight);
    label1_[2]->SetVisible(true);
    command1_->Caption(u"确定");
    command2_->Caption(u"取消");
    command1_->Enabled(true);
    command2_->Enabled(true);
    command1_->Move(kOkLeft, kButtonTop, kButtonWidth, kButtonHeight);
    command2_->Move(kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight);
    进度条1_->SetVisible(false);
    // Works as a single shot: Timer1_Timer switches it off at its first tick, once messages are
    // being processed.
    timer1_.SetInterval(2);
    timer1_.SetEnabled(true);
    timer2_.SetInterval(100);
    timer2_.SetEnabled(false);
}

// Move takes the outer size, so the frame's share, outer minus inner, is added. If the frame takes
// 90 twips of the width, a client width of 4050 asks for 4140. The inner size must be in twips
// too, which the constructor's SetScaleMode provides.
void 密码输入框::SetClientSize(double widthTwips, double heightTwips) {
    Move(Left(), Top(), widthTwips + (Width() - ScaleWidth()), heightTwips + (Height() - ScaleHeight()));
}

std::u16string 密码输入框::InputBX(std::u16string_view 标题, std::u16string_view 名称,
                                   std::u16string_view 密码) {
    // The owner may destroy the dialog while the modal loop runs. The guard then turns null, and
    // no member may be touched after Show.
    QPointer<密码输入框> guard(this);
    if (!Loaded()) {
        LoadDesign();
        LoadForm();
    }
    // An empty argument leaves the design's text standing.
    if (!名称.empty())
        text1_->SetText(名称);
    if (!标题.empty())
        SetCaption(标题);
    // The rows are rearranged before the centring below, which needs the final height.
    if (!密码.empty()) {
        text3_->SetVisible(false);
        label1_[2]->SetVisible(false);
        command1_->Move(kOkLeft, kCheckButtonTop);
        command2_->Move(kCancelLeft, kCheckButtonTop);
        SetClientSize(kClientWidth, kCheckClientHeight);
    }
    // Must precede Show, because it clears the typed text and picks the mode that Confirm follows.
    model_.Begin(密码);
    // in the middle of the screen
    Move((forms::Screen::Width() - Width()) / 2, (forms::Screen::Height() - Height()) / 2);
    Show(true);
    if (!guard)
        return std::u16string();
    // Copied before Unload, whose UnloadEvent can empty the typed text.
    const std::u16string result = model_.Result();
    if (Loaded())
        Unload();
    return result;
}

void 密码输入框::Timer1_Timer() {
    timer1_.SetEnabled(false);
    text2_->SetFocus();
    // The zeros for place and size are ignored because of the two flags; only the stacking order
    // changes.
    user::SetWindowPos(hWnd(), user::HWND_TOPMOST, 0, 0, 0, 0, user::SWP_NOMOVE | user::SWP_NOSIZE);
}

void 密码输入框::Timer2_Timer() {
    model_.Timer2Tick(*this);
}

// A success unloads the form before Confirm returns, so nothing follows the call here.
void 密码输入框::Command1_Click() {
    model_.Confirm(text2_->Text(), text3_->Text(), *this);
}

void 密码输入框::Command2_Click() {
    Unload();
}

// ---- the slot acceptors ----

void 密码输入框::密码校对0() {
    // Each numbered acceptor hands its fixed number to the model. If Begin put the caller's digest
    // in slot 7, only 密码校对7 ends in a success. In set mode no slot is marked and none of them has
    // an effect. Confirm calls the model's version directly.
    model_.密码校对(0, *this);
}
void 密码输入框::密码校对1() {
    model_.密码校对(1, *this);
}
void 密码输入框::密码校对2() {
    model_.密码校对(2, *this);
}
void 密码输入框::密码校对3() {
    model_.密码校对(3, *this);
}
void 密码输入框::密码校对4() {
    model_.密码校对(4, *this);
}
void 密码输入框::密码校对5() {
    model_.密码校对(5, *this);
}
void 密码输入框::密码校对6() {
    model_.密码校对(6, *this);
}
void 密码输入框::密码校对7() {
    model_.密码校对(7, *this);
}
void 密码输入框::密码校对8() {
    model_.密码校对(8, *this);
}
void 密码输入框::密码校对9() {
    model_.密码校对(9, *this);
}
void 密码输入框::密码校对10() {
    model_.密码校对(10, *this);
}
void 密码输入框::密码校对11() {
    model_.密码校对(11, *this);
}
void 密码输入框::密码校对12() {
    model_.密码校对(12, *this);
}
void 密码输入框::密码校对13() {
    model_.密码校对(13, *this);
}
void 密码输入框::密码校对14() {
    model_.密码校对(14, *this);
}
void 密码输入框::密码校对15() {
    model_.密码校对(15, *this);
}
void 密码输入框::密码校对16() {
    model_.密码校对(16, *this);
}
void 密码输入框::密码校对17() {
    model_.密码校对(17, *this);
}
void 密码输入框::密码校对18() {
    model_.密码校对(18, *this);
}
void 密码输入框::密码校对19() {
    model_.密码校对(19, *this);
}
// Counts as a full wrong try, with the same message or lock as a failed search in Confirm.
void 密码输入框::密码校对() {
    model_.密码校对(*this);
}

// ---- what the rules ask of the window ----

void 密码输入框::ShowMessage(std::u16string_view text, std::u16string_view title, std::uint32_t flags) {
    user::MessageBoxW(hWnd(), text, title, flags);
}

void 密码输入框::BeginLock() {
    SetEnabled(false);
    进度条1_->SetVisible(true);
    // The range is set anew at each lock; setting 最大值 also starts the bar's dot timer.
    进度条1_->最小值(1);
    进度条1_->最大值(kLockTicks);
    timer2_.SetEnabled(true);
}

// The bar skips moves smaller than a fiftieth of its range, here 1799 / 50 = 35.98, so it is
// redrawn about every 36 ticks, or 3.6 seconds. Drawing pumps messages, so other handlers can run
// inside this call.
void 密码输入框::ShowLockProgress(int ticks) {
    进度条1_->值(ticks);
}

void 密码输入框::EndLock() {
    进度条1_->SetVisible(false);
    timer2_.SetEnabled(false);
    SetEnabled(true);
}

void 密码输入框::Finish() {
    // Must come before Unload, since UnloadEvent reads this state to tell a success from a cancel.
    command2_->Enabled(false);
    Unload();
}

} // namespace password
