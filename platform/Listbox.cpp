#include "platform/Listbox.h"

#include "platform/Graphics.h"
#include "platform/TextContrast.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <utility>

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
    case Qt::EditRole:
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
    lastRow_ = at;
    if (!inBatch()) {
        endInsertRows();
    }
    return at;
}

void ListboxModel::removeRow(int row) {
    if (row < 0 || row >= rows()) {
        return;
    }
    if (lastRow_ == row) {
        lastRow_ = -1;
    } else if (lastRow_ > row) {
        --lastRow_;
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

// A column too narrow for its text and the padding, such as a one-character marker column, still
// shows a short text whole when its ink fits its place: without padding, centred by its ink rather
// than its advance. The place starts at the text's offset, never over the row's picture: only the
// padding is given up. Returns false when the text is left to the usual eliding.
bool drawTextByInk(QPainter* painter, const QFontMetrics& metrics, const QRect& place, const QRect& textRect,
                   const QString& text) {
    if (metrics.horizontalAdvance(text) <= textRect.width()) {
        return false;
    }
    const QRect ink = metrics.tightBoundingRect(text);
    if (ink.width() > place.width()) {
        return false;
    }
    const int x = place.left() + (place.width() - ink.width()) / 2 - ink.left();
    const int baseline = place.top() + (place.height() - metrics.height()) / 2 + metrics.ascent();
    painter->drawText(QPoint(x, baseline), text);
    return true;
}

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
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    bool backgroundPainted = false;
    QImage selectionBackground; // what the holder painted behind a selected row
    if (list_->CellBackgroundPaint && selected) {
        backgroundPainted = paintHolderBackground(opt, index, selectionBackground);
        painter->drawImage(opt.rect.topLeft(), selectionBackground);
    } else if (list_->CellBackgroundPaint) {
        painter->save();
        painter->setClipRect(opt.rect);
        painter->translate(opt.rect.topLeft());
        Graphics g(painter, opt.rect.width(), opt.rect.height(), opt.palette.color(QPalette::Base));
        backgroundPainted = list_->CellBackgroundPaint(g, index.row(), index.column());
        painter->restore();
    }
    if (!backgroundPainted) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

    const ListboxModel* model = list_->listModel();
    const QRect r = opt.rect;
    painter->save();
    painter->setClipRect(r);
    if (index.column() == 0) {
        const ListboxModel::RowData* row = model->row(index.row());
        if (row != nullptr && row->picture != nullptr) {
            const QImage& picture = row->picture->RenderedFor(*painter);
            const int y = r.top() + (r.height() - row->picture->Height()) / 2;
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
        const QFontMetrics metrics(opt.font);
        // Most texts fit: measured once, they are drawn as they are, without a second layout for the
        // eliding (which measures the same way; the mnemonic separator U+009C is left to it).
        const bool fits = QFontMetricsF(opt.font).horizontalAdvance(text) <= textRect.width() &&
                          !text.contains(QChar(0x9c));
        const QString shown = fits ? text : metrics.elidedText(text, Qt::ElideRight, textRect.width());
        const int alignment = model->columnAlignment(index.column());
        const Qt::Alignment horizontal = alignment == 2   ? Qt::AlignHCenter
                                         : alignment == 3 ? Qt::AlignRight
                                                          : Qt::AlignLeft;
        const int flags = horizontal | Qt::AlignVCenter | Qt::TextSingleLine;
        QColor colour = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        if (backgroundPainted && selected) {
            // The holder's selection fills differ with the focus; the text stays readable on each. The
            // text's line, across the cell (a text centred by its ink may reach into the padding).
            const QRect line = metrics.boundingRect(textRect, flags, shown);
            colour = ReadableTextColour(selectionBackground,
                                        QRect(0, line.top() - r.top(), r.width(), line.height()),
                                        {colour, opt.palette.color(group, QPalette::Text)});
        }
        painter->setPen(colour);
        if (fits || !drawTextByInk(painter, metrics, r.adjusted(offset, 0, 0, 0), textRect, text)) {
            painter->drawText(textRect, flags, shown);
        }
    }
    painter->restore();
}

bool ListboxDelegate::paintHolderBackground(const QStyleOptionViewItem& opt, const QModelIndex& index,
                                            QImage& image) const {
    const qreal ratio = opt.widget != nullptr ? opt.widget->devicePixelRatioF() : 1.0;
    image = QImage(opt.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const QColor base = opt.palette.color(QPalette::Base);
    image.fill(base);
    QPainter painter(&image);
    Graphics g(&painter, opt.rect.width(), opt.rect.height(), base);
    return list_->CellBackgroundPaint(g, index.row(), index.column());
}

QSize ListboxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    (void)option;
    return {list_->columnWidth(index.column()), list_->RowHeight()};
}

// ---------------------------------------------------------------------------------------------------
// ListboxHeader

namespace {

// The headings of a list. A section too narrow for its heading and the style's margins, such as a
// one-character column, shows as much of the heading as fits from its left edge: an ellipsis would
// leave nothing of it.
class ListboxHeader : public QHeaderView {
public:
    explicit ListboxHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        narrowText_ = isNarrow(logicalIndex, option->text) ? std::optional<QString>(option->text) : std::nullopt;
        narrowSection_ = logicalIndex;
        if (narrowText_) {
            option->text.clear(); // drawn by paintSection instead
        }
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        narrowSection_ = -1;
        QHeaderView::paintSection(painter, rect, logicalIndex); // sets up the option: measured there
        if (narrowSection_ != logicalIndex || !narrowText_) {
            return;
        }
        const QString text = *narrowText_;
        painter->save();
        painter->setClipRect(rect);
        painter->setFont(font());
        painter->setPen(
            palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::ButtonText));
        painter->drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          text);
        painter->restore();
    }

    // Qt measures a heading in bold, to leave room for a section that turns bold when highlighted. Ours
    // never do, and the bold face would be loaded at the header's size for that alone: a heading is
    // measured in the font it is drawn in.
    QSize sectionSizeFromContents(int logicalIndex) const override {
        ensurePolished();
        QStyleOptionHeader option;
        QHeaderView::initStyleOptionForIndex(&option, logicalIndex);
        option.fontMetrics = fontMetrics();
        if (isSortIndicatorShown()) {
            option.sortIndicator = QStyleOptionHeader::SortDown;
        }
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }

private:
    // What the option for the section being painted found: the heading too wide for its section.
    mutable int narrowSection_ = -1;
    mutable std::optional<QString> narrowText_;

    bool isNarrow(int logicalIndex, const QString& text) const {
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        return !text.isEmpty() &&
               fontMetrics().horizontalAdvance(text) + 2 * margin > sectionSize(logicalIndex);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Listbox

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
    model_->userEdited = [this](int row, int column) {
        if (CellTextChange) {
            CellTextChange(row, column);
        }
    };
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

QVariant Listbox::CellTag(int row, int column) const {
    const ListboxModel::CellData* c = model_->cell(row, column);
    return c != nullptr ? c->tag : QVariant();
}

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
    dragFinished_ = false;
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

void Listbox::mouseReleaseEvent(QMouseEvent* event) {
    if (std::exchange(dragFinished_, false)) {
        // Qt hands the view the release that ended a drag; taken as the end of a click, it would
        // select anew and the rows just moved would lose their selection.
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Editing, selection, ordering

int ListboxModel::insertRow(int row, const QStringList& texts) {
    if (row < 0 || row > rows()) {
        row = rows();
    }
    if (!inBatch()) {
        beginInsertRows({}, row, row);
    }
    RowData r;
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
    if (c->text == text) {
        return true;
    }
    c->text = text;
    cellChanged(index.row(), index.column());
    if (userEdited) {
        userEdited(index.row(), index.column());
    }
    return true;
}

int ListboxModel::columnAlignment(int column) const {
    return (column >= 0 && column < static_cast<int>(columnAlignments_.size())) ? columnAlignments_[column]
                                                                                : 0;
}

void ListboxModel::setColumnAlignment(int column, int alignment) {
    if (column < 0 || columnAlignment(column) == alignment) {
        return;
    }
    if (static_cast<int>(columnAlignments_.size()) <= column) {
        columnAlignments_.resize(column + 1, 0);
    }
    columnAlignments_[column] = alignment;
    if (!rows_.empty()) {
        emit dataChanged(index(0, column), index(rows() - 1, column));
    }
}

QWidget* ListboxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    (void)option;
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(list_->listModel()->baseFont());
    const QPersistentModelIndex cell(index);
    ListboxModel* model = list_->listModel();
    QObject::connect(editor, &QLineEdit::textEdited, editor, [editor, cell, model](const QString& edited) {
        const QString clean = Listbox::CleanCellText(edited);
        if (clean != edited) {
            const int cursor = editor->cursorPosition();
            editor->setText(clean);
            editor->setCursorPosition(cursor);
        }
        // The holder hears of the user's change as it is typed, not only when the editor closes.
        if (model->userEdited && cell.isValid()) {
            model->userEdited(cell.row(), cell.column());
        }
    });
    list_->editor_ = editor;
    list_->editorIndex_ = index;
    return editor;
}

void ListboxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, Listbox::CleanCellText(line->text()), Qt::EditRole);
    }
}

