#include "platform/Sound.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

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
    if (effect_ == nullptr) {
        effect_ = std::make_unique<QSoundEffect>();
        effect_->setSource(QUrl::fromLocalFile(path_));
    }
    effect_->play();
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
