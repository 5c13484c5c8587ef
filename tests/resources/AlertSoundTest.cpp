/*
 * Checks the shared alert sound and the chime file behind it. The fixture releases PictureStore
 * around each test so the sound is loaded anew. It also turns sound output off and resets the play
 * count, so Play only counts. The tests show that one loaded sound is shared by every caller. A
 * missing or non-wave file gives null until the store is released. The built file must be a short,
 * soft 16-bit PCM wave, and audio output starts only after later turns of the event loop.
 */
#include "ResourceFolder.h"

#include "app/Pictures.h"
#include "platform/Sound.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

class AlertSound : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops any sound cached by an earlier test, so that each test makes its own first load.
        PictureStore::Release();
        platform::Sound::SetOutputEnabled(false);
        platform::Sound::ResetPlayCount();
    }
    void TearDown() override {
        PictureStore::Release();
        platform::Sound::SetOutputEnabled(true);
    }
};

} // namespace

TEST_F(AlertSound, LoadsOnceAndIsShared) {
    const platform::SoundPtr sound = TerminAlertSndReduziertWave();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(TerminAlertSndReduziertWave().get(), sound.get());
    sound->Play();
    TerminAlertSndReduziertWave()->Play();
    EXPECT_EQ(platform::Sound::PlayCount(), 2);
}

TEST_F(AlertSound, MissingAtFirstUseStaysNoneForTheRun) {
    testsupport::ScratchResources folder;
    // With the scratch folder empty, the first call finds no file. That null is kept even after
    // the file is copied in, until the store is released.
    EXPECT_EQ(TerminAlertSndReduziertWave(), nullptr);
    ASSERT_TRUE(folder.copyIn(QStringLiteral("TerminAlertSndReduziertWave.wav")));
    EXPECT_EQ(TerminAlertSndReduziertWave(), nullptr);

    // A new run (after the release at exit) tries again.
    PictureStore::Release();
    EXPECT_NE(TerminAlertSndReduziertWave(), nullptr);
}

TEST_F(AlertSound, AFileThatIsNoWaveIsNone) {
    testsupport::ScratchResources folder;
    // Bytes that are no wave file make the loader return null.
    ASSERT_TRUE(
        folder.write(QStringLiteral("TerminAlertSndReduziertWave.wav"), QByteArray("ID3 an mp3 perhaps")));
    EXPECT_EQ(TerminAlertSndReduziertWave(), nullptr);
}

// The generated chime: 16-bit PCM, shorter than a second, audible but well below full scale.
TEST(AlertSoundFile, IsAShortSoftPcmChime) {
    QFile file(
        QDir(testsupport::BuiltResources()).filePath(QStringLiteral("TerminAlertSndReduziertWave.wav")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    ASSERT_GE(wav.size(), 44);
    // WAV header fields are little-endian. u16 and u32 read them at the fixed offsets of the
    // 44-byte header this file is required to have.
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    // The RIFF size at offset 4 counts every byte after the first 8.
    EXPECT_EQ(u32(4), static_cast<quint32>(wav.size() - 8));
    EXPECT_EQ(u16(20), 1) << "PCM";
    EXPECT_EQ(u16(34), 16) << "bits per sample";
    const quint32 rate = u32(24);
    const quint16 channels = u16(22);
    ASSERT_EQ(wav.mid(36, 4), "data");
    const quint32 dataBytes = u32(40);
    ASSERT_EQ(44 + dataBytes, static_cast<quint32>(wav.size()));
    // The duration is data bytes divided by bytes per second; each 16-bit frame takes channels × 2
    // bytes. For example, 22050 data bytes at 44100 Hz mono give 0.25 s.
    const double seconds = static_cast<double>(dataBytes) / (rate * channels * 2);
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 1.0);

    int peak = 0;
    for (quint32 i = 0; i < dataBytes / 2; ++i) {
        peak = std::max(peak,
                        std::abs(static_cast<int>(qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i))));
    }
    // The peak must lie between a tenth and six tenths of full scale, 32767.
    EXPECT_GT(peak, 32767 / 10);
    EXPECT_LT(peak, 32767 * 6 / 10);
    // It fades out instead of ending in a click.
    const int last = std::abs(static_cast<int>(qFromLittleEndian<qint16>(wav.constData() + wav.size() - 2)));
    EXPECT_LT(last, 100);
}

TEST_F(AlertSound, TheAudioOutputStartsOnceTheLoopIsFreeNotInsideThePlay) {
    platform::Sound::SetOutputEnabled(true);
    const platform::SoundPtr sound = TerminAlertSndReduziertWave();
    ASSERT_NE(sound, nullptr);
    sound->Play();
    sound->Play();
    EXPECT_FALSE(sound->HasOutput()); // a rebuild that plays does not wait for the audio backend
    EXPECT_EQ(platform::Sound::PlayCount(), 2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sound->HasOutput()); // nor does the next turn of the loop: the window paints first
    EXPECT_TRUE(QTest::qWaitFor([&] { return sound->HasOutput(); }, 5000));
}
