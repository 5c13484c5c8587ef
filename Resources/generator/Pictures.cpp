/*
 * Paints each picture of the program in code onto transparent ARGB canvases. Each painting
 * function takes a scale and draws in its own logical units through a Painter that turns on
 * antialiasing and applies the scale. The same shapes therefore give the picture at scale 1, its
 * large variant at 2, and the program icon at any size. paintings() pairs each file name with its
 * painting function, paintAllPictures runs each one at scales 1 and 2, and paintProgramIcon maps
 * the 128-unit icon onto the size asked for. Shared shapes (heart leaf, clover, tooth, star) are
 * built by helpers that several pictures reuse.
 */
#include "Pictures.h"

#include "PixelDigits.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

// Pictures that are shown transparent keep pure white out of their figures (white is what becomes
// see-through); "paper" and "cream" are the near-whites used instead.
namespace {

const QColor kPaper(0xFB, 0xFA, 0xF6);
const QColor kCream(0xFF, 0xF6, 0xE4);

// Every picture is painted in its own coordinates at a scale: 1 for the picture, 2 for its large
// variant, any other for the program icon in the icon theme's sizes.
QImage canvas(int width, int height, double scale) {
    // Rounded rather than truncated, so a fractional scale still lands on the intended pixel size:
    // the 128-unit program icon at scale 22/128 gives 22 x 22, and an 18-unit picture at scale 2
    // gives 36 x 36.
    QImage image(static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; filling with transparent gives every painting a
    // see-through background to draw on.
    image.fill(Qt::transparent);
    return image;
}

struct Painter : QPainter {
    Painter(QImage* image, double scale) : QPainter(image) {
        setRenderHint(QPainter::Antialiasing);
        // The constructor parameter hides QPainter's scale() method, so the call names the base
        // class; the scale is set before any drawing, so every later coordinate is in logical
        // units.
        QPainter::scale(scale, scale);
    }
};

// A heart-shaped leaf with its tip at the origin, lobes toward negative y, one unit long.
QPainterPath heartLeaf() {
    QPainterPath p;
    p.moveTo(0, 0);
    p.cubicTo(-0.12, -0.22, -0.58, -0.42, -0.52, -0.78);
    p.cubicTo(-0.46, -1.08, -0.10, -1.10, 0, -0.84);
    p.cubicTo(0.10, -1.10, 0.46, -1.08, 0.52, -0.78);
    p.cubicTo(0.58, -0.42, 0.12, -0.22, 0, 0);
    p.closeSubpath();
    return p;
}

// Four heart leaves around (cx, cy), each `size` long, turned by `turn` degrees.
void paintClover(QPainter& p, double cx, double cy, double size, double turn, double outlineWidth) {
    const QPainterPath leaf = heartLeaf();
    for (int i = 0; i < 4; ++i) {
        // The transform applies to the leaf in the reverse order of these calls. The unit leaf is
        // first scaled to `size`, then turned by turn + 90° steps, then moved to the centre. With
        // turn 45 the four leaves point along the diagonals.
        QTransform t;
        t.translate(cx, cy);
        t.rotate(turn + 90.0 * i);
        t.scale(size, size);
        const QPainterPath shape = t.map(leaf);
        // The gradient is centred on the clover, not on the leaf, so all four leaves share one
        // shading. Each leaf gets its own outline, so outlines cross where leaves overlap.
        QRadialGradient g(QPointF(cx, cy), size * 1.1);
        g.setColorAt(0.0, QColor(0x2E, 0x9E, 0x3C));
        g.setColorAt(1.0, QColor(0x5C, 0xC4, 0x5A));
        p.setBrush(g);
        p.setPen(QPen(QColor(0x17, 0x63, 0x24), outlineWidth));
        p.drawPath(shape);
    }
}

QImage clover(int age, int scale) {
    QImage image = canvas(18, 18, scale);
    {
        // The Painter lives in its own block so that it has ended, and its drawing is on the
        // image, before drawPixelNumber writes single pixels into the image.
        Painter p(&image, scale);
        paintClover(p, 9, 9, 8.6, 45, 0.8);
    }
    // The age is centred on the clover's middle (9, 9) in unscaled pixels: light digits with a
    // dark outline, over the leaves.
    drawPixelNumber(image, QString::number(age), 9, 9, scale, QColor(0xFF, 0xFD, 0xE8),
                    QColor(0x0E, 0x3F, 0x16));
    return image;
}

// The tooth outline in a unit box: a crown with two lobes and two roots.
QPainterPath tooth(double x, double y, double w, double h) {
    QPainterPath p;
    // Maps unit-box coordinates (u, v) into the given box, so one path serves every tooth size.
    auto pt = [&](double u, double v) { return QPointF(x + u * w, y + v * h); };
    // The outline starts at the notch between the lobes. It runs down the left side to the left
    // root's tip near v = 1, up into the fork at v = 0.62, down the right root, and back up the
    // right side to the notch.
    p.moveTo(pt(0.5, 0.16));
    p.cubicTo(pt(0.34, 0.02), pt(0.04, 0.04), pt(0.07, 0.34));
    p.cubicTo(pt(0.09, 0.55), pt(0.19, 0.62), pt(0.21, 0.80));
    p.cubicTo(pt(0.23, 0.99), pt(0.37, 1.0), pt(0.40, 0.84));
    p.cubicTo(pt(0.43, 0.70), pt(0.45, 0.62), pt(0.5, 0.62));
    p.cubicTo(pt(0.55, 0.62), pt(0.57, 0.70), pt(0.60, 0.84));
    p.cubicTo(pt(0.63, 1.0), pt(0.77, 0.99), pt(0.79, 0.80));
    p.cubicTo(pt(0.81, 0.62), pt(0.91, 0.55), pt(0.93, 0.34));
    p.cubicTo(pt(0.96, 0.04), pt(0.66, 0.02), pt(0.5, 0.16));
    p.closeSubpath();
    return p;
}

QImage toothPicture(int size, double scale, QColor light, QColor dark, QColor edge) {
    QImage image = canvas(size, size, scale);
    Painter p(&image, scale);
    // m scales the 18-unit layout to the size asked for: at size 32, m ≈ 1.78, and the box is
    // about 26.7 by 29.2 units, starting at (2.7, 1.4).
    const double m = size / 18.0;
    const QRectF box(1.5 * m, 0.8 * m, 15 * m, 16.4 * m);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setBrush(g);
    // The outline grows with the picture but never drops under one unit: at size 18 it is 1.0
    // rather than 0.9.
    p.setPen(QPen(edge, std::max(1.0, 0.9 * m)));
    p.drawPath(tooth(box.x(), box.y(), box.width(), box.height()));
    // A gleam on the left lobe.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFA, 0xFC, 0xFF, 200));
    p.drawEllipse(QRectF(box.x() + 0.18 * box.width(), box.y() + 0.14 * box.height(), 0.16 * box.width(),
                         0.12 * box.height()));
    return image;
}

QImage redArrow(double scale) {
    QImage image = canvas(18, 18, scale);
    Painter p(&image, scale);
    QPainterPath a;
    // A shaft runs from x 1.5 to 9 between y 6.5 and 11.5, then a head runs from (9, 2) and (9,
    // 16) to its tip at (16.8, 9).
    a.moveTo(1.5, 6.5);
    a.lineTo(9, 6.5);
    a.lineTo(9, 2);
    a.lineTo(16.8, 9);
    a.lineTo(9, 16);
    a.lineTo(9, 11.5);
    a.lineTo(1.5, 11.5);
    a.closeSubpath();
    // The vertical gradient spans the head's full height, 2 to 16, so the narrower shaft takes
    // only its middle tones.
    QLinearGradient g(0, 2, 0, 16);
    g.setColorAt(0, QColor(0xF2, 0x4A, 0x3A));
    g.setColorAt(1, QColor(0xC0, 0x16, 0x12));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x86, 0x0C, 0x0A), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(a);
    return image;
}

QPainterPath star(double cx, double cy, double outer, double inner) {
    QPainterPath s;
    // Ten vertices alternate between the outer and inner radius, 36° apart, starting straight up
    // at −π/2 (y grows downward); the even ones are the five points.
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(cx + r * std::cos(angle), cy + r * std::sin(angle));
        if (i == 0) {
            s.moveTo(pt);
        } else {
            s.lineTo(pt);
        }
    }
    s.closeSubpath();
    return s;
}

