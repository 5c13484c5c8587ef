#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QMenu;
class QMenuBar;

namespace platform {

// One entry of the menu model: a menu, an item or a separator. A leaf item owns one QAction that every
// window's menu bar shows, so text and enabled state set here appear in all windows at once.
class MenuItem : public QObject {
    Q_OBJECT
public:
    enum class Kind { Item, Menu, Separator, About, Preferences, Quit };

    explicit MenuItem(Kind kind = Kind::Item, QObject* parent = nullptr);
    ~MenuItem() override;

    Kind kind() const { return kind_; }
    void SetKind(Kind kind);

    QString Name;
    bool AutoEnable = true;

    QString Text() const { return text_; }
    void SetText(const QString& text);
    // "Cmd+T" maps to Ctrl+T; an empty text clears the shortcut.
    void SetKeyboardShortcut(const QString& shortcut);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Children of a menu.
    void Append(MenuItem* child);
    MenuItem* Child(const QString& name) const;
    const std::vector<MenuItem*>& children() const { return children_; }
    int Count() const { return static_cast<int>(children_.size()); }

    QAction* action() const { return action_; }

    // Builds a QMenu for one window's menu bar; kept in step with this item's text.
    QMenu* createMenu(QWidget* parent);

signals:
    void chosen(const QString& name);

private:
    void setTextOfMenus();

    Kind kind_;
    QString text_;
    bool enabled_ = true;
    QAction* action_ = nullptr;
    std::vector<MenuItem*> children_;
    QList<QPointer<QMenu>> menus_;
};

// The menu bar model: the menus in order, their items found by name.
class MenuBar : public QObject {
    Q_OBJECT
public:
    explicit MenuBar(QObject* parent = nullptr);

    void Append(MenuItem* menu);
    MenuItem* Child(const QString& name) const;
    // Searches menus and the items inside them.
    MenuItem* FindItem(const QString& name) const;
    const std::vector<MenuItem*>& menus() const { return menus_; }
    // Every item that carries out a command (no menus, no separators).
    std::vector<MenuItem*> leafItems() const;

    // Fills a window's QMenuBar with menus showing this model.
    void populate(QMenuBar* bar);

signals:
    void chosen(const QString& name);

private:
    std::vector<MenuItem*> menus_;
};

} // namespace platform
