#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Crisp 7-pixel-high digits for numbers that must stay legible on an 18 x 18 stamp.
// Draws the number centred on (cx, cy) in fill colour with a one-pixel outline around every stroke.
void drawPixelNumber(QImage& image, const QString& digits, int cx, int cy, QColor fill, QColor outline);
