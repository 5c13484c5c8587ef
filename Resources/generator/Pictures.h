#pragma once

#include <QImage>
#include <QString>
#include <vector>

// One picture of the program, under the file name it is loaded by.
struct NamedPicture {
    QString fileName;
    QImage image;
};

// All pictures, painted from scratch.
std::vector<NamedPicture> paintAllPictures();
