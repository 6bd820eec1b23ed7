// The panel's settings page (the check boxes, the key-sound list, the three sliders, the font
// button and 保存) and the panel's one-shot set-up.
#include "dialogs/form3.h"

#include "dialogs/panel_settings.h"
#include "dialogs/panel_tables.h"
#include "dialogs/program_info.h"
#include "dialogs/units_table.h"
#include "platform/user/message_box.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"
#include "services/simulated_input.h"

#include <QPointer>

namespace dialogs {

namespace forms = platform::forms;

namespace {

// The places of the page's controls (left, top, width, height), in the page's pixels.
constexpr double kLabel2[4] = {6, 6, 193, 14};
constexpr double kHScroll1[4] = {6, 22, 193, 16};
constexpr double kCommand3[4] = {104, 96, 80, 21};
constexpr double kKeySoundLabel[4] = {4, 124, 32, 14};
constexpr double kCombo1[4] = {36, 120, 96, 20};
constexpr double kLabel3[4] = {6, 150, 80, 14};
constexpr double kHScroll2[4] = {86, 148, 113, 16};
constexpr double kLabel5[4] = {6, 172, 80, 14};
constexpr double kHScroll3[4] = {86, 170, 113, 16};
constexpr double kCommand5[4] = {70, 194, 65, 23};

// Where each check box stands: the left or right column of rows 44, 62, 80, 98 (and box 5 beside
// the key-sound list).
constexpr double kCheckLeft[kSettingsCheckBoxCount] = {6, 104, 6, 104, 6, 134, 6, 104};
// The four tables are read by check box index, not from top to bottom: box 4 stands at 98, below
// boxes 6 and 7 at 80. Box 5 starts at 134, two pixels right of the key-sound list, which ends at
// 36 + 96 = 132.
constexpr double kCheckTop[kSettingsCheckBoxCount] = {44, 44, 62, 62, 98, 122, 80, 80};
constexpr double kCheckWidth[kSettingsCheckBoxCount] = {92, 95, 92, 95, 92, 70, 92, 95};
constexpr double kCheckHeight = 17;

// Taking the array by reference fixes its length, so a table without exactly four values does not
// compile.
template <class C> void Place(C &control, const double (&r)[4]) {
    control.Move(r[0], r[1], r[2], r[3]);
}

forms::Label *NewLabel(QWidget *page, std::u16string_view name, std::u16string_view caption) {
    auto *label = new forms::Label(page);
    label->SetName(name);
    label->SetCaption(caption);
    label->SetBackStyle(forms::vbTransparent);
    return label;
}

} // namespace

// Builds the page with neutral values; the record's settings are filled in later by Timer1_Timer.
// The slider handlers are bound last, so the ranges and first values set here do not run them.
void Form3::CreateSettingsPage() {
    forms::Frame &page = frame1_(kSettingsPage);
    label2_ = NewLabel(&page, u"Label2", DecimalPlacesCaption(8));
    hScroll1_ = new forms::HScrollBar(&page);
    hScroll1_->SetName(u"HScroll1");
    hScroll1_->SetMin(0);
    hScroll1_->SetMax(kDecimalPlacesMax);
    hScroll1_->SetLargeChange(10);
    // Matches the 8 already used for the caption of Label2, because no Change handler is bound yet
    // to bring the two into step.
    hScroll1_->SetValue(8);
    for (int i = 0; i < kSettingsCheckBoxCount; ++i) {
        auto *box = new forms::CheckBox(&page);
        check1_.Add(i, box, u"Check1");
        box->SetCaption(kSettingsCheckBoxes[static_cast<std::size_t>(i)].Caption);
        box->Move(kCheckLeft[i], kCheckTop[i], kCheckWidth[i], kCheckHeight);
        // The index is captured by value, since the handler outlives the loop variable.
        box->Click = [this, i] { Check1_Click(i); };
        box->MouseMove = [this, i, box](std::int16_t &b, std::int16_t &, float &x, float &y) {
            HoverHint(*box, kSettingsCheckBoxes[static_cast<std::size_t>(i)].Hint,
                      HintKey(HintGroup::SettingsCheckBox, i), b, x, y);
        };
    }
    command3_ = new forms::CommandButton(&page);
    command3_->SetName(u"Command3");
    command3_->SetCaption(u"设置字体");
    Place(*NewLabel(&page, u"Label4", u"键音："), kKeySoundLabel);
    combo1_ = new forms::ComboBox(&page);
    combo1_->SetName(u"Combo1");
    label3_ = NewLabel(&page, u"Label3", u"编辑区透明:");
    hScroll2_ = new forms::HScrollBar(&page);
    hScroll2_->SetName(u"HScroll2");
    hScroll2_->SetMin(kEditorTransparencyMin);
    hScroll2_->SetMax(kEditorTransparencyMax);
    hScroll2_->SetLargeChange(10);
    label5_ = NewLabel(&page, u"Label5", u"整体透明:");
    hScroll3_ = new forms::HScrollBar(&page);
    hScroll3_->SetName(u"HScroll3");
    hScroll3_->SetMin(0);
    hScroll3_->SetMax(kWindowTransparencyMax);
    hScroll3_->SetLargeChange(10);
    command5_ = new forms::CommandButton(&page);
    command5_->SetName(u"Command5");
    command5_->SetCaption(u"保存");
    // Stays disabled until a tick, a key sound or the number of decimal places changes.
    command5_->SetEnabled(false);
    file1_ = new forms::FileListBox(&page);
    file1_->SetName(u"File1");
    file1_->SetPattern(kKeySoundPattern);
    // Never shown on the page: it serves to list the sound files that the set-up copies into the
    // key-sound list.
    file1_->SetVisible(false);
    Place(*label2_, kLabel2);
    Place(*hScroll1_, kHScroll1);
    Place(*command3_, kCommand3);
    Place(*combo1_, kCombo1);
    Place(*label3_, kLabel3);
    Place(*hScroll2_, kHScroll2);
    Place(*label5_, kLabel5);
    Place(*hScroll3_, kHScroll3);
    Place(*command5_, kCommand5);

    combo1_->Click = [this] { Combo1_Click(); };
    // Change and Scroll share one handler, so caption and effect also follow the thumb while it is
    // being dragged.
    hScroll1_->Change = hScroll1_->Scroll = [this] { HScroll1_Change(); };
    hScroll2_->Change = hScroll2_->Scroll = [this] { HScroll2_Change(); };
    hScroll3_->Change = hScroll3_->Scroll = [this] { HScroll3_Change(); };
    command3_->Click = [this] { Command3_Click(); };
    command5_->Click = [this] { Command5_Click(); };
}

// ---- the set-up --------------------------------------------------------------------------------

void Form3::Timer1_Timer() {
    // Stopped before anything else, so the set-up runs once. Another run would append the unit
    // lines and key sounds a second time.
    timer1_.SetEnabled(false);
    // Becomes null if the panel is destroyed while the set-up runs, which the check after the
    // key-sound selection relies on.
    QPointer<Form3> guard(this);
    settingUp_ = true;
    app::SettingsRecord &record = host_.Settings();
    // The units tables.
    for (std::u16string_view line : kUnitLines)
        list1_->AddItem(line);
    // A number of decimal places outside the slider's range is refused: the slider stays.
    hScroll1_->SetValue(record.DecimalPlaces);
    // The flags, in the set-up's order; each tick runs the pair rule.
    for (int index : kSetUpTickOrder)
        if (record.*kSettingsCheckBoxes[static_cast<std::size_t>(index)].Field)
            check1_(index).SetValue(forms::vbChecked);
    // The user functions.
    editor_.Load(record.CustomFunctions);
    // Has to follow the load, because it shows whatever the editor holds at that moment.
    ShowFunctionEditor();
    // The key sounds: 没声, then the files of the sound folder.
    const std::filesystem::path soundFolder = host_.SettingsFile().parent_path() / "声音";
    file1_->SetPath(runtime::FromUtf8(soundFolder.string()));
    combo1_->AddItem(kSilentKeySoundEntry);
    // Mirrors the combo box row by row, so an index found in it is also the combo box's index.
    // With two sound files, 没声 is 0 and the files are 1 and 2.
    std::vector<std::u16string> entries{std::u16string(kSilentKeySoundEntry)};
    for (int i = 0; i < file1_->ListCount(); ++i) {
        entries.push_back(runtime::UpperCase(file1_->List(i)));
        combo1_->AddItem(entries.back());
    }
    // This selection can run Combo1_Click; settingUp_ is still true, so no sound is played when
    // the panel opens.
    combo1_->SetListIndex(KeySoundEntryIndex(entries, record.KeySound));
    // The lines below touch members, so they must not run on a destroyed panel.
    if (!guard)
        return;
    // Ticks, decimal places and the key sound enable 保存 through their handlers. Filling them from
    // the record is no user change, so the button is disabled again once they are all set.
    command5_->SetEnabled(false);
    settingUp_ = false;
    // The transparencies, brought into the sliders' ranges.
    record.EditorTransparency = SetUpEditorTransparency(record.EditorTransparency);
    hScroll2_->SetValue(record.EditorTransparency);
    // Written here as well, so the caption is right even if the slider already stood at this value
    // and raised no Change.
    label3_->SetCaption(EditorTransparencyCaption(hScroll2_->Value()));
    record.WindowTransparency = SetUpWindowTransparency(record.WindowTransparency);
    // The corrected value is stored in the record before the slider takes it, so both hold the
    // same number.
    hScroll3_->SetValue(record.WindowTransparency);
    label5_->SetCaption(WindowTransparencyCaption(hScroll3_->Value()));
}

// ---- the page's controls -----------------------------------------------------------------------

void Form3::Check1_Click(int index) {
    // A negative result means the box has no partner. Only ticking clears the partner; unticking
    // leaves it alone, so both may be off. If clearing runs this handler for the partner, its
    // value is no longer checked and the exchange ends there.
    const int other = PairedCheckBox(index);
    if (other >= 0 && check1_(index).Value() == forms::vbChecked)
        check1_(other).SetValue(forms::vbUnchecked);
    command5_->SetEnabled(true);
}

void Form3::Combo1_Click() {
    // During the set-up the selection comes from the record, not from the user, and stays silent.
    if (!settingUp_) {
        const std::filesystem::path sound = host_.SettingsFile().parent_path() / "声音";
        services::播放WAV::PlayWavAsync(runtime::FromUtf8(sound.string()) + u"/" + combo1_->Text());
    }
    command5_->SetEnabled(true);
}

// The number stays in the slider until Command5_Click collects it; the record is not touched here.
void Form3::HScroll1_Change() {
    label2_->SetCaption(DecimalPlacesCaption(hScroll1_->Value()));
    command5_->SetEnabled(true);
}

void Form3::HScroll2_Change() {
    // Unlike the decimal places, the transparency goes straight into the record, before the redraw
    // that reads it from there. The 保存 button is not enabled by this.
    host_.Settings().EditorTransparency = hScroll2_->Value();
    label3_->SetCaption(EditorTransparencyCaption(hScroll2_->Value()));
    host_.显示();
}

void Form3::HScroll3_Change() {
    const std::int32_t value = hScroll3_->Value();
    // Stored first, because the host applies the value it finds in the record.
    host_.Settings().WindowTransparency = value;
    label5_->SetCaption(WindowTransparencyCaption(value));
    host_.ApplyWindowTransparency();
}

void Form3::Command3_Click() {
    host_.ChooseEditorFont();
}

// Collects the page into one set of values, stores them in the record together with the editor's
// working functions, and then writes the file. The transparencies are not collected, as their
// sliders have already put them in the record.
void Form3::Command5_Click() {
    app::SettingsRecord &record = host_.Settings();
    SettingsPageValues page;
    for (int i = 0; i < kSettingsCheckBoxCount; ++i)
        page.Ticks[static_cast<std::size_t>(i)] = check1_(i).Value() == forms::vbChecked;
    page.KeySound = combo1_->Text();
    page.DecimalPlaces = hScroll1_->Value();
    StoreSettingsPage(record, page, editor_.Working());
    // A file that cannot be written is said so, as the main window does when it closes; the
    // record keeps the settings, and the main window writes them again when it closes.
    const std::filesystem::path file = host_.SettingsFile();
    if (!app::StoreSettingsFile(file, record))
        platform::user::MessageBoxW(hWnd(), u"无法保存设置文件：" + runtime::FromUtf8(file.string()),
                                    ApplicationTitle(),
                                    platform::user::MB_OK | platform::user::MB_ICONWARNING);
    // Reached after a failed write too, since the record has taken the settings either way.
    command5_->SetEnabled(false);
    // Both calls read the record, so they must come after StoreSettingsPage has updated it.
    host_.RebuildFunctionNames();
    host_.菜单设置();
}

} // namespace dialogs
