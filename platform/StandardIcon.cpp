/*
 * Caches one icon per theme name and fallback in a hash owned by an object parented to the
 * application, so repeated calls share one QIcon. When there is no application, each call builds a
 * fresh icon and keeps nothing.
 */
#include "platform/StandardIcon.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace platform {

namespace {

// A child of the application object, so that no icon outlives the QApplication.
class IconStore : public QObject {
public:
    using QObject::QObject;
    QHash<QString, QIcon> icons;
};

IconStore* iconStore() {
    // QPointer turns null once the application deletes the store, so a new store is made only if
    // an application exists again.
    static QPointer<IconStore> store;
    if (store == nullptr && QCoreApplication::instance() != nullptr) {
        store = new IconStore(QCoreApplication::instance());
    }
    return store;
}

QIcon makeIcon(const QString& themeName, QStyle::StandardPixmap fallback, const QStyle* style) {
    QIcon icon = QIcon::fromTheme(themeName);
    if (icon.isNull() && style != nullptr) {
        icon = style->standardIcon(fallback);
    }
    return icon;
}

} // namespace

QIcon StandardIcon(const QString& themeName, QStyle::StandardPixmap fallback, const QStyle* style) {
    IconStore* store = iconStore();
    if (store == nullptr) {
        return makeIcon(themeName, fallback, style);
    }
    // For theme name "edit-copy" and fallback value 5, the key is "edit-copy/5".
    const QString key = themeName + QLatin1Char('/') + QString::number(static_cast<int>(fallback));
    auto found = store->icons.find(key);
    if (found == store->icons.end()) {
        found = store->icons.insert(key, makeIcon(themeName, fallback, style));
    }
    return found.value();
}

} // namespace platform
