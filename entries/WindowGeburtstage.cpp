/*
 * Shows every birthday and appointment entry of App as an editable five-column list (day, month,
 * year, name, marker) and writes the rows back over App's entry slots when the window closes or
 * hands its data back. Event_Open fills the list once from gDaten. The toolbar items and the icon
 * buttons both end in ActOnButton, and the Edit menu's Clear ends in
 * EraseSelectedEntriesFromListbox. A new dentist appointment arrives from the WindowZahnarzttermin
 * dialog as a TAB-separated text in App::gTerminWindowTransferText. Deleting first saves the whole
 * list as a TAB/CR text plus the name bytes, which one Undo restores; CreateControls must run
 * before the language and layout code, which reach the controls through the four-slot arrays
 * without null checks.
 */
#include "entries/WindowGeburtstage.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Pictures.h"
#include "app/Sonderzeichen.h"
#include "entries/ListBoxExt.h"
#include "entries/WindowZahnarzttermin.h"
#include "platform/BevelButton.h"
#include "platform/Menu.h"
#include "platform/StaticText.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/ToolbarItem.h"

#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

using namespace Sonderzeichen;

namespace {

// A null picture gives an empty QIcon, so callers never dereference a missing picture.
QIcon imageOf(const platform::PicturePtr& picture) {
    return picture != nullptr ? picture->Icon() : QIcon();
}

// Command index to icon: 0 new birthday, 1 new dentist appointment, 2 new general appointment, 3
// delete; any other index gets null.
platform::PicturePtr commandPicture(int index) {
    switch (index) {
    case 0:
        return icon32Cake();
    case 1:
        return icon32BlauerZahn();
    case 2:
        return icon32Termin();
    case 3:
        return icon32Delete();
    default:
        return nullptr;
    }
}

// Captions in command order 0 to 3, used until SetupMenuToLanguage replaces them; they are stored
// as UTF-8 bytes, so every use goes through fromUtf8.
const char* const kStoredCaptions[4] = {"Neuer Geburtstag", "Neuer Zahnarzttermin", "Neuer allg. Termin",
                                        "L\xC3\xB6schen"};

} // namespace

platform::WindowLayout WindowGeburtstage::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Width = 500;
    layout.Height = 300;
    layout.MinWidth = 100;
    layout.MinHeight = 100;
    layout.MaxWidth = 32000;
    layout.MaxHeight = 32000;
    layout.Resizeable = true;
    layout.Title = QStringLiteral("Geburtstage");
    layout.Visible = false;
    layout.MenuBarVisible = true;
    layout.CloseButton = true;
    layout.MinimizeButton = true;
    layout.MaximizeButton = true;
    return layout;
}

void WindowGeburtstage::CreateControls() {
    // The initial bounds match what Event_Resized computes for the 500 by 300 window: width 500 -
    // 2·10 = 480, height 300 - (68 + 10) = 222.
    ListBox1 = AddControl<ListBoxExt>();
    ListBox1->Name = QStringLiteral("ListBox1");
    ListBox1->setObjectName(ListBox1->Name);
    ListBox1->SetBounds(10, 68, 480, 222);
    ListBox1->SetBorder(true);
    ListBox1->SetColumnCount(5);
    // Five widths for day, month, year, name and marker; Event_Resized later gives the name column
    // whatever the others leave.
    ListBox1->SetColumnWidths(QStringLiteral("50,50,70,300,10"));
    ListBox1->SetHasHeading(true);
    // Column 4 holds the marker: '*' for JaehrlichWiederkehrend, 'z' for ZahnarztTermin, 'm' for
    // ArztTermin, as Event_Open and copyRowsToGlobal map them.
    const QStringList headings = QString::fromUtf8("Tag\tMonat\tJahr\tName\tID").split(u'\t');
    for (int c = 0; c < headings.size(); ++c) {
        ListBox1->SetHeading(c, headings[c]);
    }
    ListBox1->SetScrollbarHorizontal(false);
    ListBox1->SetScrollBarVertical(true);
    ListBox1->SetTextSize(12);
    ListBox1->SetSelectionType(1);
    ListBox1->SetEnableDragReorder(true);
    ListBox1->SetHeadingsSort(true);
    ListBox1->SetColumnsResizable(true);
    // Any edit to a cell drops the undo snapshot (see ListBox1_CellTextChange).
    ListBox1->CellTextChange = [this](int row, int column) { ListBox1_CellTextChange(row, column); };
    ListBox1->events.Open = [this] { ListBox1_Open(); };

    // The toolbar shows its items in command order; the buttons and labels come in their stored order.
    for (int i = 0; i < 4; ++i) {
        makeToolbarItem(i);
    }
    // Each button and its label share one command index, so ButtonHeads[i] and CaptionHeads[i]
    // belong to the same command whatever the creation order; buttons sit at y 6, labels below at
    // y 50.
    makeButtonHead(0, 40, 3);
    makeCaptionHead(0, 5, 110, QString::fromUtf8(kStoredCaptions[0]));
    makeButtonHead(1, 150, 5);
    makeCaptionHead(1, 110, 120, QString::fromUtf8(kStoredCaptions[1]));
    makeButtonHead(3, 350, 7);
    makeCaptionHead(3, 320, 100, QString::fromUtf8(kStoredCaptions[3]));
    makeButtonHead(2, 260, 10);
    makeCaptionHead(2, 230, 100, QString::fromUtf8(kStoredCaptions[2]));
}

