#pragma once

#include <QImage>
#include <QString>

// Writes an image as PNG content with its rows stored unfiltered and uncompressed: the program reads its
// pictures at start-up, and rows that need no unfiltering and no inflating are the fastest to read.
// The pixels, the image header and the other chunks are those Qt writes. False when it cannot be
// written.
bool WriteUnfilteredPng(const QImage& image, const QString& path);
