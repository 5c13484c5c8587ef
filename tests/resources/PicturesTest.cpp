/*
 * Checks the picture accessors of app/Pictures.h and the PictureStore they share. kPictures pairs
 * each file with its accessor, its laid-out size and whether it loads transparent, and most tests
 * walk that table. The fixture releases the store around each test so every accessor loads anew.
 * ScratchResources points the store at an empty folder, which shows that missing or broken files
 * give null until a good copy arrives. Loaded pictures are shared, so a change by one caller, such
 * as SetTransparent, is seen by the next.
 */
#include "ResourceFolder.h"

#include "app/Pictures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

using Accessor = platform::PicturePtr (*)();

struct Named {
    const char* file;
    Accessor accessor;
    int size; // width and height the callers lay out for
    bool transparent;
};

// Each size is both width and height, and only the icon18 and icon32 entries load transparent.
const Named kPictures[] = {
    {"DatrovaIcon.pic", DatrovaIcon, 128, false},
    {"Kleeblatt1.pic", Kleeblatt1, 18, false},
    {"Kleeblatt6.pic", Kleeblatt6, 18, false},
    {"Kleeblatt10.pic", Kleeblatt10, 18, false},
    {"Kleeblatt16.pic", Kleeblatt16, 18, false},
    {"Kleeblatt18.pic", Kleeblatt18, 18, false},
    {"Kleeblatt20.pic", Kleeblatt20, 18, false},
    {"Kleeblatt25.pic", Kleeblatt25, 18, false},
    {"Kleeblatt30.pic", Kleeblatt30, 18, false},
    {"Kleeblatt40.pic", Kleeblatt40, 18, false},
    {"Kleeblatt50.pic", Kleeblatt50, 18, false},
    {"Kleeblatt60.pic", Kleeblatt60, 18, false},
    {"Kleeblatt65.pic", Kleeblatt65, 18, false},
    {"Kleeblatt70.pic", Kleeblatt70, 18, false},
    {"Kleeblatt75.pic", Kleeblatt75, 18, false},
    {"Kleeblatt80.pic", Kleeblatt80, 18, false},
    {"Kleeblatt85.pic", Kleeblatt85, 18, false},
    {"Kleeblatt90.pic", Kleeblatt90, 18, false},
    {"Kleeblatt95.pic", Kleeblatt95, 18, false},
    {"Kleeblatt100.pic", Kleeblatt100, 18, false},
    {"GrowBigIcon.pict", GrowBigIcon, 16, false},
    {"ShrinkSmallIcon.pict", ShrinkSmallIcon, 16, false},
    {"icon32Cake.pic", icon32Cake, 32, true},
    {"icon32BlauerZahn.pic", icon32BlauerZahn, 32, true},
    {"icon32Termin.pic", icon32Termin, 32, true},
    {"icon32Delete.pic", icon32Delete, 32, true},
    {"icon18BlauerZahn.pic", icon18BlauerZahn, 18, true},
    {"icon18RoterZahn.pic", icon18RoterZahn, 18, true},
    {"icon18RoterPfeil.pic", icon18RoterPfeil, 18, true},
    {"icon18RoterStern.pic", icon18RoterStern, 18, true},
    {"icon18RotesBlatt.pic", icon18RotesBlatt, 18, true},
};

class Pictures : public ::testing::Test {
protected:
    void SetUp() override { PictureStore::Release(); }
    void TearDown() override { PictureStore::Release(); }
};

} // namespace

TEST_F(Pictures, TheDefaultFolderIsResourcesBesideTheExecutablesFolder) {
    EXPECT_EQ(QDir(PictureStore::ResourcesFolder()).canonicalPath(),
              QDir(testsupport::BuiltResources()).canonicalPath());
}

TEST_F(Pictures, EveryPictureLoadsAtItsSizeSharedAndOnlyTheMarkedOnesTransparent) {
    for (const Named& n : kPictures) {
        SCOPED_TRACE(n.file);
        const platform::PicturePtr first = n.accessor();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Width(), n.size);
        EXPECT_EQ(first->Height(), n.size);
        EXPECT_EQ(first->Transparent(), n.transparent ? 1 : 0);
        // A second call must return the same object, not a fresh load.
        EXPECT_EQ(n.accessor().get(), first.get());
    }
    // This picture stays out of the table because it is not square: it is much wider than it is
    // tall.
    const platform::PicturePtr bar = bluebarleopard();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Transparent(), 0);
    EXPECT_GE(bar->Width(), 1920) << "covers a row of a wide list";
    EXPECT_GE(bar->Height(), 12);
    EXPECT_LE(bar->Height(), 20);
}

// The stamp code marks a clover transparent on the shared picture; later callers see it so.
// Every picture has a large variant at exactly twice its size, painted for it rather than scaled up.
TEST_F(Pictures, EveryPictureHasALargeVariantAtTwiceItsSize) {
    for (const Named& n : kPictures) {
        SCOPED_TRACE(n.file);
        const platform::PicturePtr picture = n.accessor();
        ASSERT_NE(picture, nullptr);
        const QImage& large = picture->LargeImage();
        // The large variant has exactly twice each side and device pixel ratio 2, so it draws at
        // the same logical size.
        ASSERT_EQ(large.size(), QSize(2 * n.size, 2 * n.size));
        EXPECT_EQ(large.devicePixelRatio(), 2);
        // The small image scaled up and converted to the large one's format stands for a mere
        // enlargement; the large variant must differ from it.
        const QImage blownUp = picture->Image().scaled(large.size()).convertToFormat(large.format());
        EXPECT_NE(large, blownUp);
    }
    const platform::PicturePtr bar = bluebarleopard();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->LargeImage().size(), QSize(2 * bar->Width(), 2 * bar->Height()));
}

