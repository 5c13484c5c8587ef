/*
 * Tests platform::Listbox through its own calls and through the Qt model, header and viewport it
 * exposes. Cells, bold flags and headings are read back from the list and from listModel().
 * Pictures are checked by grabbing the painted viewport, clicks and heading sorts are driven with
 * QTest mouse events, and Tab keys are sent to an inline editor. Helpers build a test picture, a
 * paint device that only collects drawn text, and a reader of the first column. The last test
 * compares what a cell draws, and how long it takes to paint, for a short name and for one of
 * millions of characters.
 */
#include "platform/Listbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using platform::Listbox;

namespace {

// The picture has a white border 4 px wide around a coloured square: at the default size of 18 the
// square covers pixels 4 to 13. The row-picture test expects that white border not to be drawn
// once SetTransparent(1) is set.
platform::PicturePtr square(QColor colour, int size = 18) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(4, 4, size - 8, size - 8, colour);
    p.end();
    auto picture = std::make_shared<platform::Picture>(image);
    picture->SetTransparent(1);
    return picture;
}

// A paint device that keeps the texts drawn on it, in the order they are drawn, and nothing else.
class TextRecorder : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating any of them, so text reaches
    // drawTextItem as text rather than as paths.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    // Texts are appended with no separator, so texts drawn in sequence run together, and an elided
    // cell contributes its elided string.
    void drawTextItem(const QPointF&, const QTextItem& item) override { text += item.text(); }
    Type type() const override { return User; }

    QString text;
};

// A paint device of a given size whose engine is a TextRecorder. text() returns everything painted
// on it so far.
class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    QString text() const { return engine_.text; }

protected:
    // Reports a 96 dpi, 32-bit device. Millimetres follow from 25.4 mm per inch at 96 dpi, that is
    // 254/960 mm per pixel: a 300-pixel width gives 76200/960 = 79 mm after integer division.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmWidthMM:
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The ratio is 1, so the scaled value is the scale factor itself.
            return static_cast<int>(devicePixelRatioFScale());
        }
        // Any metric not listed reports 0.
        return 0;
    }

private:
    QSize size_;
    // Mutable because paintEngine() is const by Qt's signature, yet it must hand out a non-const
    // engine.
    mutable TextRecorder engine_;
};

} // namespace

TEST(Listbox, RowsCellsAndBoldStayWithTheirRow) {
    Listbox list;
    list.SetColumnCount(2);
    list.AddRow(QStringLiteral("a"));
    list.AddRow(QStringList{QStringLiteral("b"), QStringLiteral("7")});
    list.SetCell(0, 1, QStringLiteral("25"));
    list.SetCellBold(1, 0, true);

    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("a"));
    EXPECT_EQ(list.Cell(0, 1), QStringLiteral("25"));
    EXPECT_EQ(list.Cell(1, 1), QStringLiteral("7"));
    EXPECT_FALSE(list.CellBold(0, 0));
    EXPECT_TRUE(list.CellBold(1, 0));
    // The model carries what a screen reader reads.
    EXPECT_EQ(list.listModel()->data(list.listModel()->index(1, 0), Qt::DisplayRole).toString(),
              QStringLiteral("b"));
    EXPECT_TRUE(list.listModel()->data(list.listModel()->index(1, 0), Qt::FontRole).value<QFont>().bold());

    // Outside the list nothing happens.
    list.SetCell(5, 0, QStringLiteral("x"));
    list.SetCell(0, 2, QStringLiteral("x"));
    EXPECT_EQ(list.Cell(5, 0), QString());
    EXPECT_EQ(list.Cell(0, 2), QString());
    EXPECT_EQ(list.ListCount(), 2);

    list.DeleteAllRows();
    EXPECT_EQ(list.ListCount(), 0);
    list.AddRow(QStringLiteral("c"));
    EXPECT_FALSE(list.CellBold(0, 0)) << "a new row starts plain";
}