QImage redStar(double scale) {
    QImage image = canvas(18, 18, scale);
    Painter p(&image, scale);
    QRadialGradient g(QPointF(8, 7), 9);
    g.setColorAt(0, QColor(0xFF, 0x6A, 0x52));
    g.setColorAt(1, QColor(0xC8, 0x12, 0x14));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x84, 0x0A, 0x0C), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The centre sits below the canvas middle because the star reaches further up than down. The
    // top point is 8.6 above it, at y 1.2, while the two lower points lie only 8.6 · sin 54° ≈ 7.0
    // below, at about y 16.8.
    p.drawPath(star(9, 9.8, 8.6, 3.7));
    return image;
}

// A red leaf lying corner to corner, so that its tips show beside a clover drawn over it.
QImage redLeaf(double scale) {
    QImage image = canvas(18, 18, scale);
    Painter p(&image, scale);
    p.translate(9, 9);
    // The leaf is drawn in a frame turned −45° about the canvas centre, so its long axis runs
    // along a diagonal. Its tips at ±12.2 stop just short of the corners, which lie 9·√2 ≈ 12.7
    // from the centre.
    p.rotate(-45);
    QPainterPath leaf;
    leaf.moveTo(-12.2, 0);
    leaf.cubicTo(-6, -10.5, 6, -10.5, 12.2, 0);
    leaf.cubicTo(6, 10.5, -6, 10.5, -12.2, 0);
    leaf.closeSubpath();
    QLinearGradient g(-10, -5, 10, 5);
    g.setColorAt(0, QColor(0xF0, 0x3C, 0x2E));
    g.setColorAt(1, QColor(0xB0, 0x10, 0x18));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x7C, 0x08, 0x0E), 0.8));
    p.drawPath(leaf);
    p.setPen(QPen(QColor(0x7C, 0x08, 0x0E), 0.7));
    // The midrib runs along the leaf's axis and stops 1.2 short of each tip.
    p.drawLine(QPointF(-11, 0), QPointF(11, 0));
    return image;
}

