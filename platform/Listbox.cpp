#include "platform/Listbox.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace platform {

// ---------------------------------------------------------------------------------------------------
// ListboxModel

ListboxModel::ListboxModel(QObject* parent) : QAbstractTableModel(parent) {
    setBaseFont(QApplication::font());
}

int ListboxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows();
}

int ListboxModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant ListboxModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !validCell(index.row(), index.column())) {
        return {};
    }
    const CellData* c = cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return c != nullptr ? c->text : QString();
    case Qt::FontRole:
        return (c != nullptr && c->bold) ? boldFont_ : font_;
    case Qt::DecorationRole:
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
    count = std::max(1, count);
    if (count == columns_) {
        return;
    }
    if (count > columns_) {
        beginInsertColumns({}, columns_, count - 1);
        columns_ = count;
        endInsertColumns();
    } else {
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
    const int at = rows();
    if (!inBatch()) {
        beginInsertRows({}, at, at);
    }
    RowData r;
    const int n = std::min<int>(texts.size(), columns_);
    r.cells.resize(std::max(1, n));
    for (int i = 0; i < n; ++i) {
        r.cells[i].text = texts[i];
    }
    rows_.push_back(std::move(r));
    if (!inBatch()) {
        endInsertRows();
    }
    return at;
}

void ListboxModel::removeRow(int row) {
    if (row < 0 || row >= rows()) {
        return;
    }
    if (inBatch()) {
        rows_.erase(rows_.begin() + row);
        return;
    }
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void ListboxModel::clear() {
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
    return column < static_cast<int>(r.cells.size()) ? &r.cells[column] : nullptr;
}

ListboxModel::CellData* ListboxModel::mutableCell(int row, int column) {
    if (!validCell(row, column)) {
        return nullptr;
    }
    RowData& r = rows_[row];
    if (column >= static_cast<int>(r.cells.size())) {
        r.cells.resize(column + 1);
    }
    return &r.cells[column];
}

void ListboxModel::cellChanged(int row, int column) {
    if (inBatch()) {
        return;
    }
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
    return (column >= 0 && column < static_cast<int>(columnOffsets_.size())) ? columnOffsets_[column] : 0;
}

void ListboxModel::setColumnOffset(int column, int offset) {
    if (column < 0 || columnOffset(column) == offset) {
        return;
    }
    if (static_cast<int>(columnOffsets_.size()) <= column) {
        columnOffsets_.resize(column + 1, 0);
    }
    columnOffsets_[column] = offset;
    if (!rows_.empty() && !inBatch()) {
        emit dataChanged(index(0, column), index(rows() - 1, column));
    }
}

void ListboxModel::setBaseFont(const QFont& font) {
    font_ = font;
    boldFont_ = font;
    boldFont_.setBold(true);
}

// ---------------------------------------------------------------------------------------------------
// ListboxDelegate

namespace {
constexpr int kPictureLeft = 1;
constexpr int kTextPadding = 3;
} // namespace

ListboxDelegate::ListboxDelegate(Listbox* list) : QStyledItemDelegate(list), list_(list) {}

void ListboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const ListboxModel* model = list_->listModel();
    const QRect r = opt.rect;
    painter->save();
    painter->setClipRect(r);
    if (index.column() == 0) {
        const ListboxModel::RowData* row = model->row(index.row());
        if (row != nullptr && row->picture != nullptr) {
            const QImage& picture = row->picture->Rendered();
            const int y = r.top() + (r.height() - picture.height()) / 2;
            painter->drawImage(r.left() + kPictureLeft, y, picture);
        }
    }
    const ListboxModel::CellData* cell = model->cell(index.row(), index.column());
    const int offset = model->columnOffset(index.column()) + (cell != nullptr ? cell->alignmentOffset : 0);
    const QRect textRect = r.adjusted(kTextPadding + offset, 0, -kTextPadding, 0);
    if (!text.isEmpty() && textRect.width() > 0) {
        painter->setFont(opt.font);
        const QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        const QString shown = QFontMetrics(opt.font).elidedText(text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter->restore();
}

QSize ListboxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    (void)option;
    return {list_->columnWidth(index.column()), list_->RowHeight()};
}

// ---------------------------------------------------------------------------------------------------
// Listbox

Listbox::Listbox(QWidget* parent) : QTreeView(parent), Control(this), model_(new ListboxModel(this)) {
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
    applyFont();
}

Listbox::~Listbox() = default;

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

void Listbox::SetColumnWidths(const QString& widths) {
    if (widths == columnWidths_) {
        return;
    }
    columnWidths_ = widths;
    applyColumnWidths();
}

void Listbox::SetColumnsResizable(bool resizable) {
    columnsResizable_ = resizable;
    header()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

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
    tallestPicture_ = 0;
}

QString Listbox::Cell(int row, int column) const {
    const ListboxModel::CellData* c = model_->cell(row, column);
    return c != nullptr ? c->text : QString();
}

void Listbox::SetCell(int row, int column, const QString& text) {
    if (ListboxModel::CellData* c = model_->mutableCell(row, column); c != nullptr && c->text != text) {
        c->text = text;
        model_->cellChanged(row, column);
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

void Listbox::applyFont() {
    QFont f = QApplication::font();
    if (!textFont_.isEmpty() && textFont_ != QStringLiteral("System")) {
        f.setFamily(textFont_);
    }
    if (textSize_ > 0) {
        f.setPixelSize(textSize_);
    }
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
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && CellClick) {
        const QRect cellRect = visualRect(index);
        const QPoint at = event->position().toPoint() - cellRect.topLeft();
        if (CellClick(index.row(), index.column(), at.x(), at.y())) {
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

} // namespace platform
