#pragma once

#include "platform/Control.h"
#include "platform/Picture.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>
#include <vector>

namespace platform {

// The rows of a Listbox: cells with text and their own settings, a picture per row, the headings.
// The view shows it; screen readers read it through the usual item roles.
class ListboxModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct CellData {
        QString text;
        bool bold = false;
        int alignmentOffset = 0;
    };
    struct RowData {
        std::vector<CellData> cells; // grows on demand up to the column count
        PicturePtr picture;
    };

    explicit ListboxModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Many changes in a row: the views hear of them once, at endBatch, as one reset.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return batch_ > 0; }

    int columns() const { return columns_; }
    void setColumns(int count);
    int rows() const { return static_cast<int>(rows_.size()); }

    int appendRow(const QStringList& texts);
    void removeRow(int row);
    void clear();

    bool validCell(int row, int column) const {
        return row >= 0 && row < rows() && column >= 0 && column < columns_;
    }
    const CellData* cell(int row, int column) const;
    // A writable cell, created when the row has not used that column yet; nullptr outside the list.
    CellData* mutableCell(int row, int column);
    void cellChanged(int row, int column);

    const RowData* row(int row) const;
    RowData* mutableRow(int row);
    void rowChanged(int row);

    QString heading(int column) const;
    void setHeading(int column, const QString& text);

    int columnOffset(int column) const;
    void setColumnOffset(int column, int offset);

    void setBaseFont(const QFont& font);
    const QFont& baseFont() const { return font_; }
    const QFont& boldFont() const { return boldFont_; }

private:
    std::vector<RowData> rows_;
    QStringList headings_;
    std::vector<int> columnOffsets_;
    int columns_ = 1;
    int batch_ = 0;
    QFont font_;
    QFont boldFont_;
};

// Draws a Listbox cell: the row picture in front of column 0, the text after the column's and the
// cell's alignment offsets, bold where the cell says so.
class ListboxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ListboxDelegate(class Listbox* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    class Listbox* list_;
};

// A list of rows and columns with optional headings. Rows are added and read by index; cell texts,
// bold cells, row pictures and offsets are the program's, the drawing is the delegate's.
// Reading or writing a cell outside the list does nothing (reads give an empty text).
class Listbox : public QTreeView, public Control {
    Q_OBJECT
public:
    explicit Listbox(QWidget* parent = nullptr);
    ~Listbox() override;

    ListboxModel* listModel() const { return model_; }

    int ColumnCount() const { return model_->columns(); }
    void SetColumnCount(int count);
    bool HasHeading() const { return hasHeading_; }
    void SetHasHeading(bool has);
    QString Heading(int column) const { return model_->heading(column); }
    void SetHeading(int column, const QString& text);

    // Pixel widths separated by commas ("250,50"); an empty text shares the width evenly.
    QString ColumnWidths() const { return columnWidths_; }
    void SetColumnWidths(const QString& widths);
    int ColumnWidth(int column) const { return columnWidth(column); }
    bool ColumnsResizable() const { return columnsResizable_; }
    void SetColumnsResizable(bool resizable);

    void AddRow(const QString& text) { AddRow(QStringList{text}); }
    void AddRow(const QStringList& cells);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const { return model_->rows(); }
    // Rebuilding many rows: the view is told once, at EndUpdate. Calls nest.
    void BeginUpdate() { model_->beginBatch(); }
    void EndUpdate() { model_->endBatch(); }

    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    bool CellBold(int row, int column) const;
    void SetCellBold(int row, int column, bool bold);
    int CellAlignmentOffset(int row, int column) const;
    void SetCellAlignmentOffset(int row, int column, int offset);
    int ColumnAlignmentOffset(int column) const { return model_->columnOffset(column); }
    void SetColumnAlignmentOffset(int column, int offset);

    // The picture in front of a row, drawn as the picture says (white shows the row when Transparent).
    PicturePtr RowPicture(int row) const;
    void SetRowPicture(int row, PicturePtr picture);

    // -1: the height follows the font (and row pictures).
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);
    // The height every row has now.
    int RowHeight() const;

    // Pixel size; "System" is the application's default family.
    int TextSize() const { return textSize_; }
    void SetTextSize(int pixels);
    QString TextFont() const { return textFont_; }
    void SetTextFont(const QString& family);

    void SetScrollBarVertical(bool on);
    void SetScrollbarHorizontal(bool on);
    void SetBorder(bool on);

    // Raised when the user presses the mouse on a cell: row, column and the position inside the cell.
    // Returning true keeps the list from selecting the row.
    std::function<bool(int row, int column, int x, int y)> CellClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyFont();
    void applyColumnWidths();

    ListboxModel* model_;
    QString columnWidths_;
    QString textFont_ = QStringLiteral("System");
    int textSize_ = 0;
    int defaultRowHeight_ = -1;
    bool hasHeading_ = true;
    bool columnsResizable_ = false;
    int tallestPicture_ = 0;
};

} // namespace platform
