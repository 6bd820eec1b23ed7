// The list box, the file list and the drop-down list, with the list members they share.
#include "platform/forms/controls.h"

#include "platform/kernel/kernel.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace platform::forms {

namespace {

QString Q(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// Sets a flag for a scope.
class Flag {
  public:
    // The old value is kept and put back, so nested scopes do not clear a flag that an outer scope
    // still needs.
    explicit Flag(bool &flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Flag() { flag_ = before_; }
    Flag(const Flag &) = delete;
    Flag &operator=(const Flag &) = delete;

  private:
    bool &flag_;
    bool before_;
};

} // namespace

// ---- ListControl -------------------------------------------------------------------------------

void ListControl::AddItem(std::u16string_view item, std::optional<int> index) {
    const int count = ItemCount();
    // An index equal to the count appends, as does no index. Any other index outside 0 to the
    // count is ignored without a report to the caller.
    const int at = index ? *index : count;
    if (at < 0 || at > count)
        return;
    // The widget may signal a selection change while its items move. With updating_ set,
    // SelectionMoved drops those signals, so no Click is raised and listIndex_ is corrected only
    // here.
    Flag updating(updating_);
    InsertItem(at, std::u16string(item));
    // The selection stays with its item: with item 2 selected, inserting at 1 makes it 3,
    // inserting at 3 leaves it 2. No selection (-1) stays -1, since a valid position is at least
    // 0.
    if (listIndex_ >= at)
        ++listIndex_;
    // The widget may have chosen an item of its own meanwhile; a combo box selects the first item
    // added to an empty list. This puts the display back in line with listIndex_.
    ShowSelection(listIndex_);
}

bool ListControl::RemoveItem(int index) {
    if (index < 0 || index >= ItemCount())
        return false;
    Flag updating(updating_);
    TakeItem(index);
    // Removing the selected item leaves nothing selected, and no Click is raised. Removing an
    // earlier one shifts the index down: with 3 selected, removing item 1 gives 2.
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    ShowSelection(listIndex_);
    return true;
}

void ListControl::Clear() {
    Flag updating(updating_);
    ClearItems();
    listIndex_ = -1;
    ShowSelection(-1);
}

int ListControl::ListCount() const {
    return ItemCount();
}

// An index out of range gives an empty text, which the caller cannot tell from an item that is
// itself empty.
std::u16string ListControl::List(int index) const {
    if (index < 0 || index >= ItemCount())
        return {};
    return ItemText(index);
}

bool ListControl::SetList(int index, std::u16string_view item) {
    if (index < 0 || index >= ItemCount())
        return false;
    Flag updating(updating_);
    SetItemText(index, std::u16string(item));
    return true;
}

// Accepts -1 to deselect. Choosing the index already selected succeeds without a Click; a real
// change raises Click just as a choice by the user does.
bool ListControl::SetListIndex(int index) {
    if (index < -1 || index >= ItemCount())
        return false;
    if (index == listIndex_)
        return true;
    // Set before the handler runs, so that a handler reading Text() gets the new item.
    listIndex_ = index;
    {
        // The flag covers the display alone. It must be down again before the handler runs, or
        // selections made by the user during a long-running handler would be ignored.
        Flag updating(updating_);
        ShowSelection(index);
    }
    if (Click) {
        // The handler may assign Click while it runs; the copy keeps the running function alive.
        auto handler = Click;
        handler();
    }
    return true;
}

std::u16string ListControl::Text() const {
    return listIndex_ >= 0 ? ItemText(listIndex_) : std::u16string();
}

// Where the widgets' own selection signals arrive. Changes made by this class come with updating_
// set and stop here, so SetListIndex does not raise Click twice.
void ListControl::SelectionMoved(int index) {
    if (updating_ || index == listIndex_)
        return;
    listIndex_ = index;
    if (Click) {
        auto handler = Click;
        handler();
    }
}

// ---- ListBox -----------------------------------------------------------------------------------

ListBox::ListBox(QWidget *container) : QListWidget(container), Control(this) {
    SetDefaultColours(0x80000008 /* window text */, 0x80000005 /* window */);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // In a Qt item view the mouse events go to the viewport, not to the list widget itself.
    WatchPart(viewport(), kMouse);
    // No Click is handed over here: in a list it comes from a selection change, through
    // SelectionMoved.
    RaiseClickOnRelease(nullptr, &DblClick);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = selectedItems();
        SelectionMoved(selected.isEmpty() ? -1 : row(selected.front()));
    });
}

