// Menu controls and the pop-up menu.
#include "platform/forms/controls.h"

#include <QAction>
#include <QMenu>
#include <QPoint>

#include <algorithm>

namespace platform::forms {

namespace {

QString Q(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// A menu without a parent menu. The form owns it as a QObject child, and its action is put into no
// QMenu here.
Menu::Menu(QWidget *form, std::u16string_view name, std::u16string_view caption)
    : QObject(form), form_(form) {
    setObjectName(Q(name));
    action_ = new QAction(this);
    action_->setObjectName(Q(name));
    connect(action_, &QAction::triggered, this, [this] { Chosen(); });
    SetCaption(caption);
}

Menu::Menu(Menu &parent, std::u16string_view name, std::u16string_view caption)
    : QObject(&parent), form_(parent.form_), parent_(&parent) {
    setObjectName(Q(name));
    action_ = new QAction(this);
    action_->setObjectName(Q(name));
    connect(action_, &QAction::triggered, this, [this] { Chosen(); });
    SetCaption(caption);
    // The parent gets its QMenu with its first item, so a menu without items stays a plain action
    // that can be chosen.
    parent.Submenu()->addAction(action_);
    parent.items_.push_back(this);
}

Menu::~Menu() {
    // The items go first, while this menu still stands.
    const std::vector<Menu *> items = items_;
    items_.clear();
    // Each item's destructor would take it out of its parent's items_. Working on a copy, with
    // parent_ cleared, keeps that from touching the list during the loop.
    for (Menu *item : items) {
        item->parent_ = nullptr;
        delete item;
    }
    if (parent_) {
        auto &siblings = parent_->items_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // The QMenu is a child of the form, not of this object, so it would otherwise stay until the
    // form goes.
    delete menu_.data();
}

std::u16string Menu::Name() const {
    return objectName().toStdU16String();
}

QMenu *Menu::Submenu() {
    if (!menu_) {
        menu_ = new QMenu(form_);
        menu_->setObjectName(objectName());
        menu_->setTitle(Q(caption_));
        if (parent_) {
            action_->setMenu(menu_);
            // An item with a submenu raises Click as the submenu is about to open, so the handler
            // can still check, enable or hide its items. A menu without a parent gets no such
            // connection.
            connect(menu_, &QMenu::aboutToShow, this, [this] {
                if (Click) {
                    auto handler = Click;
                    handler();
                }
            });
        }
    }
    return menu_;
}

void Menu::ShowText() {
    QString text = Q(caption_);
    // QMenu shows what follows the tab in its shortcut column. The text is display only; no key is
    // bound here.
    if (!shortcut_.empty())
        text += QLatin1Char('\t') + Q(shortcut_);
    // A separator is a line alone: a text on it would show as a section title.
    action_->setText(IsSeparator() ? QString() : text);
    action_->setSeparator(IsSeparator());
    if (menu_)
        menu_->setTitle(Q(caption_));
}

void Menu::SetCaption(std::u16string_view caption) {
    caption_ = std::u16string(caption);
    ShowText();
}

void Menu::SetShortcutText(std::u16string_view text) {
    shortcut_ = std::u16string(text);
    ShowText();
}

// The item becomes checkable even when turned off. checked_ holds the state that the program set,
// and Chosen restores the mark from it.
void Menu::SetChecked(bool on) {
    checked_ = on;
    action_->setCheckable(true);
    action_->setChecked(on);
}

void Menu::SetEnabled(bool on) {
    enabled_ = on;
    action_->setEnabled(on);
}

void Menu::SetVisible(bool on) {
    visible_ = on;
    action_->setVisible(on);
}

// Choosing by code: a disabled item does nothing, as when the user tries it.
void Menu::Choose() {
    if (enabled_)
        Chosen();
}

void Menu::Chosen() {
    // The toolkit flips a check mark when its item is chosen; here the Click handler decides.
    if (action_->isCheckable())
        action_->setChecked(checked_);
    if (Click) {
        auto handler = Click;
        handler();
    }
}

// With wait the call returns once the menu is closed, otherwise at once. Either way the choice
// reaches the program through the item's Click, so the result of exec is not used.
void PopupMenu(Menu &menu, std::optional<user::POINT> screenPoint, bool wait) {
    user::POINT at{};
    if (screenPoint)
        at = *screenPoint;
    else
        user::GetCursorPos(at);
    QMenu *popup = menu.Submenu();
    if (wait)
        popup->exec(QPoint(at.x, at.y));
    else
        popup->popup(QPoint(at.x, at.y));
}

} // namespace platform::forms
