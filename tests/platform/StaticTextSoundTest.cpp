/*
 * Gtest cases check that the label keeps its text while showing carriage returns as line breaks,
 * that style setters reach the Qt widget, that the canvas paints its backdrop under its Paint
 * handler, and that sounds open only from files with a RIFF WAVE header and count their plays.
 */
#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "platform/Sound.h"
#include "platform/StaticText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

TEST(StaticText, CarriageReturnIsALineBreakAndTheTextIsKept) {
    QWidget parent;
    platform::StaticText label(&parent);
    label.SetText(QStringLiteral("Datrovix  1.0\r\r(c) line"));
    EXPECT_EQ(label.Text(), QStringLiteral("Datrovix  1.0\r\r(c) line"));
    // Text() returns the stored string with its carriage returns, while Qt's text() shows each one
    // as a newline.
    EXPECT_EQ(label.text(), QStringLiteral("Datrovix  1.0\n\n(c) line"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(StaticText, StyleReachesTheWidget) {
    QWidget parent;
    platform::StaticText label(&parent);
    // As this test uses them, align code 1 centres and 2 aligns right.
    label.SetTextAlign(1);
    label.SetTextColor(QColor(0x26, 0x24, 0xDB));
    label.SetTextSize(12);
    label.SetUnderline(true);
    label.SetMultiline(true);
    EXPECT_TRUE(label.alignment() & Qt::AlignHCenter);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0x26, 0x24, 0xDB));
    EXPECT_EQ(label.font().pixelSize(), 12);
    EXPECT_TRUE(label.font().underline());
    EXPECT_TRUE(label.wordWrap());
    label.SetTextAlign(2);
    EXPECT_TRUE(label.alignment() & Qt::AlignRight);
}

TEST(Canvas, DrawsItsBackdropThenItsPaintHandler) {
    QWidget parent;
    platform::Canvas canvas(&parent);
    canvas.resize(10, 10);
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    canvas.SetBackdrop(std::make_shared<platform::Picture>(red));
    canvas.Paint = [](platform::Graphics& g) {
        g.SetForeColor(Qt::blue);
        g.FillRect(6, 6, 4, 4);
    };
    const QImage shot = canvas.grab().toImage();
    // Pixel 1,1 is inside the 4 by 4 red backdrop and outside the blue rectangle from 6,6 to 9,9,
    // so red there and blue at 8,8 show the backdrop drawn first and the handler on top.
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(8, 8), QColor(Qt::blue));
}

TEST(Sound, LoadsOnlyRiffWaveFilesAndCountsPlays) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray content;
        bool loads;
    };
    const QByteArray wave = QByteArray("RIFF") + QByteArray(4, '\0') + QByteArray("WAVEfmt ");
    // Only a file starting with RIFF, four size bytes and WAVE opens; a bare RIFF tag, a FORM/AIFF
    // header and an empty file don't, and a missing file also gives nullptr.
    const Case cases[] = {
        {"good.wav", wave, true},
        {"short.wav", QByteArray("RIFF"), false},
        {"aiff.wav", QByteArray("FORM") + QByteArray(4, '\0') + QByteArray("AIFF"), false},
        {"empty.wav", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        EXPECT_EQ(platform::Sound::Open(path) != nullptr, c.loads);
    }
    EXPECT_EQ(platform::Sound::Open(dir.filePath(QStringLiteral("missing.wav"))), nullptr);

    platform::Sound::SetOutputEnabled(false);
    platform::Sound::ResetPlayCount();
    auto sound = platform::Sound::Open(dir.filePath(QStringLiteral("good.wav")));
    ASSERT_NE(sound, nullptr);
    sound->Play();
    sound->Play();
    EXPECT_EQ(platform::Sound::PlayCount(), 2);
    // Output is enabled again so tests run after this one don't inherit the disabled state.
    platform::Sound::SetOutputEnabled(true);
}
