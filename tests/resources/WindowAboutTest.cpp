#include "ResourceFolder.h"

#include "app/WindowAbout.h"
#include "platform/Canvas.h"
#include "platform/StaticText.h"
#include "support/AppHarness.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Without the main window, the About window is the only window the harness opens.
testsupport::AppHarness::Options withoutMainWindow() {
    testsupport::AppHarness::Options options;
    options.mainWindow = false;
    return options;
}

// Gives null when the action left no window, which is why each test asserts before using the
// result.
WindowAbout* openAbout(App& a) {
    a.AboutAbout_Action();
    return WindowAbout::existing();
}

// Closing only queues the window's deletion, so the deferred deletes are flushed here; without
// that, existing() could still return the closed window to the next case.
void closeAbout() {
    if (WindowAbout* w = WindowAbout::existing()) {
        w->FileClose_Action();
    }
    testsupport::AppHarness::flushDeletes();
}

// Compares every pixel with pure white, so an image with no pixels counts as all white.
bool allWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(WindowAboutTest, TitleFollowsTheLanguageAtOpening) {
    testsupport::AppHarness harness(withoutMainWindow());
    App& a = harness.open();
    struct Case {
        int language;
        QString title;
    };
    // Languages 3, -1 and 99 expect the same title as language 0, so an unknown number gets the
    // English title.
    const Case cases[] = {
        {0, QStringLiteral("About Datrovix")},     {1, QStringLiteral("De Datrovix")},
        {2, QString::fromUtf8("Über Datrovix")},   {3, QStringLiteral("About Datrovix")},
        {6, QStringLiteral("Acerca de Datrovix")}, {-1, QStringLiteral("About Datrovix")},
        {99, QStringLiteral("About Datrovix")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        a.gLanguage = c.language;
        WindowAbout* w = openAbout(a);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Title(), c.title);
        EXPECT_FALSE(w->Title().endsWith(QStringLiteral("...")));
        closeAbout();
    }
}

TEST(WindowAboutTest, ShowsNameVersionAndCopyright) {
    testsupport::AppHarness harness(withoutMainWindow());
    App& a = harness.open();
    struct Case {
        QString version;
        QString text;
    };
    // Text() keeps carriage returns; with an empty version the name is still followed by its two
    // spaces before the tail.
    const QString tail = QStringLiteral("\r\r") + QChar(0xA9) + WindowAbout::CopyrightLine();
    const Case cases[] = {
        {QStringLiteral("1.0.0"), QStringLiteral("Datrovix  1.0.0") + tail},
        {QString(), QStringLiteral("Datrovix  ") + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        a.gVersion = c.version;
        WindowAbout* w = openAbout(a);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->StaticText1->Text(), c.text);
        // The shown label text holds "\n\n" where Text() holds "\r\r".
        EXPECT_TRUE(w->StaticText1->text().contains(QStringLiteral("\n\n")));
        closeAbout();
    }
}

TEST(WindowAboutTest, OneWindowWithItsLayoutWhoseTitleKeepsItsLanguageUntilReopened) {
    testsupport::AppHarness harness(withoutMainWindow());
    App& a = harness.open();
    a.gLanguage = 6;
    WindowAbout* w = openAbout(a);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // A second open brings back the same window rather than a new one.
    EXPECT_EQ(openAbout(a), w);

    EXPECT_EQ(w->Width(), 275);
    EXPECT_EQ(w->Height(), 172); // the menu bar does not eat the content area
    EXPECT_EQ(w->Canvas1->widget()->geometry(), QRect(15, 14, 128, 128));
    EXPECT_EQ(w->StaticText1->widget()->geometry(), QRect(150, 47, 112, 95));
    EXPECT_EQ(w->StaticText2->widget()->geometry(), QRect(15, 148, 240, 20));
    EXPECT_EQ(w->StaticText1->TextColor(), QColor(0x26, 0x24, 0xDB));
    EXPECT_EQ(w->StaticText1->TextAlign(), 1);
    EXPECT_EQ(w->StaticText2->TextSize(), 10);
    EXPECT_TRUE(w->StaticText2->Text().contains(QStringLiteral("example.org")));

    a.gLanguage = 1;
    // The title was set for language 6 at opening and stays Spanish while the window is open.
    EXPECT_EQ(openAbout(a)->Title(), QStringLiteral("Acerca de Datrovix"));
    closeAbout();
    EXPECT_EQ(WindowAbout::existing(), nullptr);
    // Only a fresh opening after the close picks up language 1.
    EXPECT_EQ(openAbout(a)->Title(), QStringLiteral("De Datrovix"));
    closeAbout();
}

TEST(WindowAboutTest, ShowsTheProgramIconOrABlankCanvasWithoutIt) {
    testsupport::AppHarness harness(withoutMainWindow());
    App& a = harness.open();
    {
        WindowAbout* w = openAbout(a);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->Canvas1->Backdrop(), nullptr);
        // Compares the pixmap pointers, so the canvas must hold the very icon object DatrovaIcon()
        // gives.
        EXPECT_EQ(w->Canvas1->Backdrop().get(), DatrovaIcon().get());
        EXPECT_FALSE(allWhite(w->Canvas1->grab().toImage()));
        closeAbout();
    }
    // While `empty` is in scope, the next opening gets a null backdrop and the canvas paints
    // white.
    testsupport::ScratchResources empty;
    WindowAbout* w = openAbout(a);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Canvas1->Backdrop(), nullptr);
    EXPECT_TRUE(allWhite(w->Canvas1->grab().toImage()));
    closeAbout();
}
