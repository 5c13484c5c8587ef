#pragma once

#include <QImage>
#include <QStyledItemDelegate>

namespace platform {

class Listbox;

// Draws a Listbox cell: the row picture in front of column 0, the text after the column's and the
// cell's alignment offsets, bold where the cell says so.
class ListboxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ListboxDelegate(Listbox* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lets the holder paint the cell's background into an image of the cell; true when it did.
    bool paintHolderBackground(const QStyleOptionViewItem& opt, const QModelIndex& index,
                               QImage& image) const;

    Listbox* list_;
};

} // namespace platform
