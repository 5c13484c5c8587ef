/*
 * Builds a flat multi-column list on a Qt tree view whose rows and cells live in a ListboxModel;
 * most setters change the model or view only when the value differs. The host is reached through
 * optional callbacks (CellClick, CellTextChange, the focus events, CompareRows), each tested
 * before it is called. Sorting and drag reordering both build a new order of old row numbers and
 * pass it to the model's permuteRows, committing an open cell editor first. Column widths come
 * from a comma-separated string, with even shares of the viewport for columns it leaves out.
 */
#include "platform/Listbox.h"

#include "platform/ListboxDelegate.h"
#include "platform/ListboxHeader.h"

#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

namespace platform {

// The header, model and delegate are installed before applyFont runs, since applyFont reaches both
// model_ and header().
Listbox::Listbox(QWidget* parent) : QTreeView(parent), Control(this), model_(new ListboxModel(this)) {
    setHeader(new ListboxHeader(this));
    setModel(model_);
    setItemDelegate(new ListboxDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideRight);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setMinimumSectionSize(0); // stored widths hold, narrow marker columns too
    applyFont();
    // Only columns of type 3 open on these; EditCell opens any cell.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { HeaderPressed(column); });
    // The handler is looked up at each edit, so CellTextChange may be set after construction.
    model_->userEdited = [this](int row, int column) {
        if (CellTextChange) {
            CellTextChange(row, column);
        }
    };
}

Listbox::~Listbox() = default;

// Widths are applied again after the count changes, so new columns get their stored width or an
// even share.
void Listbox::SetColumnCount(int count) {
    model_->setColumns(count);
    applyColumnWidths();
}

void Listbox::SetHasHeading(bool has) {
    if (has != hasHeading_) {
        hasHeading_ = has;
        setHeaderHidden(!has);
    }
}

void Listbox::SetHeading(int column, const QString& text) {
    model_->setHeading(column, text);
}

// An unchanged string returns at once, which also leaves widths the user has dragged by hand in
// place.
void Listbox::SetColumnWidths(const QString& widths) {
    if (widths == columnWidths_) {
        return;
    }
    columnWidths_ = widths;
    applyColumnWidths();
}

void Listbox::SetColumnsResizable(bool resizable) {
    header()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// Entry c of the list is column c's width; a missing, negative or non-numeric entry takes an even
// share, and max(1, count) keeps zero columns from dividing by zero. Empty entries are skipped,
// not kept as places: with 3 columns and a 300-pixel viewport, "40,,60" gives 40, 60 and 100.
void Listbox::applyColumnWidths() {
    const int count = ColumnCount();
    const QStringList parts = columnWidths_.split(u',', Qt::SkipEmptyParts);
    const int even = std::max(1, viewport()->width() / std::max(1, count));
    for (int c = 0; c < count; ++c) {
        bool ok = false;
        const int w = c < parts.size() ? parts[c].trimmed().toInt(&ok) : 0;
        const int width = (ok && w >= 0) ? w : even;
        if (columnWidth(c) != width) {
            setColumnWidth(c, width);
        }
    }
}

void Listbox::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // Only without stored widths do columns follow the viewport, as even shares worked out again
    // at each resize.
    if (columnWidths_.isEmpty()) {
        applyColumnWidths();
    }
}

void Listbox::AddRow(const QStringList& cells) {
    model_->appendRow(cells);
}

void Listbox::RemoveRow(int row) {
    model_->removeRow(row);
}

void Listbox::DeleteAllRows() {
    model_->clear();
    // The rows whose pictures raised tallestPicture_ are gone; nothing else lowers it, so removing
    // single rows keeps the row height.
    tallestPicture_ = 0;
}

QString Listbox::Cell(int row, int column) const {
    const ListboxModel::CellData* c = model_->cell(row, column);
    return c != nullptr ? c->text : QString();
}

void Listbox::SetCell(int row, int column, const QString& text) {
    // A cell the model does not give (null) is ignored, and an unchanged text sends no change
    // notice.
    if (ListboxModel::CellData* c = model_->mutableCell(row, column); c != nullptr && c->text != text) {
        c->text = text;
        model_->cellChanged(row, column);
    }
}

QVariant Listbox::CellTag(int row, int column) const {
    const ListboxModel::CellData* c = model_->cell(row, column);
    return c != nullptr ? c->tag : QVariant();
}

// The tag is not shown, so no change notice follows.
void Listbox::SetCellTag(int row, int column, const QVariant& tag) {
    if (ListboxModel::CellData* c = model_->mutableCell(row, column)) {
        c->tag = tag;
    }
}

bool Listbox::CellBold(int row, int column) const {
    const ListboxModel::CellData* c = model_->cell(row, column);
    return c != nullptr && c->bold;
}

void Listbox::SetCellBold(int row, int column, bool bold) {
    if (ListboxModel::CellData* c = model_->mutableCell(row, column); c != nullptr && c->bold != bold) {
        c->bold = bold;
        model_->cellChanged(row, column);
    }
}

int Listbox::CellAlignmentOffset(int row, int column) const {
    const ListboxModel::CellData* c = model_->cell(row, column);
    return c != nullptr ? c->alignmentOffset : 0;
}

void Listbox::SetCellAlignmentOffset(int row, int column, int offset) {
    if (ListboxModel::CellData* c = model_->mutableCell(row, column);
        c != nullptr && c->alignmentOffset != offset) {
        c->alignmentOffset = offset;
        model_->cellChanged(row, column);
    }
}

void Listbox::SetColumnAlignmentOffset(int column, int offset) {
    if (column >= 0 && column < ColumnCount()) {
        model_->setColumnOffset(column, offset);
    }
}

PicturePtr Listbox::RowPicture(int row) const {
    const ListboxModel::RowData* r = model_->row(row);
    return r != nullptr ? r->picture : nullptr;
}

void Listbox::SetRowPicture(int row, PicturePtr picture) {
    if (ListboxModel::RowData* r = model_->mutableRow(row)) {
        // Only a picture taller than any before raises tallestPicture_ and schedules a new layout,
        // since RowHeight depends on it; a shorter picture never lowers it.
        if (picture != nullptr && picture->Height() > tallestPicture_) {
            tallestPicture_ = picture->Height();
            scheduleDelayedItemsLayout();
        }
        r->picture = std::move(picture);
        model_->rowChanged(row);
    }
}

void Listbox::SetDefaultRowHeight(int height) {
    if (height != defaultRowHeight_) {
        defaultRowHeight_ = height;
        scheduleDelayedItemsLayout();
    }
}

// A default height of 0 or more wins. Below 0, the row fits the model's bold font plus 4 and the
// tallest picture plus 2: a bold font 16 pixels high and a 32-pixel picture give max(20, 34) = 34.
int Listbox::RowHeight() const {
    if (defaultRowHeight_ >= 0) {
        return defaultRowHeight_;
    }
    return std::max(QFontMetrics(model_->boldFont()).height() + 4, tallestPicture_ + 2);
}

void Listbox::SetTextSize(int pixels) {
    if (pixels != textSize_) {
        textSize_ = pixels;
        applyFont();
    }
}

void Listbox::SetTextFont(const QString& family) {
    if (family != textFont_) {
        textFont_ = family;
        applyFont();
    }
}

// The rows take the chosen family and size while the header keeps the application font; the model
// gets the font too, as RowHeight measures the model's bold font.
void Listbox::applyFont() {
    const QFont f = ControlFont(textFont_, textSize_);
    model_->setBaseFont(f);
    setFont(f);
    header()->setFont(QApplication::font());
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void Listbox::SetScrollBarVertical(bool on) {
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void Listbox::SetScrollbarHorizontal(bool on) {
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void Listbox::SetBorder(bool on) {
    setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
}

void Listbox::mousePressEvent(QMouseEvent* event) {
    // Cleared at each press, so a release is swallowed only right after a drag that startDrag just
    // ended.
    dragFinished_ = false;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && CellClick) {
        const QRect cellRect = visualRect(index);
        // CellClick gets the press point relative to the cell's top left; returning true takes the
        // press from the view, so it neither selects nor starts a drag.
        const QPoint at = event->position().toPoint() - cellRect.topLeft();
        if (CellClick(index.row(), index.column(), at.x(), at.y())) {
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void Listbox::mouseReleaseEvent(QMouseEvent* event) {
    if (std::exchange(dragFinished_, false)) {
        // Qt hands the view the release that ended a drag; taken as the end of a click, it would
        // select anew and the rows just moved would lose their selection.
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

// Replaces each TAB, CR and LF in the given copy with a blank, so length and character positions
// stay the same.
QString Listbox::CleanCellText(QString text) {
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            c = u' ';
        }
    }
    return text;
}

void Listbox::SetSelectionType(int type) {
    selectionType_ = type;
    // Type 1 lets several rows be chosen with shift and control clicks; any other value keeps one
    // row at a time.
    setSelectionMode(type == 1 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// The current row counts when it is selected; otherwise the lowest selected row, or -1 when none
// is. Rows 5 and 2 selected with 5 current give 5; with no current row, 2.
int Listbox::ListIndex() const {
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), {})) {
        return current.row();
    }
    int first = -1;
    for (const QModelIndex& i : selectionModel()->selectedRows()) {
        if (first < 0 || i.row() < first) {
            first = i.row();
        }
    }
    return first;
}

void Listbox::SetListIndex(int row) {
    // Any out-of-range row, -1 included, clears the selection; a valid row becomes current, the
    // only one selected, and is scrolled into view.
    if (row < 0 || row >= ListCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool Listbox::Selected(int row) const {
    return row >= 0 && row < ListCount() && selectionModel()->isRowSelected(row, {});
}

void Listbox::SetSelected(int row, bool selected) {
    if (row < 0 || row >= ListCount()) {
        return;
    }
    // In a one-row list, selecting goes through SetListIndex and replaces the selection;
    // deselecting, and any change in a multiple list, touches that row alone.
    if (selectionType_ != 1 && selected) {
        SetListIndex(row);
        return;
    }
    selectionModel()->select(model_->index(row, 0),
                             (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
}

int Listbox::SelCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

void Listbox::InsertRow(int row, const QString& text, int indent) {
    (void)indent; // a flat list has no indentation
    model_->insertRow(row, QStringList{text});
}

int Listbox::ColumnType(int column) const {
    return (column >= 0 && column < static_cast<int>(columnTypes_.size())) ? columnTypes_[column] : 0;
}

// The types grow on demand, and a column never set reads as 0; type 3 marks a column whose cells
// open an editor through the view's own edit triggers.
void Listbox::SetColumnType(int column, int type) {
    if (column < 0) {
        return;
    }
    if (static_cast<int>(columnTypes_.size()) <= column) {
        columnTypes_.resize(column + 1, 0);
    }
    columnTypes_[column] = type;
}

void Listbox::SetColumnAlignment(int column, int alignment) {
    if (column >= 0 && column < ColumnCount()) {
        model_->setColumnAlignment(column, alignment);
    }
}

int Listbox::ColumnWidthActual(int column) const {
    return (column >= 0 && column < ColumnCount()) ? columnWidth(column) : 0;
}

void Listbox::SetColumnWidthActual(int column, int width) {
    // A negative width counts as 0.
    if (column >= 0 && column < ColumnCount() && columnWidth(column) != std::max(0, width)) {
        setColumnWidth(column, std::max(0, width));
    }
}

void Listbox::EditCell(int row, int column) {
    if (!model_->validCell(row, column)) {
        return;
    }
    // EditCell passes AllEditTriggers, which the check in edit lets through for every column type.
    const QModelIndex index = model_->index(row, column);
    // Moving the current cell commits and closes an editor that is open elsewhere.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    QTreeView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

bool Listbox::IsEditing() const {
    // Both conditions are needed: the view may still be in its editing state while editor_ is
    // already cleared, or hold an editor_ after editing ended.
    return state() == QAbstractItemView::EditingState && editor_ != nullptr;
}

QWidget* Listbox::openEditor() const {
    // An editor that Qt closed already (Return, Escape) may wait for its deletion; it is no longer ours.
    QWidget* editor = editor_.data();
    return editor != nullptr && IsEditing() ? editor : nullptr;
}

void Listbox::CommitEditorText() {
    if (QWidget* editor = openEditor()) {
        // Writes the editor's text to the model and leaves the editor open.
        commitData(editor);
    }
}

void Listbox::CommitEditing() {
    if (QWidget* editor = openEditor()) {
        commitData(editor);
        // NoHint closes without moving to another cell; clearing editor_ and editorFocused_ keeps
        // IsEditing and the focus drawing from seeing the closed editor.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        editor_ = nullptr;
        editorFocused_ = false;
    }
}

bool Listbox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger != QAbstractItemView::AllEditTriggers && ColumnType(index.column()) != 3) {
        return false;
    }
    return QTreeView::edit(index, trigger, event);
}

void Listbox::editorFocusChanged(bool in, const QModelIndex& index) {
    // Tracks the cell editor's focus so listOrEditorHasFocus stays true while the user types in a
    // cell; the callbacks fire only for a valid index, and the viewport repaints either way.
    editorFocused_ = in;
    if (index.isValid()) {
        if (in && CellGotFocus) {
            CellGotFocus(index.row(), index.column());
        } else if (!in && CellLostFocus) {
            CellLostFocus(index.row(), index.column());
        }
    }
    viewport()->update();
}

bool Listbox::listOrEditorHasFocus() const {
    return hasFocus() || editorFocused_;
}

void Listbox::focusInEvent(QFocusEvent* event) {
    const bool hadCurrentRow = currentIndex().isValid();
    QTreeView::focusInEvent(event);
    if (!hadCurrentRow) {
        // Qt makes the first row current when the list takes the focus, and the style then frames
        // and tints it as if it were chosen. A row becomes current only when the user moves to it.
        selectionModel()->clearCurrentIndex();
    }
    if (GotFocus) {
        GotFocus();
    }
    viewport()->update();
}

void Listbox::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    if (LostFocus) {
        LostFocus();
    }
    viewport()->update();
}

void Listbox::SetEnableDragReorder(bool enable) {
    dragReorder_ = enable;
    setDragEnabled(enable);
    setAcceptDrops(enable);
    viewport()->setAcceptDrops(enable);
    setDropIndicatorShown(enable);
    // Overwrite mode off keeps a drop from replacing the row it lands on: rows are inserted
    // between others.
    setDragDropOverwriteMode(false);
    setDragDropMode(enable ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

// Rows are sorted, made unique and cut to range; before is a gap from 0 to n in the list as it
// stands. Rows that stay keep their order and the moved block lands at before minus the moving
// rows above it. With n = 5, rows {1, 3} and before 4: movingAbove is 2, the staying rows are [0,
// 2, 4], and inserting at 2 gives [0, 2, 1, 3, 4].
void Listbox::MoveRows(std::vector<int> rows, int before) {
    const int n = ListCount();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [n](int r) { return r < 0 || r >= n; }), rows.end());
    if (rows.empty()) {
        return;
    }
    before = std::clamp(before, 0, n);
    // An open editor is committed before its cell moves with the rows.
    CommitEditing();
    std::vector<bool> moving(n, false);
    int movingAbove = 0;
    for (int r : rows) {
        moving[r] = true;
        if (r < before) {
            ++movingAbove;
        }
    }
    std::vector<int> order;
    order.reserve(n);
    for (int r = 0; r < n; ++r) {
        if (!moving[r]) {
            order.push_back(r);
        }
    }
    order.insert(order.begin() + (before - movingAbove), rows.begin(), rows.end());
    model_->permuteRows(order);
}

// A point above a row's centre drops before it, at or below after it; outside any row, a point
// above the top gives 0 and any other the end. With row 1 spanning y 20 to 39 (centre 29), y 35
// gives 2 and y 25 gives 1.
int Listbox::dropRow(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        return pos.y() < 0 ? 0 : ListCount();
    }
    const QRect rect = visualRect(index);
    return pos.y() >= rect.center().y() ? index.row() + 1 : index.row();
}

void Listbox::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that began in this list are taken; the dragging state set here is ended in
    // dropEvent.
    if (dragReorder_ && event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        setState(QAbstractItemView::DraggingState);
        return;
    }
    event->ignore();
}

void Listbox::dragMoveEvent(QDragMoveEvent* event) {
    if (dragReorder_ && event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        viewport()->update();
        return;
    }
    event->ignore();
}

void Listbox::dropEvent(QDropEvent* event) {
    if (!dragReorder_ || event->source() != this) {
        event->ignore();
        return;
    }
    std::vector<int> rows;
    // The selected rows are read before MoveRows changes which rows they are.
    for (const QModelIndex& i : selectionModel()->selectedRows()) {
        rows.push_back(i.row());
    }
    // The rows only move: none is dropped into another or written over, and no copy stays behind.
    MoveRows(rows, dropRow(event->position().toPoint()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The view's own drop handling is not called, so its auto-scroll and dragging state are ended
    // here.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

void Listbox::startDrag(Qt::DropActions supportedActions) {
    (void)supportedActions;
    // Replaces the view's own drag, so nothing is removed once exec returns; dragFinished_ then
    // has mouseReleaseEvent swallow the release that follows.
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(model_->mimeData(rows));
    // Whatever the drop reports, the source rows are never removed here: the drop moved them.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    dragFinished_ = true;
}

int Listbox::compareRows(int row1, int row2, int column) {
    int result = 0;
    // CompareRows may answer by returning true with its result; otherwise cells compare as text,
    // ignoring case, so "b" comes before "C" and "10" before "9".
    if (CompareRows && CompareRows(row1, row2, column, result)) {
        return result;
    }
    return QString::compare(Cell(row1, column), Cell(row2, column), Qt::CaseInsensitive);
}

void Listbox::SortByColumn(int column, Qt::SortOrder order) {
    if (column < 0 || column >= ColumnCount()) {
        return;
    }
    CommitEditing();
    const int n = ListCount();
    // A bottom-up merge sort that only asks the comparison; it stays in range and terminates whatever
    // the comparison answers (equal keys may answer "less" both ways).
    std::vector<int> a(n);
    std::vector<int> b(n);
    for (int i = 0; i < n; ++i) {
        a[i] = i;
    }
    // Descending order swaps the arguments instead of negating the result, so any sign the handler
    // returns is read the same way.
    auto before = [&](int x, int y) {
        const int c = order == Qt::AscendingOrder ? compareRows(x, y, column) : compareRows(y, x, column);
        return c < 0;
    };
    for (int width = 1; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            const int mid = std::min(lo + width, n);
            const int hi = std::min(lo + 2 * width, n);
            int i = lo;
            int j = mid;
            int k = lo;
            while (i < mid && j < hi) {
                // The right run's row is taken only when it strictly comes first, so rows that
                // compare equal keep their old order.
                b[k++] = before(a[j], a[i]) ? a[j++] : a[i++];
            }
            while (i < mid) {
                b[k++] = a[i++];
            }
            while (j < hi) {
                b[k++] = a[j++];
            }
        }
        // Each pass writes all n entries of b, so after the swap the merged runs become the next
        // pass's input at twice the width.
        std::swap(a, b);
        if (ListCount() != n) {
            return; // a comparison handler changed the list; leave it as it is
        }
    }
    // The sort column and order are kept only after a full sort, so clicking the same heading next
    // reverses it.
    model_->permuteRows(a);
    sortColumn_ = column;
    sortOrder_ = order;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order);
}

void Listbox::SetHeadingsSort(bool sort) {
    header()->setSectionsClickable(sort);
}

void Listbox::HeaderPressed(int column) {
    // The same heading clicked again after an ascending sort sorts descending; any other heading,
    // or one last sorted descending, sorts ascending.
    const Qt::SortOrder order = (column == sortColumn_ && sortOrder_ == Qt::AscendingOrder)
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    SortByColumn(column, order);
}

} // namespace platform
