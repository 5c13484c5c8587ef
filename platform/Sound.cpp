#include "platform/Sound.h"

#include "platform/SoundOutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QTimer>
#include <cstdio>

namespace platform {

namespace {
int gPlays = 0;
bool gOutput = true;

bool isRiffWave(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

// The audio module lies in "lib/datrovix" beside the executable's folder, built and installed alike. It
// is loaded once and stays loaded: outputs made by it may live until the end of the run.
using CreateOutput = platform::SoundOutput* (*)(const QString&);
CreateOutput audioModule() {
    static bool tried = false;
    static CreateOutput create = nullptr;
    if (!tried) {
        tried = true;
        QLibrary module(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../lib/datrovix/datrovix_audio"));
        module.setLoadHints(QLibrary::PreventUnloadHint);
        create = reinterpret_cast<CreateOutput>(module.resolve("datrovix_audio_create"));
        if (create == nullptr) {
            std::fprintf(stderr, "datrovix: no audio output (%s)\n",
                         module.errorString().toLocal8Bit().constData());
        }
    }
    return create;
}
} // namespace

Sound::Sound(QString path) : path_(std::move(path)) {}

Sound::~Sound() = default;

SoundPtr Sound::Open(const QString& path) {
    if (!isRiffWave(path)) {
        return nullptr;
    }
    return SoundPtr(new Sound(path));
}

void Sound::Play() {
    ++gPlays;
    if (!gOutput) {
        return;
    }
    if (output_ != nullptr) {
        output_->Play();
        return;
    }
    if (QCoreApplication::instance() == nullptr) {
        startOutput();
        return;
    }
    // Loading the audio backend takes longer than a whole start-up: it starts a moment later, once the
    // window that asked for the sound is on screen. Plays asked for until then sound as one, as they
    // would have on a running output.
    if (!startQueued_) {
        startQueued_ = true;
        std::weak_ptr<Sound> self = weak_from_this();
        QTimer::singleShot(kOutputStartDelayMs, QCoreApplication::instance(), [self] {
            if (const SoundPtr sound = self.lock()) {
                sound->startOutput();
            }
        });
    }
}

void Sound::startOutput() {
    startQueued_ = false;
    if (output_ == nullptr) {
        if (CreateOutput create = audioModule()) {
            output_.reset(create(path_));
        }
    }
    if (output_ != nullptr) {
        output_->Play();
    }
}

int Sound::PlayCount() {
    return gPlays;
}
void Sound::ResetPlayCount() {
    gPlays = 0;
}
void Sound::SetOutputEnabled(bool enabled) {
    gOutput = enabled;
}
bool Sound::OutputEnabled() {
    return gOutput;
}

} // namespace platform
