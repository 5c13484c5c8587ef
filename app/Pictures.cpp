#include "app/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <array>

namespace {

struct PictureName {
    const char* fileName;
    bool transparent; // made transparent right after it loads
};

enum Slot {
    kDatrovaIcon,
    kKleeblatt1,
    kKleeblatt6,
    kKleeblatt10,
    kKleeblatt16,
    kKleeblatt18,
    kKleeblatt20,
    kKleeblatt25,
    kKleeblatt30,
    kKleeblatt40,
    kKleeblatt50,
    kKleeblatt60,
    kKleeblatt65,
    kKleeblatt70,
    kKleeblatt75,
    kKleeblatt80,
    kKleeblatt85,
    kKleeblatt90,
    kKleeblatt95,
    kKleeblatt100,
    kGrowBigIcon,
    kShrinkSmallIcon,
    kicon32Cake,
    kicon32BlauerZahn,
    kicon32Termin,
    kicon32Delete,
    kicon18BlauerZahn,
    kicon18RoterZahn,
    kicon18RoterPfeil,
    kicon18RoterStern,
    kicon18RotesBlatt,
    kbluebarleopard,
    kSlotCount
};

constexpr std::array<PictureName, kSlotCount> kNames = {{
    {"DatrovaIcon.pic", false},      {"Kleeblatt1.pic", false},      {"Kleeblatt6.pic", false},
    {"Kleeblatt10.pic", false},      {"Kleeblatt16.pic", false},     {"Kleeblatt18.pic", false},
    {"Kleeblatt20.pic", false},      {"Kleeblatt25.pic", false},     {"Kleeblatt30.pic", false},
    {"Kleeblatt40.pic", false},      {"Kleeblatt50.pic", false},     {"Kleeblatt60.pic", false},
    {"Kleeblatt65.pic", false},      {"Kleeblatt70.pic", false},     {"Kleeblatt75.pic", false},
    {"Kleeblatt80.pic", false},      {"Kleeblatt85.pic", false},     {"Kleeblatt90.pic", false},
    {"Kleeblatt95.pic", false},      {"Kleeblatt100.pic", false},    {"GrowBigIcon.pict", false},
    {"ShrinkSmallIcon.pict", false}, {"icon32Cake.pic", true},       {"icon32BlauerZahn.pic", true},
    {"icon32Termin.pic", true},      {"icon32Delete.pic", true},     {"icon18BlauerZahn.pic", true},
    {"icon18RoterZahn.pic", true},   {"icon18RoterPfeil.pic", true}, {"icon18RoterStern.pic", true},
    {"icon18RotesBlatt.pic", true},  {"bluebarleopard.pic", false},
}};

struct Store {
    QString folderOverride;
    QString folder; // the program's own resources folder, once looked up
    std::array<platform::PicturePtr, kSlotCount> pictures;
    platform::SoundPtr permaSound;
    bool loaded = false;
};

Store& store() {
    static Store s;
    return s;
}

// The file of that name in the resources folder; empty when there is no folder to look in.
QString childPath(const char* fileName) {
    const QString folder = PictureStore::ResourcesFolder();
    if (folder.isEmpty()) {
        return {};
    }
    return QDir(folder).filePath(QString::fromLatin1(fileName));
}

platform::PicturePtr picture(Slot slot) {
    platform::PicturePtr& cached = store().pictures[slot];
    if (cached != nullptr) {
        return cached;
    }
    const QString path = childPath(kNames[slot].fileName);
    if (path.isEmpty()) {
        return nullptr;
    }
    cached = platform::Picture::Open(path);
    if (cached != nullptr && kNames[slot].transparent) {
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
    const QDir prefix(executableFolder + QStringLiteral("/.."));
    const QString installed = QDir::cleanPath(prefix.filePath(QStringLiteral("share/datrovix/Resources")));
    if (QFileInfo(installed).isDir()) {
        return installed;
    }
    return QDir::cleanPath(prefix.filePath(QStringLiteral("Resources")));
}

void SetResourcesFolder(const QString& path) {
    store().folderOverride = path;
}

void Release() {
    Store& s = store();
    for (platform::PicturePtr& p : s.pictures) {
        p.reset();
    }
    s.permaSound.reset();
    s.folder.clear();
    s.loaded = false;
}

} // namespace PictureStore

platform::PicturePtr DatrovaIcon() {
    return picture(kDatrovaIcon);
}
platform::PicturePtr Kleeblatt1() {
    return picture(kKleeblatt1);
}
platform::PicturePtr Kleeblatt6() {
    return picture(kKleeblatt6);
}
platform::PicturePtr Kleeblatt10() {
    return picture(kKleeblatt10);
}
platform::PicturePtr Kleeblatt16() {
    return picture(kKleeblatt16);
}
platform::PicturePtr Kleeblatt18() {
    return picture(kKleeblatt18);
}
platform::PicturePtr Kleeblatt20() {
    return picture(kKleeblatt20);
}
platform::PicturePtr Kleeblatt25() {
    return picture(kKleeblatt25);
}
platform::PicturePtr Kleeblatt30() {
    return picture(kKleeblatt30);
}
platform::PicturePtr Kleeblatt40() {
    return picture(kKleeblatt40);
}
platform::PicturePtr Kleeblatt50() {
    return picture(kKleeblatt50);
}
platform::PicturePtr Kleeblatt60() {
    return picture(kKleeblatt60);
}
platform::PicturePtr Kleeblatt65() {
    return picture(kKleeblatt65);
}
platform::PicturePtr Kleeblatt70() {
    return picture(kKleeblatt70);
}
platform::PicturePtr Kleeblatt75() {
    return picture(kKleeblatt75);
}
platform::PicturePtr Kleeblatt80() {
    return picture(kKleeblatt80);
}
platform::PicturePtr Kleeblatt85() {
    return picture(kKleeblatt85);
}
platform::PicturePtr Kleeblatt90() {
    return picture(kKleeblatt90);
}
platform::PicturePtr Kleeblatt95() {
    return picture(kKleeblatt95);
}
platform::PicturePtr Kleeblatt100() {
    return picture(kKleeblatt100);
}
platform::PicturePtr GrowBigIcon() {
    return picture(kGrowBigIcon);
}
platform::PicturePtr ShrinkSmallIcon() {
    return picture(kShrinkSmallIcon);
}
platform::PicturePtr icon32Cake() {
    return picture(kicon32Cake);
}
platform::PicturePtr icon32BlauerZahn() {
    return picture(kicon32BlauerZahn);
}
platform::PicturePtr icon32Termin() {
    return picture(kicon32Termin);
}
platform::PicturePtr icon32Delete() {
    return picture(kicon32Delete);
}
platform::PicturePtr icon18BlauerZahn() {
    return picture(kicon18BlauerZahn);
}
platform::PicturePtr icon18RoterZahn() {
    return picture(kicon18RoterZahn);
}
platform::PicturePtr icon18RoterPfeil() {
    return picture(kicon18RoterPfeil);
}
platform::PicturePtr icon18RoterStern() {
    return picture(kicon18RoterStern);
}
platform::PicturePtr icon18RotesBlatt() {
    return picture(kicon18RotesBlatt);
}
platform::PicturePtr bluebarleopard() {
    return picture(kbluebarleopard);
}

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
