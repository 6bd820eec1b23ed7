/*
 * Collects function arguments one per line and turns them into a bracketed, comma-separated text.
 * AskArguments sets the two tags and shows the window modally; Form_Load places it and starts the
 * timer, whose single tick fills the text box and the captions. Each edit then recounts the lines,
 * and a confirmation by button or key stores the joined text in picture1Tag_ before unloading,
 * which AskArguments reads and returns. The free functions hold the text rules and need no window.
 */
#include "dialogs/form2.h"

#include "dialogs/secondary_frame.h"

#include "frame/skin_frame.h"
#include "platform/forms/app.h"
#include "platform/forms/key_codes.h"
#include "platform/forms/property_bag.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "runtime/vb_runtime.h"
#include "services/window_ops.h"

#include <QPointer>

#include <cmath>

namespace dialogs {

namespace forms = platform::forms;
namespace gdi = platform::gdi;
namespace user = platform::user;

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

// Size of the window in twips, and the places of its controls in pixels.
constexpr double kWidthTwips = 2925;
constexpr double kHeightTwips = 4215;
constexpr int kLabel1[4] = {8, 31, 181, 16};
constexpr int kLabel2[4] = {8, 51, 181, 16};
constexpr int kText1[4] = {8, 71, 179, 160};
constexpr int kCommand1[4] = {16, 241, 75, 25};
constexpr int kCommand2[4] = {104, 241, 75, 25};

void Place(forms::Control &c, const int (&r)[4]) {
    c.Move(r[0], r[1], r[2], r[3]);
}

// The title and count lines: transparent over the frame's background, black with a white
// outline, so that they read on a dark background as on a light one.
void StyleLine(forms::Label &label) {
    label.SetBackStyle(forms::vbTransparent);
    label.SetForeColor(0x000000);
    label.SetOutlineColor(0xFFFFFF);
}

// The pieces of a text split at CR LF, the piece after the last CR LF included.
std::vector<std::u16string_view> SplitCrLf(std::u16string_view text) {
    // The pieces are views into text, so the caller's text must outlive them. An empty text gives
    // one empty piece, and "3" CR LF gives "3" and an empty piece.
    std::vector<std::u16string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(kCrLf, start);
        if (at == std::u16string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + kCrLf.size();
    }
}

} // namespace

// ---- text rules ----------------------------------------------------------------------------

std::u16string ParameterTitle(std::u16string_view form2Tag) {
    // substr(0, 3) accepts a shorter tag, but substr(4) would throw on one under 4 characters,
    // hence the length test. The length also picks the wording: "SIN,1" has 5 characters and asks
    // for exactly 1, while "PJS,10000" has 9 and asks for 2 to 10000.
    const std::u16string_view name = form2Tag.substr(0, 3);
    const std::u16string_view count = form2Tag.size() > 4 ? form2Tag.substr(4) : std::u16string_view();
    std::u16string title = u"“";
    title += name;
    title += form2Tag.size() > 5 ? u"”需要 2 至 " : u"”需要 ";
    title += count;
    title += u" 个参数";
    return title;
}

std::u16string ArgumentLinesFromTag(std::u16string_view picture1Tag) {
    std::u16string lines;
    for (char16_t c : picture1Tag) {
        // "(3,4)" becomes "3", CR LF, "4": brackets go wherever they stand, and ConfirmedTag puts
        // one pair back around the whole.
        if (c == u'(' || c == u')')
            continue;
        if (c == u',')
            lines += kCrLf;
        else
            lines += c;
    }
    return lines;
}

int CountArguments(std::u16string_view text) {
    int count = 0;
    for (std::u16string_view piece : SplitCrLf(text))
        if (!piece.empty())
            ++count;
    return count;
}

std::u16string CountCaption(int count) {
    return u"现有 " + runtime::DoubleToText(count) + u" 个参数";
}

std::u16string ConfirmedTag(std::u16string_view text) {
    std::u16string joined;
    bool first = true;
    for (std::u16string_view piece : SplitCrLf(text)) {
        if (piece.empty())
            continue;
        // A comma goes only before the second and later kept pieces, so blank lines leave no empty
        // argument; a text without any argument gives "()".
        if (!first)
            joined += u',';
        joined += piece;
        first = false;
    }
    return u"(" + joined + u")";
}

bool EnterConfirms(std::u16string_view text, std::size_t caret) {
    // The length test comes first because size() - 2 would wrap round on a shorter text. "12" CR
    // LF with the caret at 4 confirms; "3" CR LF has only 3 characters, so Enter adds another line
    // break and the next one confirms.
    return text.size() >= 4 && text.substr(text.size() - 2) == kCrLf && caret == text.size();
}

// ---- Form2 ---------------------------------------------------------------------------------

