/*
 * Finds the program's resources folder and loads its pictures and one sound on demand, keeping
 * each loaded one in a single static Store. Every load asks ResourcesFolder(): a folder set by
 * SetResourcesFolder wins, or else the one found from the executable's folder, looked up once.
 * Each accessor passes its own file name to picture(), which opens the file at its first use and
 * hands out the same object afterwards. Release() forgets the loaded objects and the looked-up
 * folder, but keeps a set override.
 */
#include "app/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <string_view>
#include <unordered_map>

namespace {

struct Store {
    QString folderOverride;
    QString folder; // the program's own resources folder, once looked up
    // Keyed by file name; the keys are the accessors' literals, which outlive every entry.
    std::unordered_map<std::string_view, platform::PicturePtr> pictures;
    platform::SoundPtr permaSound;
    // The sound has been tried, whether or not it opened.
    bool loaded = false;
};

Store& store() {
    static Store s;
    return s;
}

// The file of that name in the resources folder; empty when there is no folder to look in.
QString childPath(std::string_view fileName) {
    const QString folder = PictureStore::ResourcesFolder();
    if (folder.isEmpty()) {
        return {};
    }
    return QDir(folder).filePath(QString::fromLatin1(fileName));
}

// The picture in that file, read at its first use. A miss is not remembered: the next call looks
// again. The icons (the names that start with "icon") are drawn with white as transparent.
platform::PicturePtr picture(std::string_view fileName) {
    // operator[] adds a null entry for a name seen for the first time; the reference lets the Open
    // result below be stored in that entry directly.
    platform::PicturePtr& cached = store().pictures[fileName];
    if (cached != nullptr) {
        return cached;
    }
    const QString path = childPath(fileName);
    // With no folder (no override and no application object yet), nothing is opened and the entry
    // stays null.
    if (path.isEmpty()) {
        return nullptr;
    }
    cached = platform::Picture::Open(path);
    // Done only right after opening, so each icon is made transparent once; later calls return
    // early with the cached picture.
    if (cached != nullptr && fileName.starts_with("icon")) {
        cached->SetTransparent(1);
    }
    return cached;
}

} // namespace

namespace PictureStore {

QString ResourcesFolder() {
    const QString& over = store().folderOverride;
    if (!over.isEmpty()) {
        return over;
    }
    // applicationDirPath needs the application object; before it exists nothing is cached, so a
    // later call looks the folder up.
    if (QCoreApplication::instance() == nullptr) {
        return {};
    }
    // Asked for every picture and sound: where the program lies does not change while it runs.
    QString& folder = store().folder;
    if (folder.isEmpty()) {
        folder = ResourcesFolderOf(QCoreApplication::applicationDirPath());
    }
    return folder;
}

QString ResourcesFolderOf(const QString& executableFolder) {
    // For an executable folder /usr/bin the prefix is /usr/bin/.., and
    // /usr/share/datrovix/Resources is taken if it is a directory; otherwise /usr/Resources, whose
    // existence is not checked. cleanPath takes the bin/.. out of both.
    const QDir prefix(executableFolder + QStringLiteral("/.."));
    const QString installed = QDir::cleanPath(prefix.filePath(QStringLiteral("share/datrovix/Resources")));
    if (QFileInfo(installed).isDir()) {
        return installed;
    }
    return QDir::cleanPath(prefix.filePath(QStringLiteral("Resources")));
}

// An empty path clears the override and goes back to the looked-up folder. Pictures already loaded
// are not reloaded from the new folder; they stay until Release.
void SetResourcesFolder(const QString& path) {
    store().folderOverride = path;
}

// folderOverride is kept; clearing loaded lets the sound be tried again.
void Release() {
    Store& s = store();
    s.pictures.clear();
    s.permaSound.reset();
    s.folder.clear();
    s.loaded = false;
}

} // namespace PictureStore

platform::PicturePtr DatrovaIcon() {
    return picture("DatrovaIcon.pic");
}
platform::PicturePtr Kleeblatt1() {
    return picture("Kleeblatt1.pic");
}
platform::PicturePtr Kleeblatt6() {
    return picture("Kleeblatt6.pic");
}
platform::PicturePtr Kleeblatt10() {
    return picture("Kleeblatt10.pic");
}
platform::PicturePtr Kleeblatt16() {
    return picture("Kleeblatt16.pic");
}
platform::PicturePtr Kleeblatt18() {
    return picture("Kleeblatt18.pic");
}
platform::PicturePtr Kleeblatt20() {
    return picture("Kleeblatt20.pic");
}
platform::PicturePtr Kleeblatt25() {
    return picture("Kleeblatt25.pic");
}
platform::PicturePtr Kleeblatt30() {
    return picture("Kleeblatt30.pic");
}
platform::PicturePtr Kleeblatt40() {
    return picture("Kleeblatt40.pic");
}
platform::PicturePtr Kleeblatt50() {
    return picture("Kleeblatt50.pic");
}
platform::PicturePtr Kleeblatt60() {
    return picture("Kleeblatt60.pic");
}
platform::PicturePtr Kleeblatt65() {
    return picture("Kleeblatt65.pic");
}
platform::PicturePtr Kleeblatt70() {
    return picture("Kleeblatt70.pic");
}
platform::PicturePtr Kleeblatt75() {
    return picture("Kleeblatt75.pic");
}
platform::PicturePtr Kleeblatt80() {
    return picture("Kleeblatt80.pic");
}
platform::PicturePtr Kleeblatt85() {
    return picture("Kleeblatt85.pic");
}
platform::PicturePtr Kleeblatt90() {
    return picture("Kleeblatt90.pic");
}
platform::PicturePtr Kleeblatt95() {
    return picture("Kleeblatt95.pic");
}
platform::PicturePtr Kleeblatt100() {
    return picture("Kleeblatt100.pic");
}
platform::PicturePtr GrowBigIcon() {
    return picture("GrowBigIcon.pict");
}
platform::PicturePtr ShrinkSmallIcon() {
    return picture("ShrinkSmallIcon.pict");
}
platform::PicturePtr icon32Cake() {
    return picture("icon32Cake.pic");
}
platform::PicturePtr icon32BlauerZahn() {
    return picture("icon32BlauerZahn.pic");
}
platform::PicturePtr icon32Termin() {
    return picture("icon32Termin.pic");
}
platform::PicturePtr icon32Delete() {
    return picture("icon32Delete.pic");
}
platform::PicturePtr icon18BlauerZahn() {
    return picture("icon18BlauerZahn.pic");
}
platform::PicturePtr icon18RoterZahn() {
    return picture("icon18RoterZahn.pic");
}
platform::PicturePtr icon18RoterPfeil() {
    return picture("icon18RoterPfeil.pic");
}
platform::PicturePtr icon18RoterStern() {
    return picture("icon18RoterStern.pic");
}
platform::PicturePtr icon18RotesBlatt() {
    return picture("icon18RotesBlatt.pic");
}
platform::PicturePtr bluebarleopard() {
    return picture("bluebarleopard.pic");
}

// Unlike picture(), the sound is tried only once: loaded is set before the attempt, so a missing
// folder or a failed Open leaves it null until Release. A call made before the application object
// exists thus gives no sound for the rest of the run unless Release comes in between.
platform::SoundPtr TerminAlertSndReduziertWave() {
    Store& s = store();
    if (!s.loaded) {
        s.loaded = true;
        const QString path = childPath("TerminAlertSndReduziertWave.wav");
        if (!path.isEmpty()) {
            s.permaSound = platform::Sound::Open(path);
        }
    }
    return s.permaSound;
}
