// A message window where there is no screen at all, as after the last monitor went away: a process of its
// own, as the screens are set before the application starts.
#include "platform/MessageDialog.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Before the QApplication of the test main exists: the offscreen platform starts with no screen.
const bool kNoScreen =
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" DATROVIX_TEST_FIXTURES "/NoScreen.json");

} // namespace

// Qt cannot put a window up without a screen: the question counts as unanswered, as when no one is there
// to ask, a notice is not shown, and the program goes on.
TEST(MessageDialog, WithoutAScreenNothingIsShown) {
    ASSERT_TRUE(QGuiApplication::screens().isEmpty());
    platform::MessageDialog question;
    question.Title = QStringLiteral("DatrovaPrefsDataFile was not saved");
    question.Message = QStringLiteral("Your entries and settings could not be saved.");
    question.Explanation = QStringLiteral("The data file \u201c/home/u/.config/DatrovaPrefsDataFile\u201d "
                                          "cannot be written: No space left on device.");
    question.ActionButton = QStringLiteral("&Try Again");
    question.CancelButton = QStringLiteral("Cancel");
    question.Paths = {QStringLiteral("/home/u/.config/DatrovaPrefsDataFile")};
    QWidget window; // made before the screen went; it cannot be shown now either
    for (QWidget* parent : {&window, static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(parent != nullptr ? "over a window" : "over no window");
        EXPECT_EQ(question.ShowModalWithin(parent), platform::MessageDialog::Answer::Unanswered);
        EXPECT_TRUE(question.ShowWithin(parent).isNull());
    }
}
