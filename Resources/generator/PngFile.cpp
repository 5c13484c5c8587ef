/*
 * Writes a PNG whose image data is stored unfiltered and uncompressed. Qt first encodes the image
 * into memory. unfilteredPng then copies that file chunk by chunk, replacing the first IDAT with
 * one built from unfilteredRows at zlib level 0 and dropping any further IDATs. chunk and crc32
 * frame the new chunk with its length and checksum. The result is written through a QSaveFile.
 */
#include "PngFile.h"

#include <QBuffer>
#include <QSaveFile>
#include <QtEndian>
#include <array>
#include <cstdint>

namespace {

std::uint32_t crc32(const QByteArray& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                // The reflected CRC-32 table that PNG chunk checksums use, built once on the first
                // call.
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const QByteArray& type, const QByteArray& body) {
    const QByteArray typed = type + body;
    // The length counts only the body; the checksum covers the type and the body, as PNG requires.
    return bigEndian(static_cast<std::uint32_t>(body.size())) + typed + bigEndian(crc32(typed));
}

// Filter type 0 and the RGBA bytes of each row, as Qt's writer lays them out for a picture with alpha.
QByteArray unfilteredRows(const QImage& image) {
    // Converting to non-premultiplied ARGB makes the bytes straight RGBA: an 18-pixel row becomes
    // 1 + 72 = 73 bytes.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray rows;
    rows.reserve(argb.height() * (1 + 4 * argb.width()));
    for (int y = 0; y < argb.height(); ++y) {
        rows += '\0';
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            rows += static_cast<char>(qRed(line[x]));
            rows += static_cast<char>(qGreen(line[x]));
            rows += static_cast<char>(qBlue(line[x]));
            rows += static_cast<char>(qAlpha(line[x]));
        }
    }
    return rows;
}

// Qt's PNG with its image data chunks replaced; Qt's own bytes where its header is not the 8-bit RGBA,
// non-interlaced kind that unfilteredRows matches.
QByteArray unfilteredPng(const QByteArray& png, const QImage& image) {
    constexpr int kSignature = 8;
    QByteArray out = png.left(kSignature);
    bool dataWritten = false;
    // Each chunk wraps its body in 12 bytes of frame (length, type, checksum); the loop stops once
    // fewer than 12 bytes remain.
    for (qsizetype at = kSignature; at + 12 <= png.size();) {
        const auto length = qFromBigEndian<std::uint32_t>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray body = png.mid(at + 8, length);
        // Only bit depth 8, colour type 6 (RGBA) and no interlacing match the rows built here; for
        // any other header, Qt's file is returned unchanged.
        if (type == "IHDR" && (body.size() != 13 || body.at(8) != 8 || body.at(9) != 6 || body.at(12) != 0)) {
            return png;
        }
        if (type != "IDAT") {
            out += png.mid(at, 12 + length);
        } else if (!dataWritten) {
            // Level 0: stored blocks. qCompress puts the length in front of the zlib stream.
            out += chunk("IDAT", qCompress(unfilteredRows(image), 0).mid(4));
            // Any later IDAT chunk is skipped, because the one written holds the whole image.
            dataWritten = true;
        }
        at += 12 + static_cast<qsizetype>(length);
    }
    return out;
}

} // namespace

bool WriteUnfilteredPng(const QImage& image, const QString& path) {
    QBuffer qtPng;
    qtPng.open(QIODevice::WriteOnly);
    // The image is encoded to memory first, so a failed encode never touches the path.
    if (!image.save(&qtPng, "PNG", 100)) {
        return false;
    }
    QSaveFile file(path);
    // The new file replaces whatever is at the path only when commit succeeds.
    return file.open(QIODevice::WriteOnly) && file.write(unfilteredPng(qtPng.data(), image)) >= 0 &&
           file.commit();
}
