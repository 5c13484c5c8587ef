#include "platform/MessageDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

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

// The widest line of what `label` shows, laid out at the width it gives its text, breaking lines
// between words as a label does, and that width.
std::pair<qreal, int> widestLine(const QLabel& label) {
    const int width = label.contentsRect().width() - 2 * label.margin() - std::max(label.indent(), 0);
    QTextLayout layout(QString(label.text()).replace(u'\n', QChar::LineSeparator), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, width};
}

// Gives the labels of every message box that is about to show names other than Qt's, as a Qt that named
// them otherwise would have them.
class LabelsRenamed : public QObject {
public:
    explicit LabelsRenamed(QStringList names) : names_(std::move(names)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched) != nullptr) {
            for (QLabel* label : watched->findChildren<QLabel*>()) {
                if (names_.contains(label->objectName())) {
                    label->setObjectName(label->objectName() + QStringLiteral("_renamed"));
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QStringList names_;
};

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
        dialog.Paths = {c.withPath.section(u'\u201c', 1).section(u'\u201d', 0, 0),
                        c.withPath.section(u'\u201c', 2).section(u'\u201d', 0, 0)};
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
            const QString shown = c.pathInExplanation ? box.informativeText() : box.text();
            // A text shown whole needs no details.
            if (shown != c.withPath) {
                EXPECT_TRUE(box.detailedText().contains(dialog.Message));
                EXPECT_TRUE(box.detailedText().contains(dialog.Explanation));
            }
            EXPECT_TRUE(shown.startsWith(c.withPath.left(20))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(c.withPath.right(20))) << shown.toStdString();
        });
    }
}

// Whatever the paths, only they are shortened, each in its own middle: the words around them, above all the
// reason, are read whole; no line is wider than its label; and the box lies on the screen. CTest runs
// this on screens of several sizes at scales from 1 to 3.
TEST(MessageDialog, ShortensOnlyThePaths) {
    const QString file = QStringLiteral("/DatrovaPrefsDataFile");
    const QString reason =
        QStringLiteral("another program changed it after the start, so it is not replaced");
    const QString saveFailed = QStringLiteral("The data file \u201c%1\u201d cannot be written: %2.");
    const QString folderFailed =
        QStringLiteral("the folder \u201c%1\u201d cannot be written (Permission denied)");
    const QString unbroken = pathOf(QStringLiteral("/home/u"), QStringLiteral("folder-%1"), 3300);
    const QString blanks = pathOf(QStringLiteral("/home/u"), QStringLiteral("my folder with spaces"), 3300);
    const QString longNames =
        pathOf(QStringLiteral("/home/u"), QString(190, u'n') + QStringLiteral("%1"), 3300);
    const QString cjk = pathOf(QStringLiteral("/home/u"), QStringLiteral("\u6587\u4ef6\u5939%1"), 1500);
    const struct {
        const char* what;
        bool pathInExplanation;
        QString folder; // where the folder of the data file is named in the reason as well
    } shapes[] = {
        {"a short path", true, QStringLiteral("/home/user/.config/datrovix")},
        {"a short path in the message", false, QStringLiteral("/home/user/.config/datrovix")},
        {"a long path with blanks", true, blanks},
        {"a long path without blanks", true, unbroken},
        {"a long path without blanks in the message", false, unbroken},
        {"long names without blanks", true, longNames},
        {"a long path of CJK names", true, cjk},
        {"two long paths with blanks", true, blanks},
        {"two long paths without blanks", true, longNames},
    };
    for (const auto& c : shapes) {
        SCOPED_TRACE(c.what);
        const bool two = QString::fromLatin1(c.what).startsWith(QStringLiteral("two"));
        const QString path = c.folder + file;
        const QString withPath = saveFailed.arg(path, two ? folderFailed.arg(c.folder) : reason);
        const QString plain = QStringLiteral("The previous file is kept as it was.");
        MessageDialog dialog = withTexts(withPath, plain, c.pathInExplanation);
        dialog.AlternateActionButton = QStringLiteral("&Quit Without Saving");
        dialog.Paths = {path, two ? c.folder : QString()};
        whileShown(dialog, true, [&](QMessageBox& box) {
            QCoreApplication::processEvents();
            const QRect area = box.screen()->availableGeometry();
            EXPECT_TRUE(area.contains(box.frameGeometry()))
                << box.frameGeometry().width() << "x" << box.frameGeometry().height() << " in "
                << area.width() << "x" << area.height();
            const QString shown = c.pathInExplanation ? box.informativeText() : box.text();
            // The sentence around the paths is whole, and each path keeps its start and its file's name.
            for (const QString& words :
                 {QStringLiteral("The data file \u201c/home/u"), QStringLiteral("\u201d cannot be written: "),
                  two ? QStringLiteral("Permission denied).") : QString(reason + u'.')}) {
                EXPECT_TRUE(shown.contains(words)) << shown.toStdString();
            }
            EXPECT_TRUE(shown.contains(file + QStringLiteral("\u201d cannot"))) << shown.toStdString();
            if (two) {
                EXPECT_TRUE(shown.contains(QStringLiteral(": the folder \u201c/home/u")))
                    << shown.toStdString();
            }
            // A short path leaves room enough on any screen to be shown whole.
            if (c.folder.size() < 100) {
                EXPECT_EQ(shown, withPath);
            }
            if (shown != withPath) {
                EXPECT_TRUE(box.detailedText().contains(withPath));
            }
            for (const QLabel* label : box.findChildren<QLabel*>()) {
                if (label->isVisible() && !label->text().isEmpty()) {
                    const auto [widest, width] = widestLine(*label);
                    EXPECT_LE(widest, width) << label->text().toStdString();
                }
            }
        });
    }
}

// Where Qt's labels are not found by their names, the box is shown as Qt lays it out: nothing shortened,
// no details, and the program goes on.
TEST(MessageDialog, LabelsNotFoundLeaveTheBoxAsQtLaysItOut) {
    const QString main = QStringLiteral("qt_msgbox_label");
    const QString informative = QStringLiteral("qt_msgbox_informativelabel");
    const QString withPath = QStringLiteral("The data file \u201c%1\u201d cannot be written.")
                                 .arg(pathOf(QStringLiteral("/home/u"), QStringLiteral("folder-%1"), 4000));
    const struct {
        const char* what;
        bool asks;
        bool pathInExplanation;
        QStringList renamed;
    } cases[] = {
        {"question, the message's label", true, true, {main}},
        {"question, both labels", true, true, {main, informative}},
        {"question, the explanation's label", true, true, {informative}},
        {"notice, the message's label", false, false, {main}},
        {"notice, the explanation's label", false, true, {informative}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageDialog dialog =
            withTexts(withPath, QStringLiteral("The previous file is kept as it was."), c.pathInExplanation);
        dialog.Paths = {withPath.section(u'\u201c', 1).section(u'\u201d', 0, 0)};
        const LabelsRenamed renamed(c.renamed);
        whileShown(dialog, c.asks, [&](QMessageBox& box) {
            EXPECT_EQ(box.text(), dialog.Message);
            EXPECT_EQ(box.informativeText(), dialog.Explanation);
            EXPECT_TRUE(box.detailedText().isEmpty());
        });
    }
}
