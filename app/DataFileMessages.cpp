/*
 * Builds the data file's message windows and reason texts from two tables indexed by
 * InterfaceLanguageIndex: kTexts holds one Texts row per interface language, and kReasons one row
 * per error number with a column per language, so both must follow the order of
 * kInterfaceLanguages. SaveFailed, Unreadable and TooManyEntries fill a platform::MessageDialog
 * from one Texts row. The short functions return single reason sentences, which callers pass back
 * into SaveFailed as `why`. Reason turns an errno into worded text and falls back to the C
 * library's wording for any number not in the table. Between calls, the only state kept is the
 * English C locale that Reason caches.
 */
#include "app/DataFileMessages.h"

#include "app/InterfaceLanguage.h"

#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <string.h>
#include <string_view>

namespace DataFileMessages {

namespace {

// One language's texts. %1 is the file's name in titles; in messages the path, then the reason or the
// counts. Each text is filled in one pass, so that a path holding "%2" stays as it is.
struct Texts {
    // Rows of kTexts are aggregate-initialized by position, so this field order must match the
    // order of strings in every row. A field added here without a string in each row shifts
    // nothing, but it leaves the last fields of that row null.
    const char16_t* saveTitle;
    const char16_t* saveMessage;
    // Filled with arg(path, why) in one pass, so a `%1` or `%2` inside the reason or the path is
    // left as it is and never filled a second time.
    const char16_t* saveExplanation; // %1 path, %2 reason
    const char16_t* previousKept;    // said where the file the program read or wrote stays
    const char16_t* changesLost;
    const char16_t* tryAgain;
    const char16_t* quitWithoutSaving;
    const char16_t* cancel;
    const char16_t* unreadableTitle;
    const char16_t* unreadableMessage; // %1 path, %2 reason
    const char16_t* unreadableExplanation;
    const char16_t* tooManyTitle;          // %1 name, %2 entries
    const char16_t* tooManyMessage;        // %1 path, %2 entries
    // Chosen when more than one entry is hidden; %1 and %2 are filled together in one pass.
    const char16_t* tooManyExplanation;    // %1 shown, %2 the rest
    // Chosen only when exactly one entry is left out, e.g. 1001 entries with 1000 shown; it takes
    // just the shown count.
    const char16_t* tooManyExplanationOne; // %1 shown, and one more
    // The reasons of our own for a data file that cannot be written; the system's go in as it gives them.
    const char16_t* notAFile;
    // Appeared() and Changed() return these two as the `why` of a later SaveFailed, so they read
    // as the tail of saveExplanation's sentence, lower-case and without a full stop.
    const char16_t* appeared;
    const char16_t* changed;
    const char16_t* notAFolder;        // %1 folder
    const char16_t* folderNotWritable; // %1 folder, %2 the system's reason
    const char16_t* thereNowKept;      // said where a file another program put there stays
    const char16_t* unreadableAtStart;
    const char16_t* folderNotSearchable; // %1 folder, %2 the system's reason
    // Where the run's new file is at the path after all: the files stay as they are whatever the answer.
    const char16_t* newKept;
    const char16_t* newUnconfirmed;
    // Added to the explanation only when SaveFailed gets a non-empty `aside`.
    const char16_t* otherAside; // %1 where another program's file lies now
    const char16_t* leftAsTheyAre;
};

// In the order of the interface languages.
const Texts kTexts[] = {
    {u"%1 was not saved",
     u"Your entries and settings could not be saved.",
     u"The data file \u201c%1\u201d cannot be written: %2.",
     u"The previous file is kept as it was.",
     u"Quit Without Saving loses the changes made since the start.",
     u"&Try Again",
     u"&Quit Without Saving",
     u"Cancel",
     u"%1 cannot be read",
     u"The data file \u201c%1\u201d cannot be read: %2.",
     u"Datrovix starts with the default settings and no entries. It leaves the file as it is and will "
     u"not save the changes of this run over it.",
     u"%1 holds %2 entries",
     u"The data file \u201c%1\u201d holds %2 entries.",
     u"Datrovix shows the first %1. The other %2 stay in the file unchanged.",
     u"Datrovix shows the first %1. The other one stays in the file unchanged.",
     u"it is not a file",
     u"a data file appeared there after the start and is not replaced",
     u"another program changed it after the start, so it is not replaced",
     u"\u201c%1\u201d is not a folder",
     u"the folder \u201c%1\u201d cannot be written (%2)",
     u"The file that is there now is kept as it is.",
     u"it could not be read at the start, so it is not replaced",
     u"the folder \u201c%1\u201d cannot be opened (%2)",
     u"The file with the changes of this run is now at this path.",
     u"The file with the changes of this run is now at this path, but the disk has not confirmed that it "
     u"is stored.",
     u"The file another program had saved there is kept as \u201c%1\u201d.",
     u"Quit Without Saving leaves the files as they are now."},
    {u"%1 n\u2019a pas \u00e9t\u00e9 enregistr\u00e9",
     u"Les entr\u00e9es et les r\u00e9glages n\u2019ont pas pu \u00eatre enregistr\u00e9s.",
     u"Le fichier de donn\u00e9es \u00ab\u00a0%1\u00a0\u00bb ne peut pas \u00eatre \u00e9crit\u00a0: %2.",
     u"Le fichier pr\u00e9c\u00e9dent est conserv\u00e9 tel quel.",
     u"\u00ab\u00a0Quitter sans enregistrer\u00a0\u00bb abandonne les modifications faites depuis le "
     u"d\u00e9marrage.",
     u"&R\u00e9essayer",
     u"&Quitter sans enregistrer",
     u"Annuler",
     u"%1 ne peut pas \u00eatre lu",
     u"Le fichier de donn\u00e9es \u00ab\u00a0%1\u00a0\u00bb ne peut pas \u00eatre lu\u00a0: %2.",
     u"Datrovix d\u00e9marre avec les r\u00e9glages par d\u00e9faut et sans entr\u00e9es. Le fichier "
     u"reste tel quel, et les modifications de cette session ne seront pas enregistr\u00e9es par-dessus.",
     u"%1 contient %2 entr\u00e9es",
     u"Le fichier de donn\u00e9es \u00ab\u00a0%1\u00a0\u00bb contient %2 entr\u00e9es.",
     u"Datrovix affiche les %1 premi\u00e8res. Les %2 autres restent inchang\u00e9es dans le fichier.",
     u"Datrovix affiche les %1 premi\u00e8res. L\u2019autre reste inchang\u00e9e dans le fichier.",
     u"ce n\u2019est pas un fichier",
     u"un fichier de donn\u00e9es y est apparu apr\u00e8s le d\u00e9marrage et n\u2019est pas remplac\u00e9",
     u"un autre programme l\u2019a modifi\u00e9 apr\u00e8s le d\u00e9marrage, il n\u2019est donc pas "
     u"remplac\u00e9",
     u"\u00ab\u00a0%1\u00a0\u00bb n\u2019est pas un dossier",
     u"le dossier \u00ab\u00a0%1\u00a0\u00bb ne peut pas \u00eatre \u00e9crit (%2)",
     u"Le fichier qui s\u2019y trouve maintenant est conserv\u00e9 tel quel.",
     u"il n\u2019a pas pu \u00eatre lu au d\u00e9marrage, il n\u2019est donc pas remplac\u00e9",
     u"le dossier \u00ab\u00a0%1\u00a0\u00bb ne peut pas \u00eatre ouvert (%2)",
     u"Le fichier avec les modifications de cette session se trouve maintenant \u00e0 cet emplacement.",
     u"Le fichier avec les modifications de cette session se trouve maintenant \u00e0 cet emplacement, "
     u"mais le disque n\u2019a pas confirm\u00e9 son enregistrement.",
     u"Le fichier qu\u2019un autre programme y avait enregistr\u00e9 est conserv\u00e9 sous "
     u"\u00ab\u00a0%1\u00a0\u00bb.",
     u"\u00ab\u00a0Quitter sans enregistrer\u00a0\u00bb laisse les fichiers tels qu\u2019ils sont "
     u"maintenant."},
    {u"%1 wurde nicht gesichert",
     u"Die Eintr\u00e4ge und Einstellungen konnten nicht gesichert werden.",
     u"Die Datendatei \u201e%1\u201c kann nicht geschrieben werden: %2.",
     u"Die bisherige Datei bleibt, wie sie war.",
     u"\u201eBeenden ohne Sichern\u201c verwirft die \u00c4nderungen seit dem Start.",
     u"&Erneut versuchen",
     u"&Beenden ohne Sichern",
     u"Abbrechen",
     u"%1 kann nicht gelesen werden",
     u"Die Datendatei \u201e%1\u201c kann nicht gelesen werden: %2.",
     u"Datrovix startet mit den Standardeinstellungen und ohne Eintr\u00e4ge. Die Datei bleibt, wie sie "
     u"ist, und die \u00c4nderungen dieser Sitzung werden nicht dar\u00fcber gesichert.",
     u"%1 enth\u00e4lt %2 Eintr\u00e4ge",
     u"Die Datendatei \u201e%1\u201c enth\u00e4lt %2 Eintr\u00e4ge.",
     u"Datrovix zeigt die ersten %1. Die \u00fcbrigen %2 bleiben unver\u00e4ndert in der Datei.",
     u"Datrovix zeigt die ersten %1. Der \u00fcbrige bleibt unver\u00e4ndert in der Datei.",
     u"es ist keine Datei",
     u"dort ist nach dem Start eine Datendatei erschienen, die nicht ersetzt wird",
     u"ein anderes Programm hat sie nach dem Start ge\u00e4ndert, daher wird sie nicht ersetzt",
     u"\u201e%1\u201c ist kein Ordner",
     u"in den Ordner \u201e%1\u201c kann nicht geschrieben werden (%2)",
     u"Die Datei, die jetzt dort liegt, bleibt, wie sie ist.",
     u"sie konnte beim Start nicht gelesen werden, daher wird sie nicht ersetzt",
     u"der Ordner \u201e%1\u201c kann nicht ge\u00f6ffnet werden (%2)",
     u"Die Datei mit den \u00c4nderungen dieser Sitzung liegt jetzt an dieser Stelle.",
     u"Die Datei mit den \u00c4nderungen dieser Sitzung liegt jetzt an dieser Stelle, aber der "
     u"Datentr\u00e4ger hat nicht best\u00e4tigt, dass sie gespeichert ist.",
     u"Die Datei, die ein anderes Programm dort gesichert hatte, liegt jetzt unter \u201e%1\u201c.",
     u"\u201eBeenden ohne Sichern\u201c l\u00e4sst die Dateien, wie sie jetzt sind."},
    {u"%1 no se ha guardado",
     u"No se han podido guardar las entradas y los ajustes.",
     u"El archivo de datos \u00ab%1\u00bb no se puede escribir: %2.",
     u"El archivo anterior se conserva tal como estaba.",
     u"\u00abSalir sin guardar\u00bb descarta los cambios hechos desde el inicio.",
     u"&Reintentar",
     u"&Salir sin guardar",
     u"Cancelar",
     u"%1 no se puede leer",
     u"El archivo de datos \u00ab%1\u00bb no se puede leer: %2.",
     u"Datrovix se inicia con los ajustes predeterminados y sin entradas. El archivo se deja como est\u00e1 "
     u"y los cambios de esta sesi\u00f3n no se guardar\u00e1n encima de \u00e9l.",
     u"%1 contiene %2 entradas",
     u"El archivo de datos \u00ab%1\u00bb contiene %2 entradas.",
     u"Datrovix muestra las %1 primeras. Las otras %2 se quedan sin cambios en el archivo.",
     u"Datrovix muestra las %1 primeras. La otra se queda sin cambios en el archivo.",
     u"no es un archivo",
     u"ah\u00ed ha aparecido un archivo de datos despu\u00e9s del inicio y no se reemplaza",
     u"otro programa lo ha modificado despu\u00e9s del inicio, as\u00ed que no se reemplaza",
     u"\u00ab%1\u00bb no es una carpeta",
     u"no se puede escribir en la carpeta \u00ab%1\u00bb (%2)",
     u"El archivo que hay ahora se conserva tal como est\u00e1.",
     u"no se pudo leer al inicio, as\u00ed que no se reemplaza",
     u"no se puede abrir la carpeta \u00ab%1\u00bb (%2)",
     u"El archivo con los cambios de esta sesi\u00f3n est\u00e1 ahora en esta ruta.",
     u"El archivo con los cambios de esta sesi\u00f3n est\u00e1 ahora en esta ruta, pero el disco no ha "
     u"confirmado que est\u00e9 guardado.",
     u"El archivo que otro programa hab\u00eda guardado ah\u00ed se conserva como \u00ab%1\u00bb.",
     u"\u00abSalir sin guardar\u00bb deja los archivos tal como est\u00e1n ahora."},
};

// Keeps the two tables the same length, so any index valid in kInterfaceLanguages is valid in
// kTexts as well.
static_assert(std::size(kTexts) == std::size(kInterfaceLanguages));

// The row for a language code, found through the same index that Reason uses for its column.
const Texts& textsFor(std::int32_t language) {
    return kTexts[InterfaceLanguageIndex(language)];
}

// The system's reasons, one column per language in the order of the interface languages. The words are
// those a desktop uses, with "folder" where the messages around them say folder.
struct Reasons {
    // Compared by Reason with plain equality, so the first row holding a given errno wins.
    int error;
    // Sized by the number of interface languages; each row below gives four strings, one per row
    // of kTexts, in the same order.
    const char16_t* text[std::size(kInterfaceLanguages)];
};

// Searched front to back by Reason for each call. An errno missing here is not an error: it falls
// back to the system's own text.
const Reasons kReasons[] = {
    {EACCES, {u"Permission denied", u"Permission refus\u00e9e", u"Keine Berechtigung", u"Permiso denegado"}},
    {EPERM,
     {u"Operation not permitted", u"Op\u00e9ration non permise", u"Vorgang nicht zul\u00e4ssig",
      u"Operaci\u00f3n no permitida"}},
    {EROFS,
     {u"Read-only file system", u"Syst\u00e8me de fichiers en lecture seule",
      u"Schreibgesch\u00fctztes Dateisystem", u"Sistema de archivos de solo lectura"}},
    {ENOSPC,
     {u"No space left on device", u"Plus d\u2019espace disponible sur le p\u00e9riph\u00e9rique",
      u"Kein Speicherplatz mehr auf dem Ger\u00e4t", u"No queda espacio en el dispositivo"}},
    {EDQUOT,
     {u"Disk quota exceeded", u"Quota de disque d\u00e9pass\u00e9",
      u"Festplattenkontingent \u00fcberschritten", u"Cuota de disco superada"}},
    {EFBIG,
     {u"File too large", u"Fichier trop volumineux", u"Datei zu gro\u00df", u"Archivo demasiado grande"}},
    {ELOOP,
     {u"Too many levels of symbolic links", u"Trop de niveaux de liens symboliques",
      u"Zu viele Ebenen symbolischer Links", u"Demasiados niveles de enlaces simb\u00f3licos"}},
    {ENAMETOOLONG,
     {u"File name too long", u"Nom de fichier trop long", u"Dateiname zu lang",
      u"Nombre de archivo demasiado largo"}},
    {ENOTDIR, {u"Not a folder", u"Ce n\u2019est pas un dossier", u"Kein Ordner", u"No es una carpeta"}},
    {EISDIR, {u"Is a folder", u"C\u2019est un dossier", u"Ist ein Ordner", u"Es una carpeta"}},
    {ENOENT,
     {u"No such file or folder", u"Aucun fichier ou dossier de ce nom", u"Datei oder Ordner nicht gefunden",
      u"No existe el archivo o la carpeta"}},
    {EIO,
     {u"Input/output error", u"Erreur d\u2019entr\u00e9e/sortie", u"Ein-/Ausgabefehler",
      u"Error de entrada/salida"}},
    {EBUSY,
     {u"Device or resource busy", u"P\u00e9riph\u00e9rique ou ressource occup\u00e9",
      u"Ger\u00e4t oder Ressource belegt", u"Dispositivo o recurso ocupado"}},
    {EXDEV,
     {u"Invalid cross-device link", u"Lien entre p\u00e9riph\u00e9riques non valide",
      u"Ung\u00fcltige Verkn\u00fcpfung zwischen Ger\u00e4ten", u"Enlace entre dispositivos no v\u00e1lido"}},
    {ENOMEM,
     {u"Out of memory", u"M\u00e9moire insuffisante", u"Nicht gen\u00fcgend Arbeitsspeicher",
      u"Memoria insuficiente"}},
    // A network home whose file the server replaced meanwhile.
    {ESTALE,
     {u"Stale file handle", u"Descripteur de fichier p\u00e9rim\u00e9", u"Veraltetes Datei-Handle",
      u"Identificador de archivo obsoleto"}},
    // A home mounted through FUSE whose file system went away.
    {ENOTCONN,
     {u"Transport endpoint is not connected",
      u"Le point de terminaison de transport n\u2019est pas connect\u00e9",
      u"Transportendpunkt ist nicht verbunden", u"El extremo de transporte no est\u00e1 conectado"}},
    {EMFILE,
     {u"Too many open files", u"Trop de fichiers ouverts", u"Zu viele offene Dateien",
      u"Demasiados archivos abiertos"}},
    {ENFILE,
     {u"Too many open files in system", u"Trop de fichiers ouverts dans le syst\u00e8me",
      u"Zu viele offene Dateien im System", u"Demasiados archivos abiertos en el sistema"}},
    {ETIMEDOUT,
     {u"Connection timed out", u"D\u00e9lai de connexion d\u00e9pass\u00e9",
      u"Zeit\u00fcberschreitung der Verbindung", u"Se agot\u00f3 el tiempo de espera de la conexi\u00f3n"}},
};

// Reads a null-terminated UTF-16 literal up to its terminator; every text in the tables passes
// through here.
QString text(const char16_t* source) {
    return QString::fromUtf16(source);
}

// The last part of the path, used only in titles. For "/home/u/data.txt" this gives "data.txt",
// while the messages show the whole path.
QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

// The explanation is built from parts: the reason sentence, a blank line, then an optional
// sentence on what stays, an optional sentence on where another file was set aside, and a closing
// sentence on what quitting does.
platform::MessageDialog SaveFailed(std::int32_t language, const QString& path, const QString& why, Kept kept,
                                   const QString& folder, const QString& aside) {
    const Texts& t = textsFor(language);
    platform::MessageDialog dialog;
    dialog.Title = text(t.saveTitle).arg(fileName(path));
    dialog.Message = text(t.saveMessage);
    // Kept::Nothing, and any value not listed, gives nullptr, so no sentence about what stays is
    // added. For example, Kept::Previous adds "The previous file is kept as it was."
    const char16_t* keptText = kept == Kept::Previous         ? t.previousKept
                               : kept == Kept::ThereNow       ? t.thereNowKept
                               : kept == Kept::New            ? t.newKept
                               : kept == Kept::NewUnconfirmed ? t.newUnconfirmed
                                                              : nullptr;
    // Filled in one pass, so a path such as "/tmp/%2" keeps its "%2" rather than getting the
    // reason put into it.
    QString explanation = text(t.saveExplanation).arg(path, why) + QStringLiteral("\n\n");
    if (keptText != nullptr) {
        // The trailing space separates this sentence from the next part; the closing sentence is
        // appended without one.
        explanation += text(keptText) + u' ';
    }
    if (!aside.isEmpty()) {
        explanation += text(t.otherAside).arg(aside) + u' ';
    }
    // Where the run's file is at the path, quitting without saving loses none of its changes.
    const bool newAtPath = kept == Kept::New || kept == Kept::NewUnconfirmed;
    dialog.Explanation = explanation + text(newAtPath ? t.leftAsTheyAre : t.changesLost);
    dialog.ActionButton = text(t.tryAgain);
    dialog.AlternateActionButton = text(t.quitWithoutSaving);
    dialog.CancelButton = text(t.cancel);
    // The order is fixed: path, folder, aside. Empty defaults still take their places.
    dialog.Paths = {path, folder, aside};
    return dialog;
}

// NotAFile, Appeared, Changed and UnreadableAtStart only look up a fixed text for the language;
// they have nothing to fill in.
QString NotAFile(std::int32_t language) {
    return text(textsFor(language).notAFile);
}

QString Appeared(std::int32_t language) {
    return text(textsFor(language).appeared);
}

QString Changed(std::int32_t language) {
    return text(textsFor(language).changed);
}

// Only the folder is filled in here, while FolderNotWritable and FolderNotSearchable also take the
// system's reason, usually a Reason() text, in the same single pass.
QString NotAFolder(std::int32_t language, const QString& folder) {
    return text(textsFor(language).notAFolder).arg(folder);
}

QString FolderNotWritable(std::int32_t language, const QString& folder, const QString& why) {
    return text(textsFor(language).folderNotWritable).arg(folder, why);
}

QString UnreadableAtStart(std::int32_t language) {
    return text(textsFor(language).unreadableAtStart);
}

QString FolderNotSearchable(std::int32_t language, const QString& folder, const QString& why) {
    return text(textsFor(language).folderNotSearchable).arg(folder, why);
}

// Example: EACCES in the French column gives "Permission refusée". An errno missing from kReasons
// gives the system's text instead.
QString Reason(std::int32_t language, int error) {
    // This same index selects the column in kReasons and the entry whose code is checked for
    // English below.
    const std::size_t column = InterfaceLanguageIndex(language);
    for (const Reasons& reasons : kReasons) {
        if (reasons.error == error) {
            return text(reasons.text[column]);
        }
    }
    // Any other is the system's wording; in English the C locale's, whatever the locale says.
    if (kInterfaceLanguages[column].code == std::string_view("en")) {
        // Made once, on the first English fallback, and kept for the whole process. If newlocale
        // fails it returns locale_t(0), and the code falls through to plain strerror.
        static const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
        if (english != locale_t(0)) {
            // strerror_l words the error as the C locale does, whatever setlocale has chosen for
            // the process.
            return QString::fromLocal8Bit(::strerror_l(error, english));
        }
    }
    // For other languages, and if the C locale cannot be made, this is the wording of the
    // process's current locale, decoded from the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

// No button texts are set here, unlike SaveFailed. The path goes into the message, while the title
// shows only the file's name.
platform::MessageDialog Unreadable(std::int32_t language, const QString& path, const QString& why) {
    const Texts& t = textsFor(language);
    platform::MessageDialog dialog;
    dialog.Title = text(t.unreadableTitle).arg(fileName(path));
    dialog.Message = text(t.unreadableMessage).arg(path, why);
    dialog.Explanation = text(t.unreadableExplanation);
    dialog.Paths = {path};
    return dialog;
}

platform::MessageDialog TooManyEntries(std::int32_t language, const QString& path, qint64 entries,
                                       int shown) {
    const Texts& t = textsFor(language);
    // Made once and used in both the title and the message, so both show the same count.
    const QString all = QString::number(entries);
    platform::MessageDialog dialog;
    dialog.Title = text(t.tooManyTitle).arg(fileName(path), all);
    dialog.Message = text(t.tooManyMessage).arg(path, all);
    // Example: 1200 entries with 1000 shown gives rest 200 and the plural text, while 1001 with
    // 1000 shown gives rest 1 and the singular text.
    const qint64 rest = entries - shown;
    dialog.Explanation = rest == 1
                             ? text(t.tooManyExplanationOne).arg(shown)
                             : text(t.tooManyExplanation).arg(QString::number(shown), QString::number(rest));
    dialog.Paths = {path};
    return dialog;
}

} // namespace DataFileMessages
