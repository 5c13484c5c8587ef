#include "platform/ListboxDelegate.h"

#include "platform/Graphics.h"
#include "platform/Listbox.h"
#include "platform/TextContrast.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace platform {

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

// No character that draws anything advances by less than this share of the font's line height: the
// narrowest glyphs ('i', 'l', '.') take a quarter of the font's size, thin spaces a fifth, hair spaces
// a tenth or so, and the line height is a little more than the size. Marks and joiners advance by
// nothing: a start made of them could fit, so a cut text always ends in an ellipsis.
constexpr int kNarrowestAdvanceShare = 20;

// The start of a text that certainly overfills a cell of the given width, or the whole text when it is
// not longer than that. Measuring and eliding a text lays out every character of it, so a name of
// millions of characters (a data file edited by hand) would cost seconds at every paint; what lies
// beyond this start can never be shown in the cell. The cut never splits a surrogate pair.
QString startOverfilling(const QString& text, int width, const QFontMetrics& metrics, bool& cut) {
    const qsizetype most =
        qsizetype{2} + qsizetype{std::max(width, 0)} * kNarrowestAdvanceShare / std::max(metrics.height(), 1);
    cut = text.size() > most;
    if (!cut) {
        return text;
    }
    return text.first(text.at(most - 1).isHighSurrogate() ? most - 1 : most);
}

} // namespace

ListboxDelegate::ListboxDelegate(Listbox* list) : QStyledItemDelegate(list), list_(list) {}

void ListboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString fullText = opt.text;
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
    if (!fullText.isEmpty() && textRect.width() > 0) {
        painter->setFont(opt.font);
        const QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        const QFontMetrics metrics(opt.font);
        bool cut = false;
        const QString text = startOverfilling(fullText, r.width(), metrics, cut);
        // Most texts fit: measured once, they are drawn as they are, without a second layout for the
        // eliding (which measures the same way; the mnemonic separator U+009C is left to it). A cut
        // text goes on beyond its cell: it is never drawn whole, and ends in an ellipsis.
        const bool fits = !cut && QFontMetricsF(opt.font).horizontalAdvance(text) <= textRect.width() &&
                          !text.contains(QChar(0x9c));
        const QString shown =
            fits ? text
                 : metrics.elidedText(cut ? text + QChar(0x2026) : text, Qt::ElideRight, textRect.width());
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
        if (fits || cut || !drawTextByInk(painter, metrics, r.adjusted(offset, 0, 0, 0), textRect, text)) {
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

QWidget* ListboxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    (void)option;
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    // A line edit takes 32 767 characters by default and cuts what it is given beyond that; a name read
    // from the file may be longer, and opening it must not shorten it.
    editor->setMaxLength(std::numeric_limits<int>::max());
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
        // An editor that still holds the cell's text writes nothing back: the cell keeps what it has,
        // a carriage return or a tab read from the file included.
        if (line->text() == index.data(Qt::EditRole).toString()) {
            return;
        }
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

} // namespace platform
