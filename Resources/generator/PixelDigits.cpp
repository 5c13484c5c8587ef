/*
 * Draws a decimal number into an image as hand-made 7-row pixel glyphs with an outline, writing
 * glyph pixels directly instead of painting them. drawPixelNumber lays the digits out centred,
 * using the glyph table for the ink and glyphWidth for the widths. It collects every ink pixel,
 * writes the outline around them, then writes the fill over it.
 */
#include "PixelDigits.h"

#include <array>
#include <vector>

namespace {

// Every glyph is 7 rows high; widths differ, with the 1 three columns wide and the others four.
constexpr int kRows = 7;

// One glyph per digit, rows top to bottom; '#' is ink.
const std::array<std::array<const char*, kRows>, 10> kGlyphs = {{
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
    {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"},
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"},
    {"###.", "...#", "...#", ".##.", "...#", "...#", "###."},
    {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."},
    {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."},
    {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."},
    {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
}};

int glyphWidth(int digit) {
    // The glyph's width is the length of its first row; all rows of a glyph in the table are the
    // same length.
    return static_cast<int>(std::char_traits<char>::length(kGlyphs[digit][0]));
}

} // namespace

void drawPixelNumber(QImage& image, const QString& digits, int cx, int cy, int scale, QColor fill,
                     QColor outline) {
    std::vector<int> values;
    int width = 0;
    for (QChar c : digits) {
        const int d = c.digitValue();
        // Non-digit characters are skipped and add no width, so an empty or digit-free string
        // draws nothing.
        if (d < 0) {
            continue;
        }
        // Neighbouring digits are separated by one blank column: "16" is 3 + 1 + 4 = 8 columns
        // wide.
        if (!values.empty()) {
            width += 1;
        }
        values.push_back(d);
        width += glyphWidth(d);
    }
    // Centring is in whole pixels. For 8 columns at cx 9 the digits take columns 5 to 12, and top
    // = cy − 3 puts rows 6 to 12 around cy 9.
    const int left = cx - width / 2;
    const int top = cy - kRows / 2;

    std::vector<QPoint> ink;
    int x = left;
    for (int d : values) {
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < glyphWidth(d); ++col) {
                if (kGlyphs[d][row][col] == '#') {
                    ink.emplace_back(x + col, top + row);
                }
            }
        }
        x += glyphWidth(d) + 1;
    }
    // One pixel of the digits: a square of scale x scale image pixels.
    auto setPixel = [&](QPoint p, QRgb rgb) {
        for (int y = p.y() * scale; y < (p.y() + 1) * scale; ++y) {
            for (int x = p.x() * scale; x < (p.x() + 1) * scale; ++x) {
                // Pixels outside the image are dropped, so an outline at the border is clipped
                // rather than written out of range.
                if (image.rect().contains(x, y)) {
                    image.setPixel(x, y, rgb);
                }
            }
        }
    };
    const QRgb outlineRgb = outline.rgba();
    // The outline goes first, as a 3 x 3 block around every ink pixel. The fill written after it
    // covers the ink pixels themselves, so only a one-pixel rim of outline remains.
    for (const QPoint& p : ink) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                setPixel(QPoint(p.x() + dx, p.y() + dy), outlineRgb);
            }
        }
    }
    const QRgb fillRgb = fill.rgba();
    for (const QPoint& p : ink) {
        setPixel(p, fillRgb);
    }
}
