#pragma once

#include <QString>
#include <memory>

namespace platform {

class SoundOutput;

class Sound;
using SoundPtr = std::shared_ptr<Sound>;

// A WAV sound. Whether it can be loaded is decided when it is opened (the file is a RIFF/WAVE file);
// the audio output starts after the first Play, once the event loop is free, so neither opening a sound
// nor the first rebuild that plays it waits for the audio backend.
// A Sound must be released before the QApplication goes.
class Sound : public std::enable_shared_from_this<Sound> {
public:
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // None when the file is missing or is no RIFF/WAVE file.
    static SoundPtr Open(const QString& path);

    void Play();
    QString Path() const { return path_; }

    // How long after the first Play the audio output starts.
    static constexpr int kOutputStartDelayMs = 100;

    // Whether the audio output of this sound exists yet.
    bool HasOutput() const { return output_ != nullptr; }

    // Plays of all sounds since the last reset, whether or not audio output is on; for tests.
    static int PlayCount();
    static void ResetPlayCount();
    // Whether Play reaches the audio output (on unless switched off, as tests do).
    static void SetOutputEnabled(bool enabled);
    static bool OutputEnabled();

private:
    explicit Sound(QString path);
    void startOutput();

    QString path_;
    std::unique_ptr<SoundOutput> output_;
    bool startQueued_ = false;
};

} // namespace platform