Form2::Form2(forms::Form *owner) : forms::Form(owner), timer1_(this) {
    SetName(u"Form2");
    SetHasCaption(false);
    SetCaption(u"参数输入");
    SetIcon(frame::WindowIconPicture(true));

    label1_ = new forms::Label(this);
    label1_->SetName(u"Label1");
    label2_ = new forms::Label(this);
    label2_->SetName(u"Label2");
    label2_->SetCaption(CountCaption(0));
    StyleLine(*label1_);
    StyleLine(*label2_);
    text1_ = new forms::TextBox(this);
    text1_->SetName(u"Text1");
    text1_->SetMultiLine(true);
    text1_->SetScrollBars(forms::vbBoth);
    text1_->SetFontSize(14.25);
    text1_->SetFontBold(true);
    command1_ = new forms::CommandButton(this);
    command1_->SetName(u"Command1");
    command1_->SetCaption(u"确定");
    command1_->SetToolTipText(u"Ctrl + 回车 或 回车2次");
    command2_ = new forms::CommandButton(this);
    command2_->SetName(u"Command2");
    command2_->SetCaption(u"取消");
    Place(*label1_, kLabel1);
    Place(*label2_, kLabel2);
    Place(*text1_, kText1);
    Place(*command1_, kCommand1);
    Place(*command2_, kCommand2);

    // The frame reads its design settings before the window's own Load runs.
    窗口1_ = new frame::窗口(this);
    窗口1_->ReadProperties(SecondaryFrameSettings());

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

    timer1_.SetEnabled(false);
    timer1_.SetInterval(100);
    timer1_.OnTimer = [this] { Timer1_Timer(); };
    text1_->Change = [this] { Text1_Change(); };
    text1_->KeyDown = [this](std::int16_t &k, std::int16_t &s) { Text1_KeyDown(k, s); };
    command1_->Click = [this] { Command1_Click(); };
    command2_->Click = [this] { Command2_Click(); };
}

Form2::~Form2() {
    timer1_.SetEnabled(false);
    if (Icon().handle)
        gdi::DeleteObject(Icon().handle);
}

std::u16string Form2::Text1Text() const {
    return text1_->Text();
}

void Form2::SetText1Text(std::u16string_view text) {
    text1_->SetText(text);
}

void Form2::Form_Load() {
    const double tx = forms::Screen::TwipsPerPixelX();
    const double ty = forms::Screen::TwipsPerPixelY();
    // Centred on the owner (on the screen without one).
    double left = (forms::Screen::Width() - kWidthTwips) / 2;
    double top = (forms::Screen::Height() - kHeightTwips) / 2;
    // An owner at top 1000 and 8215 high gives 1000 + (8215 - 4215) / 2 = 3000.
    if (auto *owner = qobject_cast<forms::Form *>(parentWidget())) {
        left = owner->Left() + (owner->Width() - kWidthTwips) / 2;
        top = owner->Top() + (owner->Height() - kHeightTwips) / 2;
    }
    // Snaps to whole pixels: at 15 twips per pixel, 1007 becomes 67 pixels, or 1005 twips.
    left = std::nearbyint(left / tx) * tx;
    top = std::nearbyint(top / ty) * ty;
    Move(left, top, kWidthTwips, kHeightTwips);
    services::窗口操作::SetWindowTopmost(hWnd(), true);
    timer1_.SetEnabled(true);
}

void Form2::Timer1_Timer() {
    // Stopped first, because a second tick would overwrite what the user has typed by then.
    timer1_.SetEnabled(false);
    SetText1Text(ArgumentLinesFromTag(picture1Tag_));
    // With the caret at the very end, typing goes on after the last argument and EnterConfirms can
    // be met.
    text1_->SetSelStart(static_cast<int>(text1_->Text().size()));
    user::SetForegroundWindow(hWnd());
    text1_->SetFocus();
    label1_->SetCaption(ParameterTitle(Tag()));
    Text1_Change();
}

void Form2::Text1_Change() {
    label2_->SetCaption(CountCaption(CountArguments(Text1Text())));
}

void Form2::Text1_KeyDown(std::int16_t &keyCode, std::int16_t &shift) {
    if (keyCode != forms::vbKeyReturn)
        return;
    // Only Ctrl by itself matches; with Shift or Alt added the key falls to the next test and is
    // left to the text box.
    if (shift == forms::vbCtrlMask) {
        keyCode = 0;
        Command1_Click();
        return;
    }
    if (shift != 0)
        return;
    // The caret (the selection's start) in the CR LF text.
    if (EnterConfirms(Text1Text(), static_cast<std::size_t>(text1_->SelStart()))) {
        keyCode = 0;
        Command1_Click();
    }
}

void Form2::Command1_Click() {
    // Must come before Unload, since AskArguments reads the tag as soon as the window has closed.
    picture1Tag_ = ConfirmedTag(Text1Text());
    Unload();
}

void Form2::Command2_Click() {
    Unload();
}

std::u16string AskArguments(forms::Form *owner, std::u16string_view form2Tag,
                            std::u16string_view picture1Tag) {
    // Made anew for each use; the owner holds it as its child while it is open.
    QPointer<Form2> window = new Form2(owner);
    // Both tags must be set before Show, as the timer reads them while the modal window is open.
    window->SetTag(form2Tag);
    window->SetPicture1Tag(picture1Tag);
    window->Show(true, owner);
    if (!window)
        return std::u16string(picture1Tag); // the owner went away meanwhile
    // Unloading has not deleted the window, so the tag is still there; it is copied out before
    // delete frees it.
    std::u16string result = window->Picture1Tag();
    delete window.data();
    return result;
}

} // namespace dialogs