void WindowGeburtstage::makeToolbarItem(int index) {
    auto* item = new platform::ToolbarItem(this);
    item->Name = QStringLiteral("ToolbarItem1");
    // All items share one Name; the object name carries the index, so they stay apart by object
    // name and Index.
    item->setObjectName(QStringLiteral("ToolbarItem1_%1").arg(index));
    item->Index = index;
    // Item 3 gets no picture here; AdjustControlsToOperationSystem sets its image from a system
    // icon on the branch that keeps the toolbar in use.
    if (index != 3) {
        item->SetImage(imageOf(commandPicture(index)));
    }
    item->SetCaption(QString::fromUtf8(kStoredCaptions[index]));
    item->SetEnabled(true);
    item->Action = [this, index] { ToolbarItem1_Action(index); };
    // The array slot is the command index, which SetupMenuToLanguage and
    // AdjustControlsToOperationSystem rely on.
    ToolbarItem1[static_cast<std::size_t>(index)] = item;
}

void WindowGeburtstage::makeButtonHead(int index, int left, int tabIndex) {
    (void)tabIndex; // the buttons take no keyboard focus
    auto* button = AddControl<platform::BevelButton>();
    button->Name = QStringLiteral("ButtonHeads");
    button->setObjectName(QStringLiteral("ButtonHeads_%1").arg(index));
    button->Index = index;
    button->SetIcon(imageOf(commandPicture(index)));
    button->SetBounds(left, 6, 40, 40);
    button->Action = [this, index] { ButtonHeads_Action(index); };
    ButtonHeads[static_cast<std::size_t>(index)] = button;
}

void WindowGeburtstage::makeCaptionHead(int index, int left, int width, const QString& text) {
    auto* label = AddControl<platform::StaticText>();
    label->Name = QStringLiteral("CaptionHeads");
    label->setObjectName(QStringLiteral("CaptionHeads_%1").arg(index));
    label->Index = index;
    label->SetBounds(left, 50, width, 14);
    label->SetTextSize(9);
    label->SetTextAlign(1);
    label->SetTextColor(Qt::black);
    label->SetMultiline(false);
    label->SetText(text);
    CaptionHeads[static_cast<std::size_t>(index)] = label;
}

void WindowGeburtstage::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
    AddMenuHandler(QStringLiteral("EditUndo"), [this] { return EditUndo_Action(); });
    AddMenuHandler(QStringLiteral("EditClear"), [this] { return EditClear_Action(); });
}

// ---------------------------------------------------------------------------------------------------
// Opening, closing and the hand-back