namespace {
// Shift, Control and the like alone are no typed keys.
bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}
} // namespace

bool ListboxDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(watched);
    if (editor != nullptr && editor == list_->editor_) {
        const QModelIndex cell = list_->editorIndex_;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (const auto* key = static_cast<QKeyEvent*>(event);
                list_->CellKeyDown && cell.isValid() && !isModifierKey(key->key())) {
                QString text = key->text();
                if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                    text = QStringLiteral("\t");
                } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                    text = QStringLiteral("\r");
                }
                list_->keyModifiers_ = key->modifiers();
                if (key->key() == Qt::Key_Backtab) {
                    list_->keyModifiers_ |= Qt::ShiftModifier;
                }
                const bool used = list_->CellKeyDown(cell.row(), cell.column(), text);
                list_->keyModifiers_ = {};
                if (used) {
                    return true;
                }
            }
            if (const int key = static_cast<QKeyEvent*>(event)->key();
                key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                // Qt would carry the editor into the next or previous row and select that row; a Tab
                // that nobody used ends the editing instead, and the selection stays as it is.
                list_->CommitEditing();
                return true;
            }
            break;
        case QEvent::FocusIn:
            list_->editorFocusChanged(true, cell);
            break;
        case QEvent::FocusOut:
            list_->editorFocusChanged(false, cell);
            break;
        default:
            break;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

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
    setSelectionMode(type == 1 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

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
    if (column >= 0 && column < ColumnCount() && columnWidth(column) != std::max(0, width)) {
        setColumnWidth(column, std::max(0, width));
    }
}