QImage cake(double scale) {
    QImage image = canvas(32, 32, scale);
    Painter p(&image, scale);
    // Plate.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9A, 0xA4, 0xB0));
    // Parts are painted back to front: the body covers the plate's upper part, and the icing
    // covers the body's top edge.
    p.drawEllipse(QRectF(2, 26, 28, 5));
    // Body.
    QLinearGradient body(0, 16, 0, 29);
    body.setColorAt(0, QColor(0xE7, 0x8F, 0xB0));
    body.setColorAt(1, QColor(0xC0, 0x4E, 0x7C));
    p.setBrush(body);
    p.setPen(QPen(QColor(0x82, 0x2C, 0x52), 1));
    p.drawRoundedRect(QRectF(5, 16, 22, 12.5), 3, 3);
    // Icing with drips.
    QPainterPath icing;
    // The icing has a rounded top from y 15.5 and straight sides down to y 20.5. Five scallops
    // with control points at y 22.5 to 24.5 then hang over the body as drips.
    icing.moveTo(5, 19);
    icing.quadTo(5, 15.5, 9, 15.5);
    icing.lineTo(23, 15.5);
    icing.quadTo(27, 15.5, 27, 19);
    icing.lineTo(27, 20.5);
    icing.quadTo(25.5, 23, 24, 20.5);
    icing.quadTo(22, 24.5, 20, 20.5);
    icing.quadTo(17.5, 22.5, 15, 20.5);
    icing.quadTo(12.5, 24.5, 10, 20.5);
    icing.quadTo(7.5, 23, 5, 20.5);
    icing.closeSubpath();
    p.setBrush(kCream);
    p.setPen(QPen(QColor(0xC9, 0xA8, 0x86), 0.8));
    p.drawPath(icing);
    // Cherries on the band.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x18, 0x2A));
    for (double x : {9.5, 16.0, 22.5}) {
        p.drawEllipse(QPointF(x, 25), 1.6, 1.6);
    }
    // Candle and flame.
    QLinearGradient candle(14.5, 0, 17.5, 0);
    candle.setColorAt(0, QColor(0x4F, 0x8E, 0xF0));
    candle.setColorAt(1, QColor(0x2A, 0x5C, 0xC8));
    p.setBrush(candle);
    // The candle stands on the icing top at y 15.5 and rises to y 7.5. The wick continues to y 6,
    // just under the flame's rounded base at 6.4.
    p.drawRect(QRectF(14.5, 7.5, 3, 8));
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 0.8));
    p.drawLine(QPointF(16, 7.5), QPointF(16, 6));
    QPainterPath flame;
    // The flame is a teardrop from its point at (16, 0.8) down to y 6.4. Its gradient is centred
    // low, at (16, 4.8), so it is pale in the core and orange toward the rim.
    flame.moveTo(16, 0.8);
    flame.cubicTo(19.2, 3.6, 18.4, 6.4, 16, 6.4);
    flame.cubicTo(13.6, 6.4, 12.8, 3.6, 16, 0.8);
    QRadialGradient fire(QPointF(16, 4.8), 3.2);
    fire.setColorAt(0, QColor(0xFF, 0xF0, 0x80));
    fire.setColorAt(1, QColor(0xFF, 0x8A, 0x10));
    p.setPen(Qt::NoPen);
    p.setBrush(fire);
    p.drawPath(flame);
    return image;
}

