// Writes the program's pictures (PNG content under their exact file names, each with its large variant
// under the name with "@2x" before the suffix) and the alert sound into the folder given as the first
// argument; with a second argument, the program icon in the icon theme's sizes below that folder.
#include "Chime.h"
#include "Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString largeName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return fileName.left(dot) + QStringLiteral("@2x") + fileName.mid(dot);
}

// Written whole or not at all: a build stopped part way leaves no damaged picture behind. Quality 100
// stores the rows without compression, so the program does not inflate them at every start (about 1.5 %
// of a whole run with a full list); the files are five times larger, 1.8 MB in all.
bool save(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG", 100) || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writeResources(const QDir& out) {
    for (const NamedPicture& picture : paintAllPictures()) {
        if (!save(picture.image, out.filePath(picture.fileName)) ||
            !save(picture.large, out.filePath(largeName(picture.fileName)))) {
            return false;
        }
    }
    QSaveFile sound(out.filePath(QStringLiteral("TerminAlertSndReduziertWave.wav")));
    if (!sound.open(QIODevice::WriteOnly) || sound.write(makeChimeWav()) < 0 || !sound.commit()) {
        std::fprintf(stderr, "cannot write the alert sound\n");
        return false;
    }
    return true;
}

// <folder>/hicolor/<n>x<n>/apps/datrovix.png, as the desktop looks icons up by name.
bool writeThemeIcons(const QDir& out) {
    for (int size : kIconSizes) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        if (!out.mkpath(folder) ||
            !save(paintProgramIcon(size), out.filePath(folder + QStringLiteral("/datrovix.png")))) {
            return false;
        }
    }
    return true;
}

bool makeFolder(const QDir& folder) {
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: datrovix_resgen <output folder> [<icon theme folder>]\n");
        return 2;
    }
    const QDir out(args.at(1));
    if (!makeFolder(out) || !writeResources(out)) {
        return 1;
    }
    if (args.size() == 3) {
        const QDir icons(args.at(2));
        if (!makeFolder(icons) || !writeThemeIcons(icons)) {
            return 1;
        }
    }
    return 0;
}
