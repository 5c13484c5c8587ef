#pragma once

#include "platform/Picture.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QStringList>
#include <QVariant>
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
        QVariant tag; // the program's own value for the cell; the list does not read it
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
    // Inserts a row before `row` (at the end when row is out of range); returns where it went.
    int insertRow(int row, const QStringList& texts);
    void removeRow(int row);
    void clear();
    // Reorders the rows: order[i] is the former index of the row that goes to position i; must be a
    // permutation of 0 .. rows() - 1 (anything else is refused). Selection and current row follow.
    bool permuteRows(const std::vector<int>& order);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }

    // 0 default, 1 left, 2 centre, 3 right.
    int columnAlignment(int column) const;
    void setColumnAlignment(int column, int alignment);

    // The row added or inserted last, followed through moves; -1 when none or when it was removed.
    int lastRow() const { return lastRow_; }

    // Raised for a cell text the user changes in the cell editor: at every edit and when it is committed.
    std::function<void(int row, int column)> userEdited;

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
    // A per-column setting (offset, alignment): 0 for a column never set.
    static int columnValue(const std::vector<int>& values, int column);
    void setColumnValue(std::vector<int>& values, int column, int value);

    std::vector<RowData> rows_;
    std::vector<int> columnAlignments_;
    int lastRow_ = -1;
    QStringList headings_;
    std::vector<int> columnOffsets_;
    int columns_ = 1;
    int batch_ = 0;
    QFont font_;
    QFont boldFont_;
};

} // namespace platform
