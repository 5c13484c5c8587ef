#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <initializer_list>

namespace platform {

// Relative luminance and contrast ratio of two colours, as the web's accessibility guidelines define
// them: 1 for equal colours, 21 for black on white.
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

// The text colour to write on the pixels of `area` (in the image's logical pixels) of `background`: the first
// of `preferred` that keeps the readable contrast of 4.5 with every one of those pixels, else black or white,
// whichever keeps the higher contrast with the least favourable pixel.
QColor ReadableTextColour(const QImage& background, const QRect& area,
                          std::initializer_list<QColor> preferred);

} // namespace platform
