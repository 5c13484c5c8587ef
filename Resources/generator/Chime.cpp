#include "Chime.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 0.75;

// A struck bell: a fundamental with two quieter, faster-fading partials, a short attack and an
// exponential decay, so the note is round rather than sharp.
double bell(double t, double frequency) {
    if (t < 0) {
        return 0;
    }
    const double attack = std::min(1.0, t / 0.006);
    const double twoPi = 2 * std::numbers::pi;
    const double body = std::sin(twoPi * frequency * t) * std::exp(-t * 5.0);
    const double second = 0.35 * std::sin(twoPi * frequency * 2.0 * t) * std::exp(-t * 9.0);
    const double third = 0.12 * std::sin(twoPi * frequency * 3.01 * t) * std::exp(-t * 14.0);
    return attack * (body + second + third);
}

void appendLe32(QByteArray& out, std::uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray& out, std::uint16_t value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray makeChimeWav() {
    const int frames = static_cast<int>(kRate * kSeconds);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // E6 then A6, the second 110 ms later; the tail fades to silence at the end.
        double v = 0.55 * bell(t, 1318.51) + 0.45 * bell(t - 0.11, 1760.0);
        const double fadeOut = std::min(1.0, (kSeconds - t) / 0.05);
        v *= 0.32 * fadeOut;
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }

    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 2;
    QByteArray wav;
    wav.append("RIFF");
    appendLe32(wav, 36 + dataBytes);
    wav.append("WAVE");
    wav.append("fmt ");
    appendLe32(wav, 16);
    appendLe16(wav, 1); // PCM
    appendLe16(wav, 1); // mono
    appendLe32(wav, kRate);
    appendLe32(wav, kRate * 2);
    appendLe16(wav, 2);
    appendLe16(wav, 16);
    wav.append("data");
    appendLe32(wav, dataBytes);
    for (std::int16_t s : samples) {
        appendLe16(wav, static_cast<std::uint16_t>(s));
    }
    return wav;
}
