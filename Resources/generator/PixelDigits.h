#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Crisp 7-pixel-high digits for numbers that must stay legible on an 18 x 18 stamp.
// Draws the number centred on (cx, cy) in fill colour with a one-pixel outline around every stroke.
// At a scale above 1 each pixel of the digits is a square of scale x scale image pixels, and (cx, cy)
// is in unscaled pixels: the large variant of a stamp shows the same digits, as sharp.
void drawPixelNumber(QImage& image, const QString& digits, int cx, int cy, int scale, QColor fill,
                     QColor outline);
