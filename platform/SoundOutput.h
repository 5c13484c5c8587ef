#pragma once

#include <QString>

namespace platform {

// The audio output of one sound. It lives in a module of its own (datrovix_audio), loaded at the first
// Play, so that the program does not load Qt Multimedia and its libraries at start-up.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void Play() = 0;
};

} // namespace platform

// The module's one entry point: an output for the WAV file at `path`, owned by the caller.
extern "C" platform::SoundOutput* datrovix_audio_create(const QString& path);