void Listbox::EditCell(int row, int column) {
    if (!model_->validCell(row, column)) {
        return;
    }
    const QModelIndex index = model_->index(row, column);
    // Moving the current cell commits and closes an editor that is open elsewhere.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    QTreeView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

bool Listbox::IsEditing() const {
    return state() == QAbstractItemView::EditingState && editor_ != nullptr;
}

QWidget* Listbox::openEditor() const {
    // An editor that Qt closed already (Return, Escape) may wait for its deletion; it is no longer ours.
    QWidget* editor = editor_.data();
    return editor != nullptr && IsEditing() ? editor : nullptr;
}

void Listbox::CommitEditorText() {
    if (QWidget* editor = openEditor()) {
        commitData(editor);
    }
}

void Listbox::CommitEditing() {
    if (QWidget* editor = openEditor()) {
        commitData(editor);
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
    setDragDropOverwriteMode(false);
    setDragDropMode(enable ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void Listbox::MoveRows(std::vector<int> rows, int before) {
    const int n = ListCount();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [n](int r) { return r < 0 || r >= n; }), rows.end());
    if (rows.empty()) {
        return;
    }
    before = std::clamp(before, 0, n);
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

int Listbox::dropRow(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        return pos.y() < 0 ? 0 : ListCount();
    }
    const QRect rect = visualRect(index);
    return pos.y() >= rect.center().y() ? index.row() + 1 : index.row();
}

void Listbox::dragEnterEvent(QDragEnterEvent* event) {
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
    for (const QModelIndex& i : selectionModel()->selectedRows()) {
        rows.push_back(i.row());
    }
    // The rows only move: none is dropped into another or written over, and no copy stays behind.
    MoveRows(rows, dropRow(event->position().toPoint()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

void Listbox::startDrag(Qt::DropActions supportedActions) {
    (void)supportedActions;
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
                b[k++] = before(a[j], a[i]) ? a[j++] : a[i++];
            }
            while (i < mid) {
                b[k++] = a[i++];
            }
            while (j < hi) {
                b[k++] = a[j++];
            }
        }
        std::swap(a, b);
        if (ListCount() != n) {
            return; // a comparison handler changed the list; leave it as it is
        }
    }
    model_->permuteRows(a);
    sortColumn_ = column;
    sortOrder_ = order;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order);
}

void Listbox::SetHeadingsSort(bool sort) {
    headingsSort_ = sort;
    header()->setSectionsClickable(sort);
}

void Listbox::HeaderPressed(int column) {
    const Qt::SortOrder order = (column == sortColumn_ && sortOrder_ == Qt::AscendingOrder)
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    SortByColumn(column, order);
}

} // namespace platform
