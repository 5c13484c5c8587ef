#pragma once

#include <QHeaderView>
#include <optional>

namespace platform {

// The headings of a list. A section too narrow for its heading and the style's margins, such as a
// one-character column, shows as much of the heading as fits from its left edge: an ellipsis would
// leave nothing of it.
class ListboxHeader : public QHeaderView {
public:
    explicit ListboxHeader(QWidget* parent);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    bool isNarrow(int logicalIndex, const QString& text) const;

    // What the option for the section being painted found: the heading too wide for its section.
    mutable int narrowSection_ = -1;
    mutable std::optional<QString> narrowText_;
};

} // namespace platform
