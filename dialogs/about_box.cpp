/*
 * Builds the about box in code and keeps one open box per owner. The constructor makes the
 * controls, gives them placeholder captions, places them in twips and connects the handlers.
 * Form_Load then runs when the form loads, paints the background and puts in the real title and
 * version. ShowAbout is the way in: it looks for an open box among the owner's children before it
 * makes a new one.
 */
#include "dialogs/about_box.h"

#include "dialogs/window_placement.h"
#include "dialogs/program_info.h"
#include "dialogs/system_info.h"
#include "platform/shell/shell.h"
#include "platform/user/user.h"

namespace dialogs {

namespace forms = platform::forms;
namespace gdi = platform::gdi;
namespace user = platform::user;

namespace {

// The client area, and the places of the controls (left, top, width, height), in twips.
constexpr double kClientWidth = 5745;
// The lowest row of buttons ends at 2610 + 315 = 2925, which leaves 90 twips below it; a control
// moved further down needs a larger height here.
constexpr double kClientHeight = 3015;
constexpr double kLblTitle[4] = {60, 60, 4575, 390};
constexpr double kLblVersion[4] = {90, 480, 4455, 225};
constexpr double kText1[4] = {120, 1560, 3435, 585};
constexpr double kLabel1[4] = {2190, 2310, 1545, 255};
constexpr double kCmdOK[4] = {150, 2610, 915, 315};
constexpr double kCmdSysInfo[4] = {1530, 2610, 1335, 315};
constexpr double kCommand3[4] = {3360, 2610, 735, 315};
constexpr double kCommand2[4] = {4530, 2610, 915, 315};

template <class C> void Place(C &control, const double (&r)[4]) {
    control.Move(r[0], r[1], r[2], r[3]);
}

forms::CommandButton *Button(forms::Form *form, std::u16string_view name, std::u16string_view caption) {
    auto *button = new forms::CommandButton(form);
    button->SetName(name);
    button->SetCaption(caption);
    return button;
}

} // namespace

frmAbout::frmAbout(forms::Form *owner) : forms::Form(owner) {
    SetName(u"frmAbout");
    SetCaption(u"关于");
    SetBorderStyle(forms::vbFormFixedDialog);
    SetScaleMode(forms::vbTwips);
    // The form deletes itself on unloading, so a box has to be made with new, as ShowAbout does,
    // and no pointer to it may be used after Unload.
    SetDeleteOnUnload(true);
    gdi::LoadPictureFile(":/dialogs/about_background.png", picture_);

    lblTitle_ = new forms::Label(this);
    lblTitle_->SetName(u"lblTitle");
    lblTitle_->SetCaption(u"应用程序标题");
    lblTitle_->SetFontSize(15);
    lblTitle_->SetFontBold(true);
    lblVersion_ = new forms::Label(this);
    lblVersion_->SetName(u"lblVersion");
    lblVersion_->SetCaption(u"版本");
    label1_ = new forms::Label(this);
    label1_->SetName(u"Label1");
    label1_->SetCaption(u"Vexilo软件工作室");
    // Transparent labels let the picture that Form_Load paints show behind their text.
    for (forms::Label *label : {lblTitle_, lblVersion_, label1_})
        label->SetBackStyle(forms::vbTransparent);
    text1_ = new forms::TextBox(this);
    text1_->SetName(u"Text1");
    text1_->SetMultiLine(true);
    text1_->SetLocked(true);
    text1_->SetText(ContactText());
    cmdOK_ = Button(this, u"cmdOK", u"确定");
    cmdSysInfo_ = Button(this, u"cmdSysInfo", u"系统信息(&S)");
    command3_ = Button(this, u"Command3", u"主页");
    command2_ = Button(this, u"Command2", u"电邮联系");
    Place(*lblTitle_, kLblTitle);
    Place(*lblVersion_, kLblVersion);
    Place(*text1_, kText1);
    Place(*label1_, kLabel1);
    Place(*cmdOK_, kCmdOK);
    Place(*cmdSysInfo_, kCmdSysInfo);
    Place(*command3_, kCommand3);
    Place(*command2_, kCommand2);
    // The client area, before the window has a frame of its own.
    Move(Left(), Top(), kClientWidth, kClientHeight);

    // Connected last, because Form_Load writes to labels that must exist by then.
    Load = [this] { Form_Load(); };
    cmdOK_->Click = [this] { cmdOK_Click(); };
    cmdSysInfo_->Click = [this] { cmdSysInfo_Click(); };
    command2_->Click = [this] { Command2_Click(); };
    command3_->Click = [this] { Command3_Click(); };
}

frmAbout::~frmAbout() {
    // The handle stays null when no picture was loaded; Form_Load makes the same test before it
    // paints.
    if (picture_.handle)
        gdi::DeleteObject(picture_.handle);
}

void frmAbout::Form_Load() {
    CentreOnOwner(*this);
    if (picture_.handle)
        PaintPicture(picture_, 0, 0);
    // Topmost without taking the focus.
    user::SetWindowPos(hWnd(), user::HWND_TOPMOST, 0, 0, 0, 0,
                       user::SWP_NOSIZE | user::SWP_NOMOVE | user::SWP_NOACTIVATE);
    SetCaption(u"关于 " + ApplicationTitle());
    lblVersion_->SetCaption(VersionText());
    lblTitle_->SetCaption(ApplicationTitle());
}

void frmAbout::StartSysInfo() {
    dialogs::StartSysInfo(hWnd(), ApplicationTitle());
}

bool frmAbout::GetKeyValue(platform::registry::HKEY KeyRoot, std::u16string_view KeyName,
                           std::u16string_view SubKeyRef, std::u16string &KeyVal) {
    // The namespace must be written out: the member has the same name and parameters, so an
    // unqualified call would call itself without end.
    return dialogs::GetKeyValue(KeyRoot, KeyName, SubKeyRef, KeyVal);
}

void frmAbout::cmdOK_Click() {
    // This also ends the object's life, so nothing that uses a member may follow it.
    Unload();
}

void frmAbout::cmdSysInfo_Click() {
    StartSysInfo();
}

void frmAbout::Command2_Click() {
    platform::shell::OpenUrl(MailLink()); // a missing mail program gives no message
}

void frmAbout::Command3_Click() {
    platform::shell::OpenUrl(HomePage());
}

// The returned reference is good only until the box unloads.
frmAbout &ShowAbout(forms::Form &owner) {
    frmAbout *box = nullptr;
    // A child that is not loaded is passed over, so a box that has already been closed is not
    // shown again.
    for (QObject *child : owner.children())
        if (auto *open = dynamic_cast<frmAbout *>(child); open && open->Loaded())
            box = open;
    if (!box)
        box = new frmAbout(&owner);
    box->Show(false, &owner); // above its owner, with the focus
    return *box;
}

} // namespace dialogs
