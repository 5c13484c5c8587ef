#include "platform/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace platform {

bool UseQtTexts(const QString& language) {
    // Owned by the application, so that it goes with it; one at a time.
    static QPointer<QTranslator> current;
    static QString currentLanguage = QStringLiteral("en");
    if (language == currentLanguage && (current != nullptr || language == u"en")) {
        return true;
    }
    QTranslator* previous = current;
    QTranslator* next = nullptr;
    if (language != u"en" && QCoreApplication::instance() != nullptr) {
        next = new QTranslator(QCoreApplication::instance());
        if (!next->load(QStringLiteral("qtbase_") + language,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
            !QCoreApplication::installTranslator(next)) {
            delete next;
            next = nullptr;
        }
    }
    // The new one is in before the old one goes: the texts go from one language to the next at once.
    delete previous;
    current = next;
    currentLanguage = next != nullptr ? language : QStringLiteral("en");
    return next != nullptr || language == u"en";
}

} // namespace platform