// An appointment: an alarm clock showing ten past ten.
QImage appointment(double scale) {
    QImage image = canvas(32, 32, scale);
    Painter p(&image, scale);
    // The face centre lies below the canvas middle, leaving room for the bells above it.
    const QPointF c(16, 17.5);
    // Bells and feet.
    p.setPen(QPen(QColor(0x5A, 0x2A, 0x0A), 1));
    p.setBrush(QColor(0xE0, 0x9A, 0x20));
    // Angles are in sixteenths of a degree. Each bell is a half-disc whose flat side is tilted
    // 30°, one each way. The bells are drawn before the case, so the case covers whatever part of
    // them it overlaps.
    p.drawChord(QRectF(2.5, 2, 10, 10), 30 * 16, 180 * 16);
    p.drawChord(QRectF(19.5, 2, 10, 10), -30 * 16, 180 * 16);
    p.setPen(QPen(QColor(0x50, 0x50, 0x58), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 26), QPointF(6, 30));
    p.drawLine(QPointF(23, 26), QPointF(26, 30));
    // Case and face.
    QRadialGradient rim(c, 13);
    // The rim colour starts at 0.7 of the radius, which is inside the face, so only the visible
    // ring of the case carries the gradient.
    rim.setColorAt(0.7, QColor(0xF0, 0x6A, 0x2A));
    rim.setColorAt(1, QColor(0xB0, 0x3A, 0x10));
    p.setPen(QPen(QColor(0x7A, 0x24, 0x08), 1));
    p.setBrush(rim);
    p.drawEllipse(c, 12.5, 12.5);
    p.setBrush(kPaper);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 9.8, 9.8);
    // Hour marks.
    p.setPen(QPen(QColor(0x44, 0x44, 0x4C), 1.2, Qt::SolidLine, Qt::RoundCap));
    // h steps by 3, giving marks at 12, 3, 6 and 9. Angles run clockwise from 12 o'clock, so x =
    // sin and y = −cos, because y points down.
    for (int h = 0; h < 12; h += 3) {
        const double a = h * M_PI / 6;
        p.drawLine(c + QPointF(7.6 * std::sin(a), -7.6 * std::cos(a)),
                   c + QPointF(9 * std::sin(a), -9 * std::cos(a)));
    }
    // Hands.
    p.setPen(QPen(QColor(0x20, 0x20, 0x28), 1.8, Qt::SolidLine, Qt::RoundCap));
    // The hour hand moves on with the minutes: 10 h 10 min is 10.17 hours × 30° ≈ 305°.
    const double hour = (10 + 10 / 60.0) * M_PI / 6;
    p.drawLine(c, c + QPointF(5 * std::sin(hour), -5 * std::cos(hour)));
    // 10 minutes × 6° = 60°.
    const double minute = 10 * M_PI / 30;
    p.setPen(QPen(QColor(0x20, 0x20, 0x28), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(7.6 * std::sin(minute), -7.6 * std::cos(minute)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0x20, 0x20));
    p.drawEllipse(c, 1.4, 1.4);
    return image;
}