TEST(Listbox, HeadingsWidthsOffsetsAndTextSize) {
    Listbox list;
    list.resize(300, 200);
    list.SetColumnCount(2);
    list.SetHeading(0, QStringLiteral("Feiertage:"));
    EXPECT_EQ(list.Heading(0), QStringLiteral("Feiertage:"));
    EXPECT_EQ(list.listModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Feiertage:"));

    // "250,50" gives column 0 250 px and column 1 50 px, filling the 300-px width.
    list.SetColumnWidths(QStringLiteral("250,50"));
    EXPECT_EQ(list.ColumnWidth(0), 250);
    EXPECT_EQ(list.ColumnWidth(1), 50);

    list.SetColumnAlignmentOffset(0, 20);
    list.AddRow(QStringLiteral("x"));
    list.SetCellAlignmentOffset(0, 0, 1);
    EXPECT_EQ(list.ColumnAlignmentOffset(0), 20);
    EXPECT_EQ(list.CellAlignmentOffset(0, 0), 1);

    list.SetTextSize(20);
    EXPECT_EQ(list.font().pixelSize(), 20);
    // After SetTextSize(20) the row height must at least fit one line of the 20-pixel font.
    // SetDefaultRowHeight then sets it exactly.
    EXPECT_GE(list.RowHeight(), QFontMetrics(list.font()).height());
    list.SetDefaultRowHeight(18);
    EXPECT_EQ(list.RowHeight(), 18);
    list.DeleteAllRows();
    EXPECT_EQ(list.DefaultRowHeight(), 18) << "emptying the list keeps the row height";
}

TEST(Listbox, RowPictureIsDrawnInFrontOfTheRowWithWhiteShowingThrough) {
    Listbox list;
    list.resize(200, 100);
    list.SetHasHeading(false);
    list.SetColumnWidths(QStringLiteral("200"));
    list.SetColumnAlignmentOffset(0, 20);
    list.AddRow(QStringLiteral("text"));
    list.SetRowPicture(0, square(Qt::red));
    list.SetDefaultRowHeight(18);
    list.show();
    QApplication::processEvents();

    const QImage shot = list.viewport()->grab().toImage();
    const QRect row = list.visualRect(list.listModel()->index(0, 0));
    // The red middle of the picture, near the row's left edge.
    const QColor middle = shot.pixelColor(row.left() + 1 + 9, row.top() + 9);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    // Its white corner is not drawn: the row's background shows.
    EXPECT_EQ(shot.pixelColor(row.left() + 2, row.top() + 1),
              shot.pixelColor(row.left() + 150, row.top() + 1));
    EXPECT_NE(list.RowPicture(0), nullptr);
}

TEST(Listbox, CellClickReportsRowColumnAndPosition) {
    Listbox list;
    list.resize(300, 200);
    list.SetColumnCount(2);
    list.SetColumnWidths(QStringLiteral("100,100"));
    list.AddRow(QStringLiteral("a"));
    list.AddRow(QStringLiteral("b"));
    list.show();
    QApplication::processEvents();

    int row = -1, column = -1, x = -1, y = -1;
    // The expected x and y are relative to the cell's top-left corner: a click at the corner plus
    // (5, 3) must report 5 and 3.
    list.CellClick = [&](int r, int c, int px, int py) {
        row = r;
        column = c;
        x = px;
        y = py;
        return false;
    };
    const QRect cell = list.visualRect(list.listModel()->index(1, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(5, 3));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 3);

    list.SetHelpTag(QStringLiteral("wird 25"));
    EXPECT_EQ(list.HelpTag(), QStringLiteral("wird 25"));
}

namespace {

// Column 0 texts in row order, used to see the order of the rows after a sort.
QStringList firstColumn(const Listbox& list) {
    QStringList cells;
    for (int r = 0; r < list.ListCount(); ++r) {
        cells << list.Cell(r, 0);
    }
    return cells;
}

// Clicks the middle of the column's header section. sectionViewportPosition includes any
// horizontal scroll.
void clickHeading(Listbox& list, int column) {
    QHeaderView* header = list.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2));
}

} // namespace