void WindowGeburtstage::Event_Open() {
    SetMenuBar(MenuBar1::instance());
    // Column separator TAB and line separator CR for the undo snapshot; every open starts with an
    // empty snapshot and no undo on offer.
    UndoColSep = QString(QChar(9));
    UndoLineSep = QString(QChar(13));
    UndoText.clear();
    UndoAvailable = false;
    // Texts are set before the layout step, which may hide the labels and copy nothing further.
    SetupMenuToLanguage();
    AdjustControlsToOperationSystem();

    App* a = app();
    if (a == nullptr) {
        return;
    }
    // Clamping keeps a bad gNumberOfEntries from reading past gDaten's kEntrySlots slots; a count
    // of -3 gives no rows.
    const int count = std::clamp(a->gNumberOfEntries, 0, App::kEntrySlots);
    for (int i = 0; i < count; ++i) {
        const DatasetGeburtstag* entry = a->gDaten[static_cast<std::size_t>(i)].get();
        // Empty slots are skipped, so after a gap list rows and slot numbers differ;
        // copyRowsToGlobal writes the rows back packed from slot 0.
        if (entry == nullptr) {
            continue;
        }
        ListBox1->AddRow(QString::number(entry->Tag));
        const int row = ListBox1->ListCount() - 1;
        ListBox1->SetCell(row, 1, QString::number(entry->Monat));
        ListBox1->SetCell(row, 2, QString::number(entry->Jahr));
        // The row keeps the bytes the name came with: names that show alike may differ in them.
        ListBox1->SetCell(row, 3, platform::DecodeName(entry->Name));
        ListBox1->SetCellTag(row, 3, entry->Name);
        // The last true flag decides the marker: 'm' beats 'z', which beats '*'. An entry with
        // both the yearly and the dentist flag shows 'z' and comes back from copyRowsToGlobal with
        // only ZahnarztTermin set.
        if (entry->JaehrlichWiederkehrend) {
            ListBox1->SetCell(row, 4, QStringLiteral("*"));
        }
        if (entry->ZahnarztTermin) {
            ListBox1->SetCell(row, 4, QStringLiteral("z"));
        }
        if (entry->ArztTermin) {
            ListBox1->SetCell(row, 4, QStringLiteral("m"));
        }
    }
}

void WindowGeburtstage::ListBox1_Open() {
    for (int c = 0; c <= 3; ++c) {
        ListBox1->SetColumnType(c, 3);
        if (c <= 2) {
            ListBox1->SetColumnAlignment(c, 3);
        }
    }
    ListBox1->SetColumnType(4, 1);
    ListBox1->SetColumnAlignment(4, 2);
}

void WindowGeburtstage::ListBox1_CellTextChange(int row, int column) {
    (void)row;
    (void)column;
    // Undo would restore the list as it was before this edit, so the offer is withdrawn once the
    // list changes.
    UndoAvailable = false;
}

void WindowGeburtstage::Event_Close() {
    // Closing writes the rows back into App.
    TransferDatasToGlobal();
}

// Decodes the stored tag and compares it with the shown text; a row without a tag (a new row) or
// with a changed name yields the text as UTF-8.
QByteArray WindowGeburtstage::nameBytes(int row) const {
    const QString text = ListBox1->Cell(row, 3);
    // A name the user left alone goes back as the very bytes its row came with; a typed one as UTF-8.
    const QVariant tag = ListBox1->CellTag(row, 3);
    if (tag.isValid()) {
        const QByteArray original = tag.toByteArray();
        if (platform::DecodeName(original) == text) {
            return original;
        }
    }
    return text.toUtf8();
}

void WindowGeburtstage::HandBackData() {
    if (ListBox1 != nullptr) {
        // Both hand-back paths commit the editor first, then share copyRowsToGlobal.
        ListBox1->CommitEditorText(); // the text still in a cell editor belongs to the list
    }
    copyRowsToGlobal();
}

void WindowGeburtstage::TransferDatasToGlobal() {
    if (ListBox1 != nullptr) {
        ListBox1->CommitEditing(); // the text still in a cell editor belongs to the list
    }
    copyRowsToGlobal();
}

// Rows 0 to n-1 go into slots 0 to n-1, with n the smaller of the row count and
// gNumberOfMaxEntries, clamped to 0..kEntrySlots; 120 rows with a maximum of 100 write 100 and set
// gNumberOfEntries to 100. Slots from n on keep their old contents but lie outside the count.
void WindowGeburtstage::copyRowsToGlobal() {
    App* a = app();
    if (a == nullptr || ListBox1 == nullptr) {
        return;
    }
    int n = ListBox1->ListCount();
    if (a->gNumberOfMaxEntries < n) {
        n = a->gNumberOfMaxEntries;
    }
    n = std::clamp(n, 0, App::kEntrySlots);
    for (int i = 0; i < n; ++i) {
        auto& slot = a->gDaten[static_cast<std::size_t>(i)];
        // A missing slot is created, so rows added in this window still have a dataset to land in.
        if (slot == nullptr) {
            slot = std::make_unique<DatasetGeburtstag>();
        }
        DatasetGeburtstag& entry = *slot;
        // Day, month and year are turned into numbers only here, through Val and ToInt32, so
        // whatever Val makes of non-numeric text is what gets stored.
        entry.Tag = platform::ToInt32(platform::Val(ListBox1->Cell(i, 0)));
        entry.Monat = platform::ToInt32(platform::Val(ListBox1->Cell(i, 1)));
        entry.Jahr = platform::ToInt32(platform::Val(ListBox1->Cell(i, 2)));
        entry.Name = nameBytes(i);
        const QString marker = ListBox1->Cell(i, 4);
        // The single marker sets at most one flag; any other text in column 4 clears all three.
        entry.JaehrlichWiederkehrend = marker == QLatin1String("*");
        entry.ZahnarztTermin = marker == QLatin1String("z");
        entry.ArztTermin = marker == QLatin1String("m");
    }
    a->gNumberOfEntries = n;
}