QImage deleteIcon(double scale) {
    QImage image = canvas(32, 32, scale);
    Painter p(&image, scale);
    QRadialGradient g(QPointF(13, 12), 16);
    g.setColorAt(0, QColor(0xF2, 0x5A, 0x4E));
    g.setColorAt(1, QColor(0xB4, 0x12, 0x12));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x78, 0x08, 0x08), 1));
    // A disc of radius 14 centred on the 32-unit canvas, with its gradient lit from up and to the
    // left of centre.
    p.drawEllipse(QPointF(16, 16), 14, 14);
    // The cross uses kPaper rather than white, so it stays visible when the picture is shown
    // transparent.
    p.setPen(QPen(kPaper, 3.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
    return image;
}

// Two arrows along the diagonal: pointing out of the middle (grow) or into it (shrink).
QImage sizeIcon(bool grow, double scale) {
    QImage image = canvas(16, 16, scale);
    Painter p(&image, scale);
    const QColor ink(0x33, 0x3A, 0x48);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    // Draws the shaft, then a head at `to`. d is the unit direction and n its normal. The head's
    // tip lies 1.2 past `to`, and its base lies 3.2 behind it, 3.2 to each side.
    auto arrow = [&](QPointF from, QPointF to) {
        p.drawLine(from, to);
        const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF n(-d.y(), d.x());
        QPolygonF head;
        head << to + d * 1.2 << to - d * 3.2 + n * 3.2 << to - d * 3.2 - n * 3.2;
        p.drawPolygon(head);
    };
    // Grow arrows run from near the middle out to the bottom-left and top-right corners; shrink
    // arrows run from those corners inward.
    if (grow) {
        arrow(QPointF(7, 9), QPointF(2.8, 13.2));
        arrow(QPointF(9, 7), QPointF(13.2, 2.8));
    } else {
        arrow(QPointF(1.5, 14.5), QPointF(5.6, 10.4));
        arrow(QPointF(14.5, 1.5), QPointF(10.4, 5.6));
    }
    return image;
}

// The bar behind a selected list row: a glossy blue that ends in the colour of the filler below it.
QImage selectionBar(double scale) {
    constexpr int kWidth = 3000;
    QImage image = canvas(kWidth, 16, scale);
    // A plain QPainter without antialiasing is enough for one axis-aligned fill; at scale 2 the
    // image is 6000 x 32 pixels.
    QPainter p(&image);
    p.scale(scale, scale);
    QLinearGradient g(0, 0, 0, 16);
    // Dark enough throughout for white text at a contrast of 4.5 or more; it ends in the list's filler.
    g.setColorAt(0, QColor(0x4A, 0x6A, 0xF0));
    g.setColorAt(0.5, QColor(0x2F, 0x55, 0xF2));
    g.setColorAt(1, QColor(0x1A, 0x43, 0xF3));
    p.fillRect(QRect(0, 0, kWidth, 16), g);
    return image;
}

// The program icon: a calendar sheet with a four-leaf clover on it.
QImage programIcon(double scale) {
    QImage image = canvas(128, 128, scale);
    Painter p(&image, scale);
    const QRectF sheet(12, 14, 104, 104);
    // Shadow.
    p.setPen(Qt::NoPen);
    // Six rounded rectangles at alpha 10 each, largest first and all offset downward. They stack
    // to six layers close to the sheet, and fewer toward the outer edge, so the shadow fades
    // outward.
    for (int i = 6; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawRoundedRect(sheet.translated(0, 3).adjusted(-i, -i + 2, i, i), 14 + i, 14 + i);
    }
    // Paper.
    QLinearGradient paper(0, sheet.top(), 0, sheet.bottom());
    paper.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    paper.setColorAt(1, QColor(0xE9, 0xEC, 0xF1));
    p.setBrush(paper);
    p.setPen(QPen(QColor(0x9A, 0xA2, 0xAE), 1.5));
    p.drawRoundedRect(sheet, 14, 14);
    // Red header.
    QPainterPath header;
    // Intersecting the rounded sheet with a 28-unit band gives a header with the sheet's rounded
    // top corners and a straight lower edge.
    header.addRoundedRect(sheet, 14, 14);
    QPainterPath band;
    band.addRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 28));
    QLinearGradient red(0, sheet.top(), 0, sheet.top() + 28);
    red.setColorAt(0, QColor(0xEE, 0x4B, 0x3C));
    red.setColorAt(1, QColor(0xC2, 0x1E, 0x22));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawPath(header.intersected(band));
    // The outline is drawn again with no brush because the header fill covered its top part.
    p.setPen(QPen(QColor(0x9A, 0xA2, 0xAE), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(sheet, 14, 14);
    // Binding rings.
    for (double x : {40.0, 88.0}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x7A, 0x10, 0x14));
        p.drawEllipse(QPointF(x, 27), 4, 4);
        p.setPen(QPen(QColor(0x6A, 0x72, 0x80), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, 8), QPointF(x, 26));
        p.setPen(QPen(QColor(0xD8, 0xDD, 0xE4), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - 0.8, 9), QPointF(x - 0.8, 24));
    }
    // Faint day grid.
    p.setPen(QPen(QColor(0xD4, 0xD9, 0xE1), 1));
    for (int i = 1; i < 4; ++i) {
        // Three lines below the header, 19 units apart, at y = 61, 80 and 99.
        const double y = sheet.top() + 28 + i * 19;
        p.drawLine(QPointF(sheet.left() + 8, y), QPointF(sheet.right() - 8, y));
    }
    // Clover with its stem.
    p.setPen(QPen(QColor(0x1E, 0x6E, 0x2A), 3.2, Qt::SolidLine, Qt::RoundCap));
    // The stem starts at the clover's centre and is drawn first, so the leaves cover its top end.
    QPainterPath stem;
    stem.moveTo(64, 76);
    stem.cubicTo(68, 90, 74, 100, 84, 106);
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    paintClover(p, 64, 76, 27, 45, 1.6);
    // Vein lines down each leaf.
    p.setPen(QPen(QColor(0x1A, 0x70, 0x28, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        // These are the directions paintClover gives the leaves with turn 45: turning the
        // upward-pointing leaf by a puts its axis along (sin a, −cos a). At 17 units each vein
        // stops short of the leaf's notch, which lies 0.84 × 27 ≈ 22.7 from the centre.
        const double a = (45 + 90 * i) * M_PI / 180;
        p.drawLine(QPointF(64, 76), QPointF(64 + 17 * std::sin(a), 76 - 17 * std::cos(a)));
    }
    return image;
}

} // namespace