TEST(Listbox, HeadingsSortOnlyWhenAskedAndASecondClickReverses) {
    Listbox list;
    list.resize(300, 200);
    list.SetColumnCount(2);
    list.SetColumnWidths(QStringLiteral("100,100"));
    for (const char* text : {"beta", "Alpha", "gamma"}) {
        list.AddRow(QString::fromLatin1(text));
    }
    list.show();
    QApplication::processEvents();

    // Before SetHeadingsSort(true), a heading click must keep the order as added and show no sort
    // indicator.
    clickHeading(list, 0);
    EXPECT_EQ(firstColumn(list), QStringList({"beta", "Alpha", "gamma"}));
    EXPECT_FALSE(list.header()->isSortIndicatorShown());

    list.SetHeadingsSort(true);
    clickHeading(list, 0);
    EXPECT_EQ(firstColumn(list), QStringList({"Alpha", "beta", "gamma"})); // text, ignoring case
    EXPECT_EQ(list.SortedColumn(), 0);
    EXPECT_TRUE(list.header()->isSortIndicatorShown());
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // A second click on the same heading reverses the order and turns the indicator to descending.
    clickHeading(list, 0);
    EXPECT_EQ(firstColumn(list), QStringList({"gamma", "beta", "Alpha"}));
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// Tab is pressed in the last column and Shift+Backtab in the first. In both cases the edit must
// commit "x" and close, and row 0 must stay the single selected and current row.
TEST(Listbox, ATabNoHandlerTakesClosesTheEditorInItsRow) {
    const struct Case {
        int column;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{1, Qt::Key_Tab, {}}, {0, Qt::Key_Backtab, Qt::ShiftModifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Listbox list;
        list.resize(300, 200);
        list.SetColumnCount(2);
        list.SetColumnType(0, 3);
        list.SetColumnType(1, 3);
        list.AddRow(QStringList{QStringLiteral("a"), QStringLiteral("b")});
        list.AddRow(QStringList{QStringLiteral("c"), QStringLiteral("d")});
        list.show();
        QApplication::processEvents();
        list.SetListIndex(0);
        list.EditCell(0, c.column);
        auto* editor = list.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Selecting everything first makes the typed "x" replace the cell's old text instead of
        // being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("x"));
        QTest::keyClick(editor, c.key, c.modifiers);
        EXPECT_FALSE(list.IsEditing());
        EXPECT_EQ(list.Cell(0, c.column), QStringLiteral("x"));
        EXPECT_EQ(list.ListIndex(), 0);
        EXPECT_EQ(list.SelCount(), 1);
        EXPECT_EQ(list.currentIndex().row(), 0);
    }
}

// A name of millions of characters (a data file edited by hand) costs its cell little more to draw than
// a name a little too long for it, and shows as any long name does: its start, elided.
TEST(Listbox, AVeryLongTextCostsItsCellNoMoreThanALongOne) {
    const QString words = QStringLiteral("Annemarie Wilhelmine von Hohenzollern ");
    // The phrase is 38 characters long: 5,000,000 / 38 = 131578, plus 1 gives 131579 copies, or
    // 5,000,002 characters.
    const QString name = words.repeated(5'000'000 / words.size() + 1);
    Listbox list;
    list.resize(300, 60);
    list.SetHasHeading(false);
    list.SetTextSize(12);
    list.SetColumnWidths(QStringLiteral("300"));
    list.AddRow(QStringLiteral("Anna"));
    list.show();
    QApplication::processEvents();

    // What the cell shows: the texts drawn when the list is painted.
    const auto shown = [&](const QString& text) {
        list.SetCell(0, 0, text);
        TextDevice device(list.viewport()->size());
        QPainter painter(&device);
        list.viewport()->render(&painter);
        return device.text();
    };
    // 200 characters already overflow the 300-px column at a 12-px text size, so the cell must
    // show the name's start followed by U+2026.
    const QString longShown = shown(name.first(200));
    EXPECT_TRUE(longShown.startsWith(QStringLiteral("Annemarie Wilhelmine"))) << longShown.toStdString();
    EXPECT_TRUE(longShown.endsWith(QChar(0x2026))) << longShown.toStdString();
    // The full name must draw exactly the same elided string as its 200-character start.
    EXPECT_EQ(shown(name), longShown);

    // The quickest of a few paints: a busy machine only ever makes a paint slower. A paint slower than
    // the bound is not repeated, so that a cell that lays out the whole text fails in one paint. Laid
    // out whole, the long name takes a hundred thousand times as long as the short one; cut to what
    // its cell can show, about ten times (reading the name once remains).
    QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Returns the quickest of up to `times` renders into the same image.
    const auto quickestPaint = [&](const QString& text, int times, qint64 bound) {
        list.SetCell(0, 0, text);
        qint64 quickest = std::numeric_limits<qint64>::max();
        // The first render always runs. Once the quickest time exceeds the bound, the loop ends,
        // so a slow layout costs one paint, not `times`.
        for (int i = 0; i < times && (i == 0 || quickest <= bound); ++i) {
            QElapsedTimer timer;
            timer.start();
            list.viewport()->render(&image);
            quickest = std::min(quickest, timer.nsecsElapsed());
        }
        return quickest;
    };
    // An unlimited bound lets all 20 reference paints of the 60-character name run.
    const qint64 overfilling = quickestPaint(name.first(60), 20, std::numeric_limits<qint64>::max());
    // A factor of 500 leaves room for reading the long name once, about ten times the reference,
    // while a whole layout, about a hundred thousand times, fails.
    const qint64 bound = 500 * overfilling;
    EXPECT_LE(quickestPaint(name, 5, bound), bound)
        << "a paint of a cell with a 60-character name took " << overfilling << " ns";
}