// From build/bin the lookup finds the sibling Resources folder; from prefix/bin it finds
// share/datrovix/Resources under the prefix.
TEST_F(Pictures, TheFolderIsFoundBesideTheProgramBuiltOrInstalled) {
    QTemporaryDir root;
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("build/bin")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("build/Resources")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("prefix/bin")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("prefix/share/datrovix/Resources")));
    EXPECT_EQ(PictureStore::ResourcesFolderOf(dir.filePath(QStringLiteral("build/bin"))),
              dir.filePath(QStringLiteral("build/Resources")));
    EXPECT_EQ(PictureStore::ResourcesFolderOf(dir.filePath(QStringLiteral("prefix/bin"))),
              dir.filePath(QStringLiteral("prefix/share/datrovix/Resources")));
}

TEST_F(Pictures, AChangeByOneCallerIsSeenByTheNext) {
    platform::PicturePtr clover = Kleeblatt40();
    ASSERT_NE(clover, nullptr);
    // The change is made on the shared object, so the next accessor call sees it.
    clover->SetTransparent(1);
    EXPECT_EQ(Kleeblatt40()->Transparent(), 1);
}

TEST_F(Pictures, EveryCloverIsItsOwnPicture) {
    std::set<QByteArray> seen;
    for (const Named& n : kPictures) {
        if (QByteArray(n.file).startsWith("Kleeblatt")) {
            const QImage& image = n.accessor()->Image();
            // Hashes each clover's raw pixel bytes; a repeated hash means two clover files hold
            // the same image.
            const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
            EXPECT_TRUE(seen.insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1)).second)
                << n.file;
        }
    }
}

TEST(PictureStoreTest, AMissingPictureIsNoneAndLoadsOnceItIsThere) {
    testsupport::ScratchResources folder;
    // In an empty scratch folder every accessor gives null, and asking again still gives null.
    EXPECT_EQ(icon18RoterZahn(), nullptr);
    EXPECT_EQ(Kleeblatt25(), nullptr);
    EXPECT_EQ(icon18RoterZahn(), nullptr);

    ASSERT_TRUE(folder.copyIn(QStringLiteral("icon18RoterZahn.pic")));
    ASSERT_TRUE(folder.copyIn(QStringLiteral("Kleeblatt25.pic")));
    // Unlike the alert sound, a null from a missing file is not kept: the next call after the copy
    // loads the picture.
    const platform::PicturePtr tooth = icon18RoterZahn();
    ASSERT_NE(tooth, nullptr);
    EXPECT_EQ(tooth->Transparent(), 1);
    const platform::PicturePtr clover = Kleeblatt25();
    ASSERT_NE(clover, nullptr);
    EXPECT_EQ(clover->Transparent(), 0);

    // Once loaded, the file is not needed any more.
    ASSERT_TRUE(QFile::remove(folder.path(QStringLiteral("icon18RoterZahn.pic"))));
    // The accessor returns the cached picture without reading the removed file again.
    EXPECT_EQ(icon18RoterZahn().get(), tooth.get());
}

TEST(PictureStoreTest, AFileThatIsNoPictureIsNoneUntilItIsReplaced) {
    testsupport::ScratchResources folder;
    struct Case {
        const char* what;
        QByteArray content;
    };
    // Each content, written in turn over the same file, must give null. None of them is kept,
    // since the good copy loads afterwards.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("birthday list, not a picture")},
        {"truncated PNG", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(folder.write(QStringLiteral("icon32Delete.pic"), c.content));
        EXPECT_EQ(icon32Delete(), nullptr);
    }
    // The file is removed first because QFile::copy does not overwrite an existing file.
    ASSERT_TRUE(QFile::remove(folder.path(QStringLiteral("icon32Delete.pic"))));
    ASSERT_TRUE(folder.copyIn(QStringLiteral("icon32Delete.pic")));
    ASSERT_NE(icon32Delete(), nullptr);
    EXPECT_EQ(icon32Delete()->Transparent(), 1);
}

TEST(PictureStoreTest, FileNamesMatchExactlyWithTheirCase) {
    testsupport::ScratchResources folder;
    QFile::copy(QDir(testsupport::BuiltResources()).filePath(QStringLiteral("GrowBigIcon.pict")),
                folder.path(QStringLiteral("growbigicon.pict")));
    QFile::copy(QDir(testsupport::BuiltResources()).filePath(QStringLiteral("GrowBigIcon.pict")),
                folder.path(QStringLiteral("GrowBigIcon.pic")));
    // Neither the lower-case name nor the .pic extension is taken for GrowBigIcon.pict; only the
    // exact name loads.
    EXPECT_EQ(GrowBigIcon(), nullptr);
    ASSERT_TRUE(folder.copyIn(QStringLiteral("GrowBigIcon.pict")));
    EXPECT_NE(GrowBigIcon(), nullptr);
}
