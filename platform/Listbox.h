#pragma once

#include "platform/Control.h"
#include "platform/ListboxModel.h"
#include "platform/Picture.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <vector>

namespace platform {

class Graphics;
class ListboxDelegate;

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
    void SetHasHeading(bool has);
    QString Heading(int column) const { return model_->heading(column); }
    void SetHeading(int column, const QString& text);

    // Pixel widths separated by commas ("250,50"); an empty text shares the width evenly.
    QString ColumnWidths() const { return columnWidths_; }
    void SetColumnWidths(const QString& widths);
    int ColumnWidth(int column) const { return columnWidth(column); }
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
    QVariant CellTag(int row, int column) const;
    void SetCellTag(int row, int column, const QVariant& tag);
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

    // --- Selection. SelectionType 0: one row at a time; 1: several rows.
    void SetSelectionType(int type);
    // The selected row: the current row when it is selected, else the first selected row; -1 when
    // none. Setting it selects that row alone; a value out of range clears the selection.
    int ListIndex() const;
    void SetListIndex(int row);
    bool Selected(int row) const;
    void SetSelected(int row, bool selected);
    int SelCount() const;
    // The row added or inserted last, wherever it stands now; -1 when none.
    int LastIndex() const { return model_->lastRow(); }
    void InsertRow(int row, const QString& text, int indent = 0);

    // --- Columns. Type 3 is edited in place by a click on a selected row or a double click; the other
    // types are not (EditCell opens any cell). Alignment: 0 default, 1 left, 2 centre, 3 right.
    int ColumnType(int column) const;
    void SetColumnType(int column, int type);
    void SetColumnAlignment(int column, int alignment);
    // The width of a column as shown; a negative width is taken as 0.
    int ColumnWidthActual(int column) const;
    void SetColumnWidthActual(int column, int width);

    // --- Cell editing.
    void EditCell(int row, int column);
    bool IsEditing() const;
    // Puts the text of an open cell editor into its cell and closes the editor.
    void CommitEditing();
    // Puts the text of an open cell editor into its cell and leaves the editor as it is (nothing is
    // drawn or closed).
    void CommitEditorText();
    // The text a cell takes from the user: TAB, CR and LF would split the rows when they are written
    // out as lines of fields, so each becomes a blank.
    static QString CleanCellText(QString text);

    // --- Dragging rows into a new order (the row count never changes).
    void SetEnableDragReorder(bool enable);
    // Moves the given rows, in their order, so that they stand before the row that was at `before`
    // (ListCount: at the end). What a drop of the selected rows does.
    void MoveRows(std::vector<int> rows, int before);

    // --- Sorting. When the headings sort (off by default), a click on a heading sorts by that column
    // and a second click on it reverses the order; the heading shows the sort indicator.
    // -1: no column chosen. The sort asks CompareRows for every pair; where it answers false the
    // cells are compared as text, ignoring case. The sort is a merge sort and never re-runs by itself.
    void SetHeadingsSort(bool sort);
    int SortedColumn() const { return sortColumn_; }
    void SortByColumn(int column, Qt::SortOrder order);
    void HeaderPressed(int column);

    // --- Events (bound by the holder; all optional).
    // The user changed a cell's text: raised as the user types in the cell editor and again when the
    // changed text goes into the cell.
    std::function<void(int row, int column)> CellTextChange;
    // The holder paints the cell's background on g (0,0 is the cell's top left); true: the list draws
    // no background of its own there.
    std::function<bool(Graphics& g, int row, int column)> CellBackgroundPaint;
    // A key typed in the cell editor of (row, column), as text ("\t" for Tab and Shift-Tab, "\r" for
    // Return); true uses the key up.
    std::function<bool(int row, int column, const QString& key)> CellKeyDown;
    // result: 1 when row1 sorts after row2, -1 when before; false leaves the pair to the list.
    std::function<bool(int row1, int row2, int column, int& result)> CompareRows;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void(int row, int column)> CellGotFocus;
    std::function<void(int row, int column)> CellLostFocus;

    // Whether the list or its cell editor has the keyboard focus.
    bool listOrEditorHasFocus() const;
    // The modifier keys of the key that CellKeyDown reports, while it runs.
    Qt::KeyboardModifiers KeyModifiers() const { return keyModifiers_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // The cell editor while it is open and ours, else nullptr.
    QWidget* openEditor() const;
    friend class ListboxDelegate;
    void applyFont();
    void applyColumnWidths();
    int dropRow(const QPoint& pos) const;
    int compareRows(int row1, int row2, int column);
    void editorFocusChanged(bool in, const QModelIndex& index);

    int selectionType_ = 0;
    std::vector<int> columnTypes_;
    bool dragReorder_ = false;
    bool dragFinished_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QPointer<QWidget> editor_;
    QPersistentModelIndex editorIndex_;
    bool editorFocused_ = false;
    Qt::KeyboardModifiers keyModifiers_;

    ListboxModel* model_;
    QString columnWidths_;
    QString textFont_ = QStringLiteral("System");
    int textSize_ = 0;
    int defaultRowHeight_ = -1;
    bool hasHeading_ = true;
    int tallestPicture_ = 0;
};

} // namespace platform
