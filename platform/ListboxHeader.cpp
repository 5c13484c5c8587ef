#include "platform/ListboxHeader.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace platform {

ListboxHeader::ListboxHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ListboxHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    narrowText_ = isNarrow(logicalIndex, option->text) ? std::optional<QString>(option->text) : std::nullopt;
    narrowSection_ = logicalIndex;
    if (narrowText_) {
        option->text.clear(); // drawn by paintSection instead
    }
}

void ListboxHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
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
    painter->drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

// Qt measures a heading in bold, to leave room for a section that turns bold when highlighted. Ours
// never do, and the bold face would be loaded at the header's size for that alone: a heading is
// measured in the font it is drawn in. Unlike Qt's measure, this one asks the model for no size hint
// (Qt::SizeHintRole) and takes no font the model gives (Qt::FontRole), only the header's own; the text
// and the icon come from initStyleOptionForIndex, as for painting. Our model gives only the text.
QSize ListboxHeader::sectionSizeFromContents(int logicalIndex) const {
    ensurePolished();
    QStyleOptionHeader option;
    QHeaderView::initStyleOptionForIndex(&option, logicalIndex);
    option.fontMetrics = fontMetrics();
    if (isSortIndicatorShown()) {
        option.sortIndicator = QStyleOptionHeader::SortDown;
    }
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}

bool ListboxHeader::isNarrow(int logicalIndex, const QString& text) const {
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    return !text.isEmpty() && fontMetrics().horizontalAdvance(text) + 2 * margin > sectionSize(logicalIndex);
}

} // namespace platform
