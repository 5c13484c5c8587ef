#include "platform/SoundOutput.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

class EffectOutput : public platform::SoundOutput {
public:
    explicit EffectOutput(const QString& path) { effect_.setSource(QUrl::fromLocalFile(path)); }
    void Play() override { effect_.play(); }

private:
    QSoundEffect effect_;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::SoundOutput* datrovix_audio_create(const QString& path) {
    return new EffectOutput(path);
}