// ---------------------------------------------------------------------------------------------------
// Texts, mode and size

void WindowGeburtstage::SetupMenuToLanguage() {
    App* a = app();
    // A missing App counts as language 2.
    const std::int32_t language = a != nullptr ? a->gLanguage : 2;
    struct Texts {
        QString title;
        std::array<QString, 4> captions;
        std::array<QString, 4> headings;
    };
    Texts t;
    // Language codes 1, 2 and 6 each pick their own texts; every other code gets the English ones.
    if (language == 1) {
        t = {QStringLiteral("Anniversaires / Dates"),
             {QStringLiteral("Nouveau anniversaire"), QStringLiteral("Nouveau terme au dentiste"),
              QStringLiteral("Nouveau terme"), cGEa + QStringLiteral("liminer")},
             {QStringLiteral("Jour"), QStringLiteral("Mois"), QStringLiteral("An"), QStringLiteral("Nom")}};
    } else if (language == 2) {
        t = {
            QStringLiteral("Geburtstage / Datrova"),
            {QStringLiteral("Neuer Geburtstag"), QStringLiteral("Neuer Zahnarzttermin"),
             QStringLiteral("Neuer allg. Termin"), QStringLiteral("L") + ckoe + QStringLiteral("schen")},
            {QStringLiteral("Tag"), QStringLiteral("Monat"), QStringLiteral("Jahr"), QStringLiteral("Name")}};
    } else if (language == 6) {
        t = {QStringLiteral("Cumplea") + cknt + QStringLiteral("os / T") + ckea + QStringLiteral("rminos"),
             {QStringLiteral("Cumplea") + cknt + QStringLiteral("os nuevos"),
              QStringLiteral("T") + ckea + QStringLiteral("rmino nuevo al odont") + ckoa +
                  QStringLiteral("logo"),
              QStringLiteral("T") + ckea + QStringLiteral("rmino nuevo general"), QStringLiteral("Quitar")},
             {QStringLiteral("D") + ckia + QStringLiteral("a"), QStringLiteral("Mes"),
              QStringLiteral("A") + cknt + QStringLiteral("o"), QStringLiteral("Nombre")}};
    } else {
        t = {
            QStringLiteral("Birthdays / Dates"),
            {QStringLiteral("New birthday"), QStringLiteral("New dental treatment"),
             QStringLiteral("New date"), QStringLiteral("Delete")},
            {QStringLiteral("Day"), QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("Name")}};
    }
    // The control arrays are used without null checks, so this must run after CreateControls.
    SetTitle(t.title);
    for (std::size_t i = 0; i < 4; ++i) {
        CaptionHeads[i]->SetText(t.captions[i]);
        // The buttons show only their icon; screen readers read the label's text.
        ButtonHeads[i]->setAccessibleName(t.captions[i]);
    }
    // Only headings 0 to 3 change; the marker column keeps the heading set in CreateControls.
    for (int c = 0; c < 4; ++c) {
        ListBox1->SetHeading(c, t.headings[static_cast<std::size_t>(c)]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // Toolbar captions are copied from the labels just set, so both show the same text.
        ToolbarItem1[i]->SetCaption(CaptionHeads[i]->Text());
    }
}

void WindowGeburtstage::AdjustControlsToOperationSystem() {
    App* a = app();
    // Without App the version is -1, which takes the else branch.
    const double version = a != nullptr ? a->GetMacOSVersionNumber() : -1.0;
    // From 10.2 on the toolbar replaces the icon buttons: buttons and labels are hidden and the
    // list moves up with a top margin equal to its left margin, e.g. left 10 in a 300-high window
    // gives top 10 and height 280. Otherwise the toolbar items are disabled and the buttons stay.
    if (version >= 10.2) {
        for (std::size_t i = 0; i < 4; ++i) {
            ButtonHeads[i]->SetEnabled(false);
            ButtonHeads[i]->SetVisible(false);
            CaptionHeads[i]->SetVisible(false);
        }
        ListBox1->SetTop(ListBox1->Left());
        ListBox1->SetHeight(Height() - 2 * ListBox1->Top());
        ToolbarItem1[3]->SetImageFromIcon(QStringLiteral("macs"), QStringLiteral("tdel"));
    } else {
        for (std::size_t i = 0; i < 4; ++i) {
            ToolbarItem1[i]->SetEnabled(false);
        }
    }
}

void WindowGeburtstage::Event_Resized() {
    if (ListBox1 == nullptr) {
        return;
    }
    // Keeps the margins: width = Width - 2·left, height = Height - (top + left), never below 0;
    // 500 by 300 with the list at left 10, top 68 gives 480 by 222.
    ListBox1->SetWidth(std::max(0, Width() - 2 * ListBox1->Left()));
    ListBox1->SetHeight(std::max(0, Height() - (ListBox1->Top() + ListBox1->Left())));
    // The name column takes what the others leave, room for the marker column and a vertical scroll
    // bar included, so that the marker column stays in sight.
    const int scrollBar = ListBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListBox1);
    const int inner = ListBox1->Width() - 2 * ListBox1->frameWidth() - scrollBar;
    const int others = ListBox1->ColumnWidthActual(0) + ListBox1->ColumnWidthActual(1) +
                       ListBox1->ColumnWidthActual(2) + ListBox1->ColumnWidthActual(4);
    ListBox1->SetColumnWidthActual(3, std::max(0, inner - others));
}

