/*
 * Picks a text colour that stays legible over part of an image. Each pixel's sRGB channels go
 * through a linear-light table that is built once, and are weighted into a relative luminance. The
 * darkest and lightest luminances in the area then bound every contrast a text colour can have
 * there. The preferred colours are tried in order against both bounds, with black or white as the
 * fallback.
 */
#include "platform/TextContrast.h"

#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

constexpr double kReadableContrast = 4.5;

// Undoes the sRGB curve, which is a straight line up to 0.04045 and a 2.4 power above it; channel
// 128 gives about 0.216.
double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Built on first use and shared by every later call, so the power is computed 256 times in all
// rather than once per pixel channel.
const std::array<double, 256>& linearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            t[static_cast<std::size_t>(i)] = linear(i);
        }
        return t;
    }();
    return table;
}

double luminance(QRgb rgb) {
    const auto& t = linearTable();
    return 0.2126 * t[static_cast<std::size_t>(qRed(rgb))] +
           0.7152 * t[static_cast<std::size_t>(qGreen(rgb))] +
           0.0722 * t[static_cast<std::size_t>(qBlue(rgb))];
}

// The order of the arguments does not matter, and 0.05 is added to both luminances; black on white
// gives (1 + 0.05) / (0 + 0.05) = 21.
double ratio(double l1, double l2) {
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// The least contrast a text of luminance `text` has with a background whose luminances lie between
// darkest and lightest.
double leastContrast(double text, double darkest, double lightest) {
    // Inside the range, some shade between the two extremes could equal the text, so the worst
    // case is taken as no contrast at all.
    if (text >= darkest && text <= lightest) {
        return 1.0;
    }
    // Outside the range, contrast shrinks toward the nearer extreme, so testing the two ends
    // covers every pixel.
    return std::min(ratio(text, darkest), ratio(text, lightest));
}

} // namespace

double RelativeLuminance(const QColor& colour) {
    return luminance(colour.rgb());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    return ratio(RelativeLuminance(a), RelativeLuminance(b));
}

QColor ReadableTextColour(const QImage& background, const QRect& area,
                          std::initializer_list<QColor> preferred) {
    // Converted so that every scan line can be read as 32-bit QRgb values, whatever the source
    // format is.
    const QImage image = background.convertToFormat(QImage::Format_RGB32);
    const qreal scale = background.devicePixelRatio();
    // Scaled to device pixels and rounded outward so that partly covered pixels count; at ratio
    // 1.5, logical columns 1 to 2 become device columns 1 to 4.
    const QRect device(QPoint(qFloor(area.left() * scale), qFloor(area.top() * scale)),
                       QPoint(qCeil((area.right() + 1) * scale) - 1, qCeil((area.bottom() + 1) * scale) - 1));
    const QRect pixels = device.intersected(image.rect());
    // Starts inverted so that the first pixel sets both bounds.
    double darkest = 1.0;
    double lightest = 0.0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const double l = luminance(line[x]);
            darkest = std::min(darkest, l);
            lightest = std::max(lightest, l);
        }
    }
    // An area that misses the image leaves nothing to measure, and the first preferred colour, or
    // black, is returned unchecked.
    if (pixels.isEmpty()) {
        return preferred.size() > 0 ? *preferred.begin() : QColor(Qt::black);
    }
    for (const QColor& colour : preferred) {
        if (leastContrast(RelativeLuminance(colour), darkest, lightest) >= kReadableContrast) {
            return colour;
        }
    }
    // On a tie, black is chosen.
    return leastContrast(0.0, darkest, lightest) >= leastContrast(1.0, darkest, lightest) ? QColor(Qt::black)
                                                                                          : QColor(Qt::white);
}

} // namespace platform
