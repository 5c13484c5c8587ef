#pragma once

#include <QImage>
#include <QString>
#include <vector>

// One picture of the program, under the file name it is loaded by, and its large variant at twice
// the size.
struct NamedPicture {
    QString fileName;
    QImage image;
    QImage large;
};

// All pictures, painted from scratch.
std::vector<NamedPicture> paintAllPictures();

// The program icon at size x size pixels, for the desktop's icon theme.
QImage paintProgramIcon(int size);