namespace {

using Paint = std::function<QImage(double scale)>;

QImage blueTooth(int size, double scale) {
    return toothPicture(size, scale, QColor(0x9C, 0xC8, 0xFF), QColor(0x2A, 0x62, 0xD8),
                        QColor(0x14, 0x36, 0x88));
}

QImage redTooth(int size, double scale) {
    return toothPicture(size, scale, QColor(0xFF, 0x9C, 0x96), QColor(0xD0, 0x1E, 0x1E),
                        QColor(0x80, 0x0E, 0x0E));
}

// Entries come in write order. Each name is the file the picture is saved under, and each function
// paints that picture at the scale it is given.
std::vector<std::pair<QString, Paint>> paintings() {
    std::vector<std::pair<QString, Paint>> all;
    all.emplace_back(QStringLiteral("DatrovaIcon.pic"), programIcon);
    // One clover stamp per age, 19 in all, each named by its age.
    const std::array<int, 19> ages = {1,  6,  10, 16, 18, 20, 25, 30, 40, 50,
                                      60, 65, 70, 75, 80, 85, 90, 95, 100};
    for (int age : ages) {
        all.emplace_back(QStringLiteral("Kleeblatt%1.pic").arg(age),
                         [age](double scale) { return clover(age, static_cast<int>(scale)); });
    }
    all.emplace_back(QStringLiteral("GrowBigIcon.pict"), [](double scale) { return sizeIcon(true, scale); });
    all.emplace_back(QStringLiteral("ShrinkSmallIcon.pict"),
                     [](double scale) { return sizeIcon(false, scale); });
    all.emplace_back(QStringLiteral("icon32Cake.pic"), cake);
    all.emplace_back(QStringLiteral("icon32BlauerZahn.pic"),
                     [](double scale) { return blueTooth(32, scale); });
    all.emplace_back(QStringLiteral("icon32Termin.pic"), appointment);
    all.emplace_back(QStringLiteral("icon32Delete.pic"), deleteIcon);
    all.emplace_back(QStringLiteral("icon18BlauerZahn.pic"),
                     [](double scale) { return blueTooth(18, scale); });
    all.emplace_back(QStringLiteral("icon18RoterZahn.pic"), [](double scale) { return redTooth(18, scale); });
    all.emplace_back(QStringLiteral("icon18RoterPfeil.pic"), redArrow);
    all.emplace_back(QStringLiteral("icon18RoterStern.pic"), redStar);
    all.emplace_back(QStringLiteral("icon18RotesBlatt.pic"), redLeaf);
    all.emplace_back(QStringLiteral("bluebarleopard.pic"), selectionBar);
    return all;
}

} // namespace

std::vector<NamedPicture> paintAllPictures() {
    std::vector<NamedPicture> pictures;
    for (const auto& [name, paint] : paintings()) {
        // Each painting runs twice: at scale 1 for the picture and at scale 2 for its large
        // variant. For the program icon that gives 128 and 256 pixels.
        pictures.push_back({name, paint(1), paint(2)});
    }
    return pictures;
}

QImage paintProgramIcon(int size) {
    // The icon is laid out on 128 units, so size 16 gives scale 0.125 and a 16 x 16 image.
    return programIcon(size / 128.0);
}
