/*
 * Holds the rows as a vector of RowData whose cells vector may be shorter than the column count,
 * and serves them to Qt views through the table-model roles. Row and cell changes take one of two
 * paths: outside a batch each mutator sends the matching begin/end or dataChanged signals itself,
 * inside a batch it edits the vectors silently and the one reset at the outermost endBatch tells
 * the views. lastRow_ is adjusted by insert, remove, clear and permute so it keeps naming the same
 * row. Per-column alignment and offset live in sparse vectors that read 0 where never set.
 */
#include "platform/ListboxModel.h"

#include <QApplication>
#include <algorithm>
#include <utility>

namespace platform {

ListboxModel::ListboxModel(QObject* parent) : QAbstractTableModel(parent) {
    // The bold font is derived once from the base font here, so data() hands out either one
    // without building a font per call.
    setBaseFont(QApplication::font());
}

int ListboxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows();
}

int ListboxModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant ListboxModel::data(const QModelIndex& index, int role) const {
    // A cell inside the column count but beyond the row's stored cells is still valid: cell()
    // returns nullptr for it and it reads as empty text in the regular font.
    if (!index.isValid() || !validCell(index.row(), index.column())) {
        return {};
    }
    const CellData* c = cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return c != nullptr ? c->text : QString();
    case Qt::FontRole:
        return (c != nullptr && c->bold) ? boldFont_ : font_;
    case Qt::DecorationRole:
        // The row picture is reported only for column 0, so a view draws it once per row.
        if (index.column() == 0 && rows_[index.row()].picture != nullptr) {
            return rows_[index.row()].picture->Rendered();
        }
        return {};
    default:
        return {};
    }
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)) {
        return heading(section);
    }
    return {};
}

void ListboxModel::setColumns(int count) {
    // At least one column is kept, since rowChanged uses columns_ - 1 as the last index;
    // setColumns(0) leaves 1.
    count = std::max(1, count);
    if (count == columns_) {
        return;
    }
    if (count > columns_) {
        beginInsertColumns({}, columns_, count - 1);
        columns_ = count;
        endInsertColumns();
    } else {
        // While the removal is open, cells past the new count are trimmed so no row keeps a cell
        // beyond the columns; rows already shorter are left as they are.
        beginRemoveColumns({}, count, columns_ - 1);
        columns_ = count;
        for (RowData& r : rows_) {
            if (static_cast<int>(r.cells.size()) > count) {
                r.cells.resize(count);
            }
        }
        endRemoveColumns();
    }
}

void ListboxModel::beginBatch() {
    // Batches nest by counting: only the outermost begin starts the reset and only its matching
    // end finishes it; an endBatch with no batch open is ignored.
    if (batch_++ == 0) {
        beginResetModel();
    }
}

void ListboxModel::endBatch() {
    if (batch_ > 0 && --batch_ == 0) {
        endResetModel();
    }
}

int ListboxModel::appendRow(const QStringList& texts) {
    return insertRow(rows(), texts);
}

