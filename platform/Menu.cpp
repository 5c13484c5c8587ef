/*
 * Builds menus as a tree of MenuItem objects: an item or separator owns one QAction, while a menu
 * owns none and instead remembers each QMenu built from it, so text and enabled changes reach all
 * of them. A choice travels upward as the chosen signal carrying the item's Name, relayed by each
 * parent and finally by MenuBar. MenuBar::populate rebuilds a QMenuBar from its top-level menus,
 * making fresh QMenus on each call.
 */
#include "platform/Menu.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace platform {

MenuItem::MenuItem(Kind kind, QObject* parent) : QObject(parent), kind_(kind) {
    SetKind(kind);
}

MenuItem::~MenuItem() {
    // The item deletes the QMenus it built; QPointer yields null for those already destroyed.
    for (const QPointer<QMenu>& menu : menus_) {
        delete menu.data();
    }
}

void MenuItem::SetKind(Kind kind) {
    kind_ = kind;
    if (kind_ == Kind::Menu) {
        // Turning into a menu drops the action, so action() is null and neither Append nor
        // createMenu adds an entry for it.
        delete action_;
        action_ = nullptr;
        return;
    }
    if (action_ == nullptr) {
        action_ = new QAction(this);
        // Name is read when the action fires, so a later rename is reported.
        connect(action_, &QAction::triggered, this, [this] { emit chosen(Name); });
    }
    action_->setSeparator(kind_ == Kind::Separator);
    // Qt would move About, Preferences and Quit into an application menu on some desktops; here they
    // stay where the menu puts them.
    action_->setMenuRole(QAction::NoRole);
}

void MenuItem::SetText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    // A separator's action is never given text.
    if (action_ != nullptr && kind_ != Kind::Separator) {
        action_->setText(text_);
    }
    setTextOfMenus();
}

void MenuItem::setTextOfMenus() {
    for (const QPointer<QMenu>& menu : menus_) {
        if (menu) {
            menu->setTitle(text_);
        }
    }
}

void MenuItem::SetKeyboardShortcut(const QString& shortcut) {
    if (action_ == nullptr) {
        return;
    }
    QString keys = shortcut;
    // Shortcuts written with Cmd+ are read as Ctrl+, so "Cmd+S" becomes "Ctrl+S"; WindowShortcut
    // lets it fire only in the window that holds the action.
    keys.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"), Qt::CaseInsensitive);
    action_->setShortcut(QKeySequence::fromString(keys, QKeySequence::PortableText));
    action_->setShortcutContext(Qt::WindowShortcut);
}

void MenuItem::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (action_ != nullptr) {
        action_->setEnabled(enabled);
    }
    for (const QPointer<QMenu>& menu : menus_) {
        if (menu) {
            menu->setEnabled(enabled);
        }
    }
}

void MenuItem::Append(MenuItem* child) {
    // The item takes the child as its Qt child and relays its choices; menus already built get the
    // child appended at their end.
    child->setParent(this);
    children_.push_back(child);
    connect(child, &MenuItem::chosen, this, &MenuItem::chosen);
    for (const QPointer<QMenu>& menu : menus_) {
        if (!menu) {
            continue;
        }
        if (child->kind() == Kind::Separator) {
            menu->addSeparator();
        } else if (child->action() != nullptr) {
            menu->addAction(child->action());
        }
    }
}

MenuItem* MenuItem::Child(const QString& name) const {
    for (MenuItem* child : children_) {
        if (child->Name == name) {
            return child;
        }
    }
    return nullptr;
}

QMenu* MenuItem::createMenu(QWidget* parent) {
    auto* menu = new QMenu(text_, parent);
    for (MenuItem* child : children_) {
        if (child->kind() == Kind::Separator) {
            menu->addSeparator();
        } else if (child->action() != nullptr) {
            menu->addAction(child->action());
        }
    }
    menu->setEnabled(enabled_);
    // Pointers to menus destroyed since are dropped before the new one is remembered.
    menus_.removeIf([](const QPointer<QMenu>& m) { return m.isNull(); });
    menus_.append(menu);
    return menu;
}

MenuBar::MenuBar(QObject* parent) : QObject(parent) {}

void MenuBar::Append(MenuItem* menu) {
    menu->setParent(this);
    menus_.push_back(menu);
    connect(menu, &MenuItem::chosen, this, &MenuBar::chosen);
}

MenuItem* MenuBar::Child(const QString& name) const {
    for (MenuItem* menu : menus_) {
        if (menu->Name == name) {
            return menu;
        }
    }
    return nullptr;
}

MenuItem* MenuBar::FindItem(const QString& name) const {
    for (MenuItem* menu : menus_) {
        if (menu->Name == name) {
            return menu;
        }
        // The search reaches two levels only: the top-level menus and their direct children.
        if (MenuItem* item = menu->Child(name)) {
            return item;
        }
    }
    return nullptr;
}

// Only direct children of top-level menus are collected, without separators and nested menus.
std::vector<MenuItem*> MenuBar::leafItems() const {
    std::vector<MenuItem*> items;
    for (MenuItem* menu : menus_) {
        for (MenuItem* child : menu->children()) {
            if (child->kind() != MenuItem::Kind::Separator && child->kind() != MenuItem::Kind::Menu) {
                items.push_back(child);
            }
        }
    }
    return items;
}

void MenuBar::populate(QMenuBar* bar) {
    // clear removes the actions but leaves the old QMenu objects parented to the bar.
    bar->clear();
    // Menus of an earlier populate would linger as hidden children.
    for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        delete old;
    }
    for (MenuItem* menu : menus_) {
        bar->addMenu(menu->createMenu(bar));
    }
}

} // namespace platform
