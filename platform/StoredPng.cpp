#include "platform/StoredPng.h"

#include "platform/Crc32.h"

#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Chunk {
    QByteArrayView type;
    QByteArrayView body;
};

// The chunk at `at`, its checksum verified; none when it does not fit or its checksum is wrong.
bool nextChunk(QByteArrayView bytes, qsizetype& at, Chunk& chunk) {
    if (bytes.size() - at < 12) {
        return false;
    }
    const auto length = qFromBigEndian<std::uint32_t>(bytes.data() + at);
    if (length > static_cast<std::uint64_t>(bytes.size() - at - 12)) {
        return false;
    }
    const QByteArrayView typed = bytes.sliced(at + 4, 4 + static_cast<qsizetype>(length));
    const auto sum = qFromBigEndian<std::uint32_t>(typed.data() + typed.size());
    const auto* data = reinterpret_cast<const std::uint8_t*>(typed.data());
    if (Crc32(0, data, static_cast<std::size_t>(typed.size())) != sum) {
        return false;
    }
    chunk = {typed.first(4), typed.sliced(4)};
    at += 12 + static_cast<qsizetype>(length);
    return true;
}

// One row of red, green, blue and alpha, premultiplied with qPremultiply's rounding, channel by channel,
// in a loop the compiler vectorises only where it stands alone, not inlined into the reader.
[[gnu::noinline]] void convertRow(const std::uint8_t* in, QRgb* out, int width) {
    for (int x = 0; x < width; ++x, in += 4) {
        const std::uint32_t alpha = in[3];
        const auto times = [alpha](std::uint32_t channel) {
            const std::uint32_t t = channel * alpha;
            return (t + (t >> 8) + 0x80) >> 8;
        };
        out[x] = (alpha << 24) | (times(in[0]) << 16) | (times(in[1]) << 8) | times(in[2]);
    }
}

// Pixel rows (each: filter 0, then the pixels), filled from the stored blocks as they come: a row that
// lies whole in a block is converted where it lies; one split between two blocks is gathered first.
class Rows {
public:
    Rows(int width, int height)
        : image_(width, height, QImage::Format_ARGB32_Premultiplied),
          stride_(1 + 4 * static_cast<qsizetype>(width)) {}

    bool Allocated() const { return !image_.isNull(); }

    // False when the bytes do not fit: more than the rows, or a row with a filter.
    bool Add(const std::uint8_t* in, qsizetype size) {
        while (size > 0) {
            if (y_ >= image_.height()) {
                return false;
            }
            if (split_.isEmpty() && size >= stride_) {
                if (!convert(in)) {
                    return false;
                }
                in += stride_;
                size -= stride_;
                continue;
            }
            const qsizetype part = std::min(size, stride_ - split_.size());
            split_.append(in, part);
            in += part;
            size -= part;
            if (split_.size() == stride_) {
                if (!convert(split_.constData())) {
                    return false;
                }
                split_.clear();
            }
        }
        return true;
    }

    bool Complete() const { return y_ == image_.height() && split_.isEmpty(); }
    QImage Take() { return std::move(image_); }

private:
    bool convert(const std::uint8_t* in) {
        if (*in != 0) {
            return false;
        }
        convertRow(in + 1, reinterpret_cast<QRgb*>(image_.scanLine(y_++)), image_.width());
        return true;
    }

    QImage image_;
    qsizetype stride_;
    int y_ = 0;
    QVarLengthArray<std::uint8_t, 1024> split_;
};

// The payload of a zlib stream of stored blocks, into the rows; false for any other stream, or one whose
// payload is not exactly the rows. Its Adler-32 is left to the chunk's CRC, which covers every byte of it.
bool storedPayload(QByteArrayView stream, Rows& rows) {
    if (stream.size() < 2 || (stream[0] & 0x0F) != 8 || (stream[1] & 0x20) != 0 ||
        ((static_cast<std::uint8_t>(stream[0]) << 8) | static_cast<std::uint8_t>(stream[1])) % 31 != 0) {
        return false;
    }
    qsizetype at = 2;
    bool last = false;
    while (!last) {
        if (stream.size() - at < 5 || (stream[at] & 0x06) != 0) {
            return false; // not a stored block
        }
        last = (stream[at] & 0x01) != 0;
        const std::uint16_t length = qFromLittleEndian<std::uint16_t>(stream.data() + at + 1);
        const std::uint16_t check = qFromLittleEndian<std::uint16_t>(stream.data() + at + 3);
        at += 5;
        if (static_cast<std::uint16_t>(~length) != check || stream.size() - at < length ||
            !rows.Add(reinterpret_cast<const std::uint8_t*>(stream.data() + at), length)) {
            return false;
        }
        at += length;
    }
    return stream.size() - at == 4 && rows.Complete();
}

} // namespace

QImage ReadStoredPng(QByteArrayView bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        return {};
    }
    qsizetype at = sizeof kSignature;
    Chunk chunk;
    // IHDR: 8-bit RGBA, deflate, standard filters, not interlaced.
    if (!nextChunk(bytes, at, chunk) || chunk.type != "IHDR" || chunk.body.size() != 13 ||
        chunk.body.sliced(8) != QByteArrayView("\x08\x06\x00\x00\x00", 5)) {
        return {};
    }
    const auto width = qFromBigEndian<std::uint32_t>(chunk.body.data());
    const auto height = qFromBigEndian<std::uint32_t>(chunk.body.data() + 4);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        return {};
    }
    std::uint32_t dpmX = 0;
    std::uint32_t dpmY = 0;
    QImage image;
    bool haveData = false;
    while (true) {
        if (!nextChunk(bytes, at, chunk)) {
            return {};
        }
        if (chunk.type == "IEND") {
            break;
        }
        if (chunk.type == "pHYs" && chunk.body.size() == 9 && chunk.body[8] == 1 && !haveData) {
            dpmX = qFromBigEndian<std::uint32_t>(chunk.body.data());
            dpmY = qFromBigEndian<std::uint32_t>(chunk.body.data() + 4);
        } else if (chunk.type == "IDAT" && !haveData) {
            Rows rows(static_cast<int>(width), static_cast<int>(height));
            if (!rows.Allocated() || !storedPayload(chunk.body, rows)) {
                return {};
            }
            image = rows.Take();
            haveData = true;
        } else {
            return {}; // a chunk the general reader may make something of
        }
    }
    if (!haveData) {
        return {};
    }
    if (dpmX > 0 && dpmY > 0) {
        image.setDotsPerMeterX(static_cast<int>(dpmX));
        image.setDotsPerMeterY(static_cast<int>(dpmY));
    }
    return image;
}

} // namespace platform
