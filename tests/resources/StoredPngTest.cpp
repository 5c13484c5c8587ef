#include "ResourceFolder.h"

#include "platform/Crc32.h"
#include "platform/Picture.h"
#include "platform/StoredPng.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What Qt's own reader makes of the bytes, in the format pictures are kept in.
QImage readByQt(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The stored picture with its header claiming another height, the header's checksum made to match:
// only the rows do not.
QByteArray withHeight(QByteArray png, quint32 height) {
    qToBigEndian(height, png.data() + 20);
    const auto* typed = reinterpret_cast<const std::uint8_t*>(png.constData() + 12);
    qToBigEndian(platform::Crc32(0, typed, 17), png.data() + 29);
    return png;
}

QStringList generatedPictures() {
    return QDir(testsupport::BuiltResources())
        .entryList({QStringLiteral("*.pic"), QStringLiteral("*.pict")}, QDir::Files, QDir::Name);
}

} // namespace

// Every generated picture takes the short way, and gives exactly what Qt's reader gives.
TEST(StoredPng, ReadsEveryGeneratedPictureAsQtDoes) {
    const QStringList names = generatedPictures();
    ASSERT_GE(names.size(), 60);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = contentOf(QDir(testsupport::BuiltResources()).filePath(name));
        const QImage fast = platform::ReadStoredPng(bytes);
        const QImage qt = readByQt(bytes);
        ASSERT_FALSE(fast.isNull());
        ASSERT_FALSE(qt.isNull());
        EXPECT_EQ(fast.format(), qt.format());
        EXPECT_EQ(fast.size(), qt.size());
        EXPECT_EQ(fast.dotsPerMeterX(), qt.dotsPerMeterX());
        EXPECT_EQ(fast.dotsPerMeterY(), qt.dotsPerMeterY());
        EXPECT_TRUE(fast == qt);
    }
}

// The rows are read block by block as they come; a header that claims more or fewer rows than the
// stored blocks hold is not this layout. The 128-pixel icon's rows run across two blocks.
TEST(StoredPng, RowsMustFillThePictureExactly) {
    const QByteArray icon = contentOf(QDir(testsupport::BuiltResources()).filePath("DatrovaIcon.pic"));
    const QImage whole = platform::ReadStoredPng(icon);
    ASSERT_EQ(whole.size(), QSize(128, 128));
    EXPECT_TRUE(platform::ReadStoredPng(withHeight(icon, 128)) == whole) << "the header rewritten as it was";
    for (const quint32 height : {127U, 129U, 64U, 1U}) {
        SCOPED_TRACE(height);
        EXPECT_TRUE(platform::ReadStoredPng(withHeight(icon, height)).isNull());
    }
}

// Anything else is left to Qt's reader, so a picture opens (or fails) as it did.
TEST(StoredPng, LeavesOtherAndDamagedFilesToTheGeneralReader) {
    const QByteArray stored = contentOf(QDir(testsupport::BuiltResources()).filePath("icon18RotesBlatt.pic"));
    ASSERT_FALSE(platform::ReadStoredPng(stored).isNull());
    QByteArray compressed;
    {
        QBuffer buffer(&compressed);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(readByQt(stored).save(&buffer, "PNG"));
    }
    QByteArray damaged = stored;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x10);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(readByQt(stored).save(&buffer, "BMP"));
    }
    struct Case {
        const char* what;
        QByteArray bytes;
        bool opens;      // by Picture::Open, as before
        bool samePixels; // as the stored file's
    };
    const Case cases[] = {
        {"compressed PNG", compressed, true, true},
        {"BMP", bmp, true, false},
        {"one bit flipped in the pixels", damaged, false, false},
        {"cut short", stored.left(stored.size() - 20), false, false},
        {"signature only", stored.left(8), false, false},
        {"empty", QByteArray(), false, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(platform::ReadStoredPng(c.bytes).isNull());
        const QString path = dir.filePath(QStringLiteral("Case.pic"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const platform::PicturePtr picture = platform::Picture::Open(path);
        EXPECT_EQ(picture != nullptr, c.opens);
        if (picture != nullptr && c.samePixels) {
            EXPECT_TRUE(picture->Image() == readByQt(stored));
        }
    }
}