// ---------------------------------------------------------------------------------------------------
// Commands and undo

void WindowGeburtstage::ToolbarItem1_Action(int index) {
    // Toolbar items and icon buttons run the same commands by index.
    ActOnButton(index);
}
void WindowGeburtstage::ButtonHeads_Action(int index) {
    ActOnButton(index);
}

QStringList WindowGeburtstage::SplitTransferText(const QString& text, int cells) {
    QStringList result;
    qsizetype p = 0;
    for (int c = 0; c < cells; ++c) {
        // p set to text.size() + 1 marks the text as used up. "a<TAB>b" into 4 cells gives "a",
        // then "b" (no further TAB, p becomes 4), then two empty cells; a text ending in TAB still
        // yields one empty field at p == size.
        if (p > text.size()) {
            result.append(QString()); // the text is used up
            continue;
        }
        const qsizetype tab = text.indexOf(QChar(9), p);
        if (tab >= 0) {
            result.append(text.mid(p, tab - p));
            p = tab + 1;
        } else {
            result.append(text.mid(p));
            p = text.size() + 1;
        }
    }
    return result;
}

bool WindowGeburtstage::ListIsFull() const {
    const App* a = app();
    // Without App the list never counts as full.
    return a != nullptr && ListBox1->ListCount() >= a->gNumberOfMaxEntries;
}

void WindowGeburtstage::ActOnButton(int index) {
    // The data file keeps a limited number of entries: a row beyond that would be dropped without a
    // word when the window hands its rows back, so it is refused while it can still be said.
    if (index >= 0 && index <= 2 && ListIsFull()) {
        platform::System::Beep();
        return;
    }
    // Commands 0 and 2 add an empty row, select it and mark it '*' or 'm'; the user types day,
    // month, year and name into its cells.
    if (index == 0 || index == 2) {
        ListBox1->AddRow(QString());
        ListBox1->SetListIndex(ListBox1->LastIndex());
        ListBox1->SetCell(ListBox1->ListIndex(), 4, index == 0 ? QStringLiteral("*") : QStringLiteral("m"));
    } else if (index == 1) {
        App* a = app();
        if (a == nullptr) {
            return;
        }
        // Clearing before the dialog means an empty text afterwards stands for nothing entered, so
        // no row is added.
        a->gTerminWindowTransferText.clear();
        // The QPointer turns null if this window is destroyed during the modal loop, which is why
        // everything after ShowModal goes through self.
        QPointer<WindowGeburtstage> self(this);
        if (WindowZahnarzttermin* dialog = WindowZahnarzttermin::instance()) {
            dialog->ShowModal();
        }
        // The program may have quit and closed this window while the dialog was up.
        if (self == nullptr || self->IsClosed() || app() == nullptr) {
            return;
        }
        const QString text = app()->gTerminWindowTransferText;
        if (text.isEmpty()) {
            return;
        }
        self->ListBox1->AddRow(QString());
        self->ListBox1->SetListIndex(self->ListBox1->LastIndex());
        const int row = self->ListBox1->ListIndex();
        // ColumnCount() - 1 cells fill columns 0 to 3: day, month, year, and the rest of the text
        // (time, description, number suffix) whole in the name column; column 4 then gets 'z'.
        const QStringList cells = SplitTransferText(text, self->ListBox1->ColumnCount() - 1);
        for (int c = 0; c < cells.size(); ++c) {
            self->ListBox1->SetCell(row, c, cells[c]);
        }
        self->ListBox1->SetCell(row, 4, QStringLiteral("z"));
    } else if (index == 3) {
        EraseSelectedEntriesFromListbox();
    }
}

