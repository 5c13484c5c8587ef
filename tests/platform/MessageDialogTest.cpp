#include "platform/MessageDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

using platform::MessageDialog;

namespace {

const QString kMarkupPath = QStringLiteral("/home/u/<b>Bold</b> & <i>x</i>/DatrovaPrefsDataFile");

// What a screen reader reads of the box's labels, one after another.
QStringList readAloud(const QMessageBox& box) {
    QStringList texts;
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->isVisible()) {
            continue;
        }
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
        if (read != nullptr && !read->text(QAccessible::Name).isEmpty()) {
            texts << read->text(QAccessible::Name);
        }
    }
    return texts;
}

// Shows `dialog` the way `show` names, hands the box on the screen to `look`, and closes it.
void whileShown(const MessageDialog& dialog, bool asks, const std::function<void(QMessageBox&)>& look) {
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    if (asks) {
        bool looked = false;
        QTimer::singleShot(0, &parent, [&] {
            // Whatever the look finds, the box goes, so that a failure fails the test at once instead of
            // leaving the box asking until the test's timeout.
            const auto closing = qScopeGuard([&parent] {
                for (QMessageBox* left : parent.findChildren<QMessageBox*>()) {
                    if (left->isVisible()) {
                        ADD_FAILURE() << "the box was left asking";
                        left->done(-1);
                    }
                }
            });
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            look(*box);
            looked = true;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        dialog.ShowModalWithin(&parent);
        EXPECT_TRUE(looked);
    } else {
        const QPointer<QMessageBox> box = dialog.ShowWithin(&parent);
        ASSERT_FALSE(box.isNull());
        look(*box);
        delete box.data();
    }
}

// A dialog with Try Again and Cancel whose message or explanation holds the path, the other a plain text.
MessageDialog withTexts(const QString& withPath, const QString& plain, bool pathInExplanation) {
    MessageDialog dialog;
    dialog.Title = QStringLiteral("DatrovaPrefsDataFile");
    dialog.Message = pathInExplanation ? plain : withPath;
    dialog.Explanation = pathInExplanation ? withPath : plain;
    dialog.ActionButton = QStringLiteral("&Try Again");
    dialog.CancelButton = QStringLiteral("Cancel");
    return dialog;
}

// `start` followed by "/" and `name` (with the place it stands at filled in for %1) until `length`.
QString pathOf(const QString& start, const QString& name, qsizetype length) {
    QString path = start;
    while (path.size() < length) {
        path += u'/' + QString(name).replace(QStringLiteral("%1"), QString::number(path.size()));
    }
    return path;
}

} // namespace

// A path or reason that holds markup is read as it is, in the question and in the notices, whichever
// of the two texts holds it.
TEST(MessageDialog, ShowsMarkupAsItIs) {
    const struct {
        const char* what;
        bool asks;
        bool pathInExplanation;
    } cases[] = {
        {"question, path in the explanation", true, true},
        {"question, path in the message", true, false},
        {"notice, path in the explanation", false, true},
        {"notice, path in the message", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString withPath =
            QStringLiteral("The data file \u201c%1\u201d: <u>No</u> space.").arg(kMarkupPath);
        const QString plain = QStringLiteral("Nothing was lost.");
        MessageDialog dialog = withTexts(withPath, plain, c.pathInExplanation);
        whileShown(dialog, c.asks, [&](QMessageBox& box) {
            const QStringList read = readAloud(box);
            EXPECT_TRUE(read.contains(withPath)) << read.join(u'|').toStdString();
            EXPECT_TRUE(read.contains(plain)) << read.join(u'|').toStdString();
        });
    }
}

// However long the paths and whatever their shape, the box lies in the available area of its screen, its
// buttons with it, the texts keep their start and end, and the whole texts can still be read. Run again
// at a scale of 2 by CTest.
TEST(MessageDialog, FitsTheScreenWhateverThePath) {
    const QString unbroken = pathOf(QStringLiteral("/home/u"), QStringLiteral("folder-%1"), 4000);
    const QString blanks = pathOf(QStringLiteral("/home/u"), QStringLiteral("my folder with spaces"), 3800);
    const QString reason = QStringLiteral("The data file \u201c%1\u201d cannot be written.");
    // A file and its folder, as the question names them when the folder cannot be written.
    const QString fileAndFolder = QStringLiteral(
        "The data file \u201c%1/DatrovaPrefsDataFile\u201d cannot be written: the folder "
        "\u201c%1\u201d cannot be written (Permission denied).\n\nThe previous file is kept as "
        "it was. Quit Without Saving loses the changes made since the start.");
    const struct {
        const char* what;
        bool asks;
        bool pathInExplanation;
        QString withPath;
    } cases[] = {
        {"question, path in the explanation", true, true, reason.arg(unbroken)},
        {"notice, path in the message", false, false, reason.arg(unbroken)},
        {"notice, path in the explanation", false, true, reason.arg(unbroken)},
        {"question, path of names with blanks", true, true, reason.arg(blanks)},
        {"notice, path of names with blanks in the message", false, false, reason.arg(blanks)},
        {"question, a file and its folder", true, true,
         fileAndFolder.arg(pathOf(QStringLiteral("/home/u"), QStringLiteral("folder-%1"), 3900))},
        {"question, a file and its folder of names with blanks", true, true,
         fileAndFolder.arg(pathOf(QStringLiteral("/home/u"), QStringLiteral("my folder with spaces"), 3300))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString plain = QStringLiteral("The previous file is kept as it was.");
        MessageDialog dialog = withTexts(c.withPath, plain, c.pathInExplanation);
        dialog.AlternateActionButton = QStringLiteral("&Quit Without Saving");
        whileShown(dialog, c.asks, [&](QMessageBox& box) {
            QCoreApplication::processEvents();
            const QRect area = box.screen()->availableGeometry();
            const QRect frame = box.frameGeometry();
            EXPECT_TRUE(area.contains(frame))
                << frame.width() << "x" << frame.height() << " in " << area.width() << "x" << area.height();
            for (const QAbstractButton* button : box.buttons()) {
                const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
                EXPECT_TRUE(area.contains(place)) << button->text().toStdString();
            }
            EXPECT_TRUE(box.detailedText().contains(dialog.Message));
            EXPECT_TRUE(box.detailedText().contains(dialog.Explanation));
            const QString shown = c.pathInExplanation ? box.informativeText() : box.text();
            EXPECT_TRUE(shown.startsWith(c.withPath.left(20))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(c.withPath.right(20))) << shown.toStdString();
        });
    }
}
