#include "EntriesSupport.h"

#include "platform/TextContrast.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace entriestest;

namespace {

// The cell as the list's delegate paints it, in the state the list is in. The view's own focus frame,
// drawn over the row, is not part of it.
QImage paintCell(ListBoxExt* list, int row, int column) {
    const QModelIndex index = list->listModel()->index(row, column);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.widget = list;
    option.font = list->font();
    option.rect = QRect(QPoint(), list->visualRect(index).size());
    option.state.setFlag(QStyle::State_Selected, list->Selected(row));
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(list->palette().color(QPalette::Base));
    QPainter painter(&image);
    list->itemDelegate()->paint(&painter, option, index);
    return image;
}

// The contrast of the text the list paints in a cell with the background behind it: the cell is painted
// with its text and without; the pixels that differ are the text's. The text colour is the text pixel
// that stands out most (one the glyphs cover whole); the result is its least contrast with any
// background pixel behind the text.
double textContrast(ListBoxExt* list, int row, int column) {
    const QString text = list->Cell(row, column);
    const QImage withText = paintCell(list, row, column);
    list->SetCell(row, column, QString());
    const QImage without = paintCell(list, row, column);
    list->SetCell(row, column, text);
    EXPECT_EQ(withText.size(), without.size());
    QColor textColour;
    double strongest = 0;
    std::vector<QColor> behind;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            const QColor ink = withText.pixelColor(x, y);
            const QColor background = without.pixelColor(x, y);
            if (ink == background) {
                continue;
            }
            behind.push_back(background);
            if (const double c = platform::ContrastRatio(ink, background); c > strongest) {
                strongest = c;
                textColour = ink;
            }
        }
    }
    EXPECT_FALSE(behind.empty()) << "no text painted";
    double least = 21;
    for (const QColor& background : behind) {
        least = std::min(least, platform::ContrastRatio(textColour, background));
    }
    return least;
}

} // namespace

// Each fill a selected row can have (the bar while the list has the focus, the grey one without it, in an
// inactive window and while a menu is open) keeps the row's text readable.
TEST(SelectionContrast, SelectedTextIsReadableOnEverySelectionFill) {
    testsupport::AppHarness harness{{.mainWindow = false}};
    App& a = harness.open();
    setEntries(a, {{3, 12, 1970, "HILMAR TILL", '*'}, {4, 1, 1980, "HELMUT", '*'}});
    WindowGeburtstage* w = openEntries(a);
    ASSERT_NE(w, nullptr);
    w->Show();
    QWidget other;
    other.resize(120, 80);
    QMenu* menu = w->menuBar()->actions().front()->menu();
    ASSERT_NE(menu, nullptr);
    ListBoxExt* list = w->ListBox1;

    struct Case {
        const char* state;
        bool barShown;
        std::function<void()> enter;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"list focused", true, [&] { list->setFocus(); }, [] {}},
        {"focus elsewhere", false, [&] { list->clearFocus(); }, [&] { list->setFocus(); }},
        {"window inactive", false,
         [&] {
             other.show();
             other.activateWindow();
         },
         [&] {
             other.hide();
             w->activateWindow();
         }},
        {"menu open", false, [&] { menu->popup(w->mapToGlobal(QPoint(10, 10))); }, [&] { menu->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        w->activateWindow();
        list->setFocus();
        QApplication::processEvents();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->listModel()->index(0, 3)).center());
        ASSERT_TRUE(list->Selected(0));
        c.enter();
        QApplication::processEvents();
        EXPECT_EQ(list->HasFocus || list->HasCellFocus, c.barShown) << "the state under test";
        EXPECT_GE(textContrast(list, 0, 3), 4.5);
        EXPECT_GE(textContrast(list, 0, 0), 4.5);
        c.leave();
        QApplication::processEvents();
    }
    closeWindow(w);
}