void ListboxModel::removeRow(int row) {
    if (row < 0 || row >= rows()) {
        return;
    }
    // lastRow_ follows the removal: with lastRow_ 5, removing row 2 makes it 4, removing row 5
    // makes it -1, removing row 7 leaves it 5.
    if (lastRow_ == row) {
        lastRow_ = -1;
    } else if (lastRow_ > row) {
        --lastRow_;
    }
    // Inside a batch the erase sends nothing; the reset at endBatch covers it.
    if (inBatch()) {
        rows_.erase(rows_.begin() + row);
        return;
    }
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void ListboxModel::clear() {
    lastRow_ = -1;
    if (rows_.empty()) {
        return;
    }
    if (inBatch()) {
        rows_.clear();
        return;
    }
    beginResetModel();
    rows_.clear();
    endResetModel();
}

const ListboxModel::CellData* ListboxModel::cell(int row, int column) const {
    if (!validCell(row, column)) {
        return nullptr;
    }
    const RowData& r = rows_[row];
    // Cells are stored lazily, so a column the row never used yields nullptr rather than an empty
    // CellData.
    return column < static_cast<int>(r.cells.size()) ? &r.cells[column] : nullptr;
}

ListboxModel::CellData* ListboxModel::mutableCell(int row, int column) {
    if (!validCell(row, column)) {
        return nullptr;
    }
    RowData& r = rows_[row];
    // Writing creates the missing cells up to this column: column 3 on a row holding one cell
    // grows it to four.
    if (column >= static_cast<int>(r.cells.size())) {
        r.cells.resize(column + 1);
    }
    return &r.cells[column];
}

void ListboxModel::cellChanged(int row, int column) {
    if (inBatch()) {
        return;
    }
    // Callers that write through mutableCell report the change here; in a batch the final reset
    // stands in for it.
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

const ListboxModel::RowData* ListboxModel::row(int row) const {
    return (row >= 0 && row < rows()) ? &rows_[row] : nullptr;
}

ListboxModel::RowData* ListboxModel::mutableRow(int row) {
    return (row >= 0 && row < rows()) ? &rows_[row] : nullptr;
}

void ListboxModel::rowChanged(int row) {
    if (inBatch()) {
        return;
    }
    emit dataChanged(index(row, 0), index(row, columns_ - 1));
}

QString ListboxModel::heading(int column) const {
    return (column >= 0 && column < headings_.size()) ? headings_[column] : QString();
}

void ListboxModel::setHeading(int column, const QString& text) {
    // Headings are stored sparsely and may reach past columns_: setHeading(2, "x") on an empty
    // list appends two empty headings first. The same text sends no signal.
    if (column < 0 || heading(column) == text) {
        return;
    }
    while (headings_.size() <= column) {
        headings_.append(QString());
    }
    headings_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int ListboxModel::columnOffset(int column) const {
    return columnValue(columnOffsets_, column);
}

void ListboxModel::setColumnOffset(int column, int offset) {
    setColumnValue(columnOffsets_, column, offset);
}

void ListboxModel::setBaseFont(const QFont& font) {
    font_ = font;
    boldFont_ = font;
    boldFont_.setBold(true);
}

int ListboxModel::insertRow(int row, const QStringList& texts) {
    // Any out-of-range position, -1 included, appends.
    if (row < 0 || row > rows()) {
        row = rows();
    }
    if (!inBatch()) {
        beginInsertRows({}, row, row);
    }
    RowData r;
    // Texts beyond the column count are dropped, and a row always stores at least one cell, even
    // for an empty text list.
    const int n = std::min<int>(texts.size(), columns_);
    r.cells.resize(std::max(1, n));
    for (int i = 0; i < n; ++i) {
        r.cells[i].text = texts[i];
    }
    rows_.insert(rows_.begin() + row, std::move(r));
    lastRow_ = row;
    if (!inBatch()) {
        endInsertRows();
    }
    return row;
}

bool ListboxModel::permuteRows(const std::vector<int>& order) {
    const int n = rows();
    if (static_cast<int>(order.size()) != n) {
        return false;
    }
    // newPosition is the inverse of order, and -1 marks a former row not placed yet, so a repeated
    // index is refused. For order {2, 0, 1}: row 2 goes to 0, row 0 to 1, row 1 to 2, giving
    // newPosition {1, 2, 0}.
    std::vector<int> newPosition(n, -1);
    for (int i = 0; i < n; ++i) {
        const int from = order[i];
        if (from < 0 || from >= n || newPosition[from] != -1) {
            return false;
        }
        newPosition[from] = i;
    }
    const bool signal = !inBatch();
    if (signal) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    std::vector<RowData> moved;
    moved.reserve(n);
    for (int i = 0; i < n; ++i) {
        moved.push_back(std::move(rows_[order[i]]));
    }
    rows_ = std::move(moved);
    if (lastRow_ >= 0 && lastRow_ < n) {
        lastRow_ = newPosition[lastRow_];
    }
    if (!signal) {
        return true; // the batch ends in a reset
    }
    // Persistent indexes, such as the selection and current index, are mapped through newPosition
    // so they stay on their rows.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from) {
        to.append(i.isValid() && i.row() < n ? index(newPosition[i.row()], i.column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

Qt::ItemFlags ListboxModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::ItemIsDropEnabled;
    }
    // Every cell is editable and draggable; the invalid index stands for the list itself and only
    // accepts drops.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

bool ListboxModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) {
        return false;
    }
    CellData* c = mutableCell(index.row(), index.column());
    if (c == nullptr) {
        return false;
    }
    const QString text = value.toString();
    // The same text reports success but sends no signal and raises no userEdited.
    if (c->text == text) {
        return true;
    }
    c->text = text;
    cellChanged(index.row(), index.column());
    // userEdited is raised only from setData, after the views have been told of the change.
    if (userEdited) {
        userEdited(index.row(), index.column());
    }
    return true;
}

int ListboxModel::columnAlignment(int column) const {
    return columnValue(columnAlignments_, column);
}

void ListboxModel::setColumnAlignment(int column, int alignment) {
    setColumnValue(columnAlignments_, column, alignment);
}

// A column never set, or a negative one, reads 0.
int ListboxModel::columnValue(const std::vector<int>& values, int column) {
    return (column >= 0 && column < static_cast<int>(values.size())) ? values[column] : 0;
}

void ListboxModel::setColumnValue(std::vector<int>& values, int column, int value) {
    if (column < 0 || columnValue(values, column) == value) {
        return;
    }
    if (static_cast<int>(values.size()) <= column) {
        values.resize(column + 1, 0);
    }
    values[column] = value;
    // A changed setting repaints the whole column; nothing is sent for an empty list or inside a
    // batch.
    if (!rows_.empty() && !inBatch()) {
        emit dataChanged(index(0, column), index(rows() - 1, column));
    }
}

} // namespace platform
