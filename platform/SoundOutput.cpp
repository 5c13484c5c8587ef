#include "platform/SoundOutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Whether the machine has somewhere to play to. The first question connects to the sound server, which
// warns on stderr where there is none; a machine without audio is no fault of the run, so that warning
// is dropped.
bool hasAudioOutput() {
    const QtMessageHandler previous = qInstallMessageHandler(dropMessage);
    const bool any = !QMediaDevices::audioOutputs().isEmpty();
    qInstallMessageHandler(previous);
    return any;
}

// Plays where there is an audio output device, and silently skips the play where there is none (the
// effect, made at the first play that can sound, would warn at every play).
class EffectOutput : public platform::SoundOutput {
public:
    explicit EffectOutput(QString path) : path_(std::move(path)) {}
    void Play() override {
        if (!hasAudioOutput()) {
            return;
        }
        if (effect_ == nullptr) {
            effect_ = std::make_unique<QSoundEffect>();
            effect_->setSource(QUrl::fromLocalFile(path_));
        }
        effect_->play();
    }

private:
    QString path_;
    std::unique_ptr<QSoundEffect> effect_;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::SoundOutput* datrovix_audio_create(const QString& path) {
    return new EffectOutput(path);
}
