// Writes the program's pictures (PNG content under their exact file names) and the alert sound into
// the folder given as the only argument.
#include "Chime.h"
#include "Pictures.h"
#include "PngFile.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: datrovix_resgen <output folder>\n");
        return 2;
    }
    QDir out(args.at(1));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    for (const NamedPicture& picture : paintAllPictures()) {
        const QString path = out.filePath(picture.fileName);
        if (!WriteUnfilteredPng(picture.image, path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    QSaveFile sound(out.filePath(QStringLiteral("TerminAlertSndReduziertWave.wav")));
    if (!sound.open(QIODevice::WriteOnly) || sound.write(makeChimeWav()) < 0 || !sound.commit()) {
        std::fprintf(stderr, "cannot write the alert sound\n");
        return 1;
    }
    return 0;
}
