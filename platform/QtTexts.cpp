#include "platform/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace platform {

void UseQtTexts(const QString& language) {
    // Owned by the application, so that it goes with it; one at a time.
    static QPointer<QTranslator> current;
    static QString currentLanguage;
    if (current != nullptr ? language == currentLanguage : language == u"en") {
        return;
    }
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
    delete current.data();
    current = next;
    currentLanguage = language;
}

} // namespace platform