void WindowGeburtstage::EraseSelectedEntriesFromListbox() {
    // With nothing selected no snapshot is taken and any earlier undo stays on offer.
    if (ListBox1->SelCount() < 1) {
        return;
    }
    // Committing first puts text still in a cell editor into the snapshot.
    ListBox1->CommitEditing();
    TransferDatasToUndoText();
    UndoAvailable = true;
    const int s = ListBox1->ListIndex();
    // Removing from the last row backwards keeps the indexes of the rows not yet checked valid.
    for (int i = ListBox1->ListCount() - 1; i >= 0; --i) {
        if (ListBox1->Selected(i)) {
            ListBox1->RemoveRow(i);
        }
    }
    // The old list index is reselected only if it still exists: removing rows 2 and 3 of 5 with
    // index 1 keeps 1, while index 4 is beyond the 3 rows left and is left to the list.
    if (s >= 0 && s < ListBox1->ListCount()) {
        ListBox1->SetListIndex(s);
    }
}

// Each row's cells are joined by UndoColSep and ended by UndoLineSep, so two rows give
// "...TAB...CR...TAB...CR"; the name tags go into undoNameBytes_ in the same row order.
void WindowGeburtstage::TransferDatasToUndoText() {
    UndoText.clear();
    undoNameBytes_.clear();
    const int columns = ListBox1->ColumnCount();
    for (int r = 0; r < ListBox1->ListCount(); ++r) {
        undoNameBytes_.append(ListBox1->CellTag(r, 3));
        for (int c = 0; c <= columns - 2; ++c) {
            UndoText += ListBox1->Cell(r, c) + UndoColSep;
        }
        UndoText += ListBox1->Cell(r, columns - 1) + UndoLineSep;
    }
}

// The snapshot ends with a line separator, so it has one more field than rows; the loop reads
// fields 1 to m - 1 and skips the empty last one, e.g. two rows give m 3 and k 1, 2. The name tags
// go back onto column 3 so that nameBytes returns unchanged names as their original bytes.
void WindowGeburtstage::TransferUndoTextToDatas() {
    ListBox1->DeleteAllRows();
    const int m = platform::CountFields(UndoText, UndoLineSep);
    for (int k = 1; k <= m - 1; ++k) {
        const QString line = platform::NthField(UndoText, UndoLineSep, k);
        ListBox1->AddRow(QString());
        for (int f = 1; f <= ListBox1->ColumnCount(); ++f) {
            ListBox1->SetCell(ListBox1->LastIndex(), f - 1, platform::NthField(line, UndoColSep, f));
        }
        if (k - 1 < undoNameBytes_.size()) {
            ListBox1->SetCellTag(ListBox1->LastIndex(), 3, undoNameBytes_[k - 1]);
        }
    }
}

bool WindowGeburtstage::FileClose_Action() {
    Close();
    return false;
}

bool WindowGeburtstage::EditUndo_Action() {
    // One level only: the snapshot is dropped after it is restored.
    if (UndoAvailable) {
        TransferUndoTextToDatas();
        UndoText.clear();
        undoNameBytes_.clear();
        UndoAvailable = false;
    }
    return false;
}

bool WindowGeburtstage::EditClear_Action() {
    EraseSelectedEntriesFromListbox();
    return false;
}

void WindowGeburtstage::Event_EnableMenuItems() {
    if (platform::MenuItem* undo = MenuItems::EditUndo()) {
        // Undo is enabled exactly while a snapshot is on offer.
        undo->SetEnabled(UndoAvailable);
    }
    if (platform::MenuItem* clear = MenuItems::EditClear()) {
        const int index = ListBox1->ListIndex();
        // A list index outside 0..ListCount - 1 disables Clear.
        clear->SetEnabled(0 <= index && index < ListBox1->ListCount());
    }
}
