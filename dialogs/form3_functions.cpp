// The panel's user-function page: the name list, the formula and description boxes and the
// buttons 新增, 更名 and 删除, showing the user-function editor's state and handing it their events.
#include "dialogs/form3.h"

#include "dialogs/panel_tables.h"

namespace dialogs {

namespace forms = platform::forms;

namespace {

// The two colours mark whether a box can be typed in: enabled boxes take the window colour,
// disabled ones blend into the button face.
constexpr std::uint32_t kWindowBackground = 0x80000005;
constexpr std::uint32_t kButtonFace = 0x8000000F;
constexpr std::u16string_view kFunctionPageHelp =
    u"用ABC...等26个作为26个参数。也可用标准函数参加公式计算。当只有数字时，这个就是常数了。";

// The label becomes a child of the page, so Qt deletes it together with the page and no caller has
// to keep the pointer.
forms::Label *PageLabel(QWidget *page, std::u16string_view caption, double left, double top, double width,
                        double height) {
    auto *label = new forms::Label(page);
    label->SetCaption(caption);
    label->SetBackStyle(forms::vbTransparent);
    label->SetWordWrap(true);
    label->Move(left, top, width, height);
    return label;
}

forms::CommandButton *EditorButton(QWidget *page, std::u16string_view name, std::u16string_view caption,
                                   double left) {
    auto *button = new forms::CommandButton(page);
    button->SetName(name);
    button->SetCaption(caption);
    button->Move(left, 150, 42, 19);
    return button;
}

} // namespace

// Needs the page frames to exist already, because it looks its own frame up in frame1_. It only
// builds the page; the contents arrive when ShowFunctionEditor runs.
void Form3::CreateFunctionPage() {
    forms::Frame &page = frame1_(kUserFunctionPage);
    PageLabel(&page, u"函数名：", 6, 2, 56, 14);
    list2_ = new forms::ListBox(&page);
    list2_->SetName(u"List2");
    list2_->Move(6, 16, 56, 150);
    PageLabel(&page, u"函数公式：", 68, 2, 131, 14);
    PageLabel(&page, kFunctionPageHelp, 68, 37, 131, 78);
    PageLabel(&page, u"函数说明：", 68, 115, 131, 14);
    // The text boxes are indexed from 1: box 1 is the formula at top 16, box 2 the description at
    // top 129. Both start disabled, until the editor reports that its boxes are enabled.
    for (int i : {1, 2}) {
        auto *box = new forms::TextBox(&page);
        text1_.Add(i, box, u"Text1");
        box->Move(68, i == 1 ? 16 : 129, 131, 20);
        box->SetEnabled(false);
        box->SetBackColor(kButtonFace);
        box->Change = [this, i] { Text1_Change(i); };
    }
    command6_ = EditorButton(&page, u"Command6", u"新增", 68);
    command7_ = EditorButton(&page, u"Command7", u"更名", 113);
    command8_ = EditorButton(&page, u"Command8", u"删除", 158);
    command7_->SetEnabled(false);

    list2_->Click = [this] { List2_Click(); };
    list2_->DblClick = [this] { List2_DblClick(); };
    // Each button changes the editor first and then redraws the page from it, so list, boxes and
    // buttons follow the editor's state.
    command6_->Click = [this] {
        editor_.Add();
        ShowFunctionEditor();
    };
    command7_->Click = [this] {
        editor_.Rename();
        ShowFunctionEditor();
    };
    command8_->Click = [this] {
        editor_.Delete();
        ShowFunctionEditor();
    };
}

// Copies the editor's whole state into the controls. While showingEditor_ is true, List2_Click and
// Text1_Change return at once, so filling the controls cannot be taken for user input and written
// back.
void Form3::ShowFunctionEditor() {
    showingEditor_ = true;
    const std::vector<std::u16string> &names = editor_.Names();
    // A changed count refills the list; an equal count rewrites only the entries that differ.
    // Renaming one of five functions touches one row, while adding a sixth rebuilds all six.
    if (list2_->ListCount() != static_cast<int>(names.size())) {
        list2_->Clear();
        for (const std::u16string &name : names)
            list2_->AddItem(name);
    } else {
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            if (list2_->List(i) != names[static_cast<std::size_t>(i)])
                list2_->SetList(i, names[static_cast<std::size_t>(i)]);
    }
    // The selection is set after the rows are settled, since refilling replaces them.
    list2_->SetListIndex(editor_.Selected());
    forms::TextBox &formula = text1_(1);
    forms::TextBox &description = text1_(2);
    formula.SetText(editor_.Formula());
    description.SetText(editor_.Description());
    for (forms::TextBox *box : {&formula, &description}) {
        box->SetEnabled(editor_.BoxesEnabled());
        box->SetBackColor(editor_.BoxesEnabled() ? kWindowBackground : kButtonFace);
    }
    command7_->SetEnabled(editor_.RenameEnabled());
    command8_->SetEnabled(editor_.DeleteEnabled());
    showingEditor_ = false;
}

void Form3::List2_Click() {
    if (showingEditor_)
        return;
    editor_.Select(list2_->ListIndex());
    ShowFunctionEditor();
}

void Form3::List2_DblClick() {
    // With no row selected there is no name to type.
    if (list2_->ListIndex() < 0)
        return;
    TypeCodes(list2_->Text());
}

// Keeps the editor in step with each edit, without a redraw, so the box being typed in is not
// rewritten.
void Form3::Text1_Change(int index) {
    if (showingEditor_)
        return;
    if (index == 1)
        editor_.SetFormula(text1_(1).Text());
    else
        editor_.SetDescription(text1_(2).Text());
}

} // namespace dialogs