ListBox::~ListBox() {
    blockSignals(true); // the selection that goes with the items is no user's choice
}

int ListBox::ItemCount() const {
    return count();
}
std::u16string ListBox::ItemText(int index) const {
    return item(index)->text().toStdU16String();
}
void ListBox::InsertItem(int index, const std::u16string &text) {
    insertItem(index, Q(text));
}
void ListBox::TakeItem(int index) {
    // takeItem only detaches the item and passes its ownership to the caller, so it must be
    // deleted here.
    delete takeItem(index);
}
void ListBox::SetItemText(int index, const std::u16string &text) {
    item(index)->setText(Q(text));
}
void ListBox::ClearItems() {
    clear();
}
void ListBox::ShowSelection(int index) {
    // Qt keeps the current row apart from the selected ones; clearing the selection is enough,
    // since the signal handler above looks only at selected items.
    if (index < 0) {
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

// ---- FileListBox -------------------------------------------------------------------------------

FileListBox::FileListBox(QWidget *container) : ListBox(container) {}

void FileListBox::SetPath(std::u16string_view path) {
    path_ = std::u16string(path);
    Refresh();
}

void FileListBox::SetPattern(std::u16string_view pattern) {
    pattern_ = std::u16string(pattern);
    Refresh();
}

// Rebuilds the list from the folder. The selection is lost without a Click, even if the same file
// is still there, and an empty path leaves the list empty.
void FileListBox::Refresh() {
    Clear();
    if (path_.empty())
        return;
    const QDir folder(QString::fromStdString(kernel::LocalPathNoCase(path_)));
    std::vector<QRegularExpression> patterns;
    // "*.txt; *.doc" gives two patterns, the blanks around each trimmed. An empty pattern text
    // gives none, so no file is listed.
    for (const QString &one : Q(pattern_).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString p = one.trimmed();
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*"); // every name, with or without a dot
        // The expression is anchored to the whole name: "*.txt" does not take "a.txt.bak".
        patterns.emplace_back(QRegularExpression::wildcardToRegularExpression(p),
                              QRegularExpression::CaseInsensitiveOption);
    }
    QStringList names;
    for (const QString &name : folder.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        if (std::any_of(patterns.begin(), patterns.end(),
                        [&](const QRegularExpression &re) { return re.match(name).hasMatch(); }))
            names << name;
    }
    // Names that differ only in case can stand side by side in one folder; the second,
    // case-sensitive comparison gives them a fixed order.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString &name : names)
        AddItem(name.toStdU16String());
}

// ---- ComboBox ----------------------------------------------------------------------------------

ComboBox::ComboBox(QWidget *container) : QComboBox(container), Control(this) {
    SetDefaultColours(0x80000008 /* window text */, 0x80000005 /* window */);
    setEditable(false);
    // Qt sends this signal for changes by code as well as by the user; updating_ tells them apart.
    // Its -1 for no item matches listIndex_.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { SelectionMoved(index); });
}

ComboBox::~ComboBox() {
    blockSignals(true);
}

int ComboBox::ItemCount() const {
    return count();
}
std::u16string ComboBox::ItemText(int index) const {
    return itemText(index).toStdU16String();
}
void ComboBox::InsertItem(int index, const std::u16string &text) {
    insertItem(index, Q(text));
}
void ComboBox::TakeItem(int index) {
    removeItem(index);
}
void ComboBox::SetItemText(int index, const std::u16string &text) {
    setItemText(index, Q(text));
}
void ComboBox::ClearItems() {
    clear();
}
void ComboBox::ShowSelection(int index) {
    setCurrentIndex(index);
}

} // namespace platform::forms
