#pragma once

#include <QString>

namespace platform {

// The texts Qt draws itself (a line editor's context menu, a message box's details button, the names of
// keys) in the language of the ISO 639 code: Qt's own translations, as the system has them installed.
// English, Qt's own language, loads none. Windows already built get a LanguageChange, as on any switch
// of translator. Where the system has no translation for the language, the texts are English.
void UseQtTexts(const QString& language);

} // namespace platform
