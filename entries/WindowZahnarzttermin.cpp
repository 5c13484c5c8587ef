/*
 * Asks for a dentist appointment's day, month, year and time in a small fixed-size dialog and
 * hands the result to App as one text. Enter checks day and month, builds "day TAB month TAB year
 * TAB rest", stores it in App::gTerminWindowTransferText and closes; Cancel and File Close only
 * close. The entries window clears that text, shows this dialog modally and adds a row when it
 * finds text there. The Open hooks fill the fields with defaults, and SetupMenuToLanguage sets the
 * texts and which time-format radios show, keyed on App's language code.
 */
#include "entries/WindowZahnarzttermin.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Sonderzeichen.h"
#include "platform/Canvas.h"
#include "platform/Date.h"
#include "platform/EditField.h"
#include "platform/PushButton.h"
#include "platform/RadioButton.h"
#include "platform/StaticText.h"
#include "platform/System.h"
#include "platform/Text.h"

using namespace Sonderzeichen;

namespace {

// A missing App counts as language 2, as in the entries window.
std::int32_t language() {
    App* a = app();
    return a != nullptr ? a->gLanguage : 2;
}

// Returns the same pointer with its own type, so creating, naming, placing and assigning a control
// fit in one expression.
template <class C> C* place(C* control, const char* name, int left, int top, int width, int height) {
    control->Name = QLatin1String(name);
    control->setObjectName(control->Name);
    control->SetBounds(left, top, width, height);
    return control;
}

} // namespace

platform::WindowLayout WindowZahnarzttermin::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Width = 400;
    layout.Height = 157;
    layout.MinWidth = 64;
    layout.MinHeight = 64;
    layout.Resizeable = false;
    layout.Title = QStringLiteral("Neuer Zahnarzttermin");
    layout.Visible = false;
    layout.CloseButton = true;
    layout.MinimizeButton = true;
    layout.MaximizeButton = false;
    layout.MenuBarVisible = true;
    return layout;
}

void WindowZahnarzttermin::CreateControls() {
    using namespace platform;
    CanvasLogo = place(AddControl<Canvas>(), "CanvasLogo", 20, 23, 32, 32);
    CanvasLogo->setFocusPolicy(Qt::NoFocus);

    // Labels are 20 high and fields 22, all with text size 12.
    auto label = [this](const char* name, int left, int top, int width, const QString& text) {
        StaticText* t = place(AddControl<StaticText>(), name, left, top, width, 20);
        t->SetTextSize(12);
        t->SetText(text);
        return t;
    };
    auto field = [this](const char* name, int left, int top, int width) {
        EditField* f = place(AddControl<EditField>(), name, left, top, width, 22);
        f->SetTextSize(12);
        return f;
    };

    StaticTextTag = label("StaticTextTag", 64, 15, 60, QStringLiteral("Tag:"));
    StaticTextMonat = label("StaticTextMonat", 64, 40, 60, QStringLiteral("Monat:"));
    StaticTextJahr = label("StaticTextJahr", 64, 65, 60, QStringLiteral("Jahr:"));
    EditFieldTag = field("EditFieldTag", 128, 14, 80);
    EditFieldTag->Open = [this] { EditFieldTag_Open(); };
    EditFieldMonat = field("EditFieldMonat", 128, 38, 80);
    EditFieldMonat->Open = [this] { EditFieldMonat_Open(); };
    EditFieldJahr = field("EditFieldJahr", 128, 63, 80);
    EditFieldJahr->Open = [this] { EditFieldJahr_Open(); };

    PushButtonNextJahr = place(AddControl<PushButton>(), "PushButtonNextJahr", 225, 65, 100, 18);
    PushButtonNextJahr->SetTextSize(10);
    PushButtonNextJahr->SetCaption(QStringLiteral("im naechsten Jahr"));
    PushButtonNextJahr->Open = [this] { PushButtonNextJahr_Open(); };
    PushButtonNextJahr->Action = [this] { PushButtonNextJahr_Action(); };

    StaticTextUhrzeit = label("StaticTextUhrzeit", 64, 90, 60, QStringLiteral("Uhrzeit:"));
    EditFieldStunde = field("EditFieldStunde", 128, 88, 30);
    EditFieldStunde->Open = [this] { EditFieldStunde_Open(); };
    StaticTextColon = label("StaticTextColon", 163, 90, 10, QStringLiteral(":"));
    StaticTextColon->SetBold(true);
    EditFieldMinute = field("EditFieldMinute", 171, 88, 30);
    // The minute starts at "00", and its Open hook sets it again.
    EditFieldMinute->SetText(QStringLiteral("00"));
    EditFieldMinute->Open = [this] { EditFieldMinute_Open(); };

    PushButtonEintragen = place(AddControl<PushButton>(), "PushButtonEintragen", 209, 122, 80, 20);
    PushButtonEintragen->SetTextSize(12);
    PushButtonEintragen->SetCaption(QStringLiteral("Eintragen"));
    PushButtonEintragen->SetDefault(true);
    PushButtonEintragen->Action = [this] { PushButtonEintragen_Action(); };
    PushButtonCancel = place(AddControl<PushButton>(), "PushButtonCancel", 89, 122, 80, 20);
    PushButtonCancel->SetTextSize(12);
    PushButtonCancel->SetCaption(QStringLiteral("Abbrechen"));
    PushButtonCancel->SetCancel(true);
    PushButtonCancel->Action = [this] { PushButtonCancel_Action(); };

    // All radios sit on the time row at y 90 and start unchecked; SetupMenuToLanguage checks one
    // and decides which are shown.
    auto radio = [this](const char* name, int left, int width, const char* caption) {
        RadioButton* r = place(AddControl<RadioButton>(), name, left, 90, width, 20);
        r->SetTextSize(12);
        r->SetCaption(QLatin1String(caption));
        r->SetValue(false);
        return r;
    };
    RadioButtonAM = radio("RadioButtonAM", 210, 50, "am.");
    RadioButtonPM = radio("RadioButtonPM", 265, 50, "pm.");
    RadioButton24 = radio("RadioButton24", 320, 60, "24 h.");

    StaticTextTag->LabelFor(*EditFieldTag);
    StaticTextMonat->LabelFor(*EditFieldMonat);
    StaticTextJahr->LabelFor(*EditFieldJahr);
    StaticTextUhrzeit->LabelFor(*EditFieldStunde);
    StaticTextColon->AlignBaselineWith(*EditFieldMinute);
}

void WindowZahnarzttermin::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

void WindowZahnarzttermin::EditFieldTag_Open() {
    EditFieldTag->SetText(QString());
}
void WindowZahnarzttermin::EditFieldMonat_Open() {
    EditFieldMonat->SetText(QString());
}

void WindowZahnarzttermin::EditFieldJahr_Open() {
    const platform::Date today;
    // The year field starts with the Year of a default-constructed platform::Date.
    EditFieldJahr->SetText(QString::number(today.Year));
}

void WindowZahnarzttermin::PushButtonNextJahr_Open() {
    const platform::Date today;
    QString prefix = QStringLiteral("in ");
    const std::int32_t l = language();
    if (l == 1) {
        prefix = QStringLiteral("dans ");
    } else if (l == 2) {
        prefix = QStringLiteral("in ");
    } else if (l == 6) {
        prefix = QStringLiteral("en el ");
    }
    // The year is widened to 64 bits before adding one so the sum cannot overflow; language 2 and
    // every code other than 1 and 6 keep the "in " prefix.
    PushButtonNextJahr->SetCaption(prefix + QString::number(static_cast<std::int64_t>(today.Year) + 1));
}

void WindowZahnarzttermin::PushButtonNextJahr_Action() {
    const platform::Date today;
    EditFieldJahr->SetText(QString::number(static_cast<std::int64_t>(today.Year) + 1));
}

void WindowZahnarzttermin::EditFieldStunde_Open() {
    EditFieldStunde->SetText(QString());
}
void WindowZahnarzttermin::EditFieldMinute_Open() {
    EditFieldMinute->SetText(QStringLiteral("00"));
}

// Builds " (NNNNN)-R": kSuffixNumber zero-padded to five digits, then kSuffixRevision.
QString WindowZahnarzttermin::NumberSuffix() {
    return QStringLiteral(" (") + platform::ZeroPadded(kSuffixNumber, 5) + QStringLiteral(")-") +
           QString::number(kSuffixRevision);
}

// The minute goes through Val and ToInt32 and is padded to two digits: "5" becomes "05".
QString WindowZahnarzttermin::MinuteText(const QString& minute) {
    return platform::ZeroPadded(platform::ToInt32(platform::Val(minute)), 2);
}

void WindowZahnarzttermin::PushButtonEintragen_Action() {
    const QString tab(QChar(9));
    // Day and month must each be above 0 by Val, or the dialog beeps and stays open; year and time
    // are not checked.
    if (!(platform::Val(EditFieldTag->Text()) > 0) || !(platform::Val(EditFieldMonat->Text()) > 0)) {
        platform::System::Beep();
        return;
    }
    App* a = app();
    if (a == nullptr) {
        return;
    }
    const std::int32_t l = language();
    // The fields hold no separators (the edit fields turn them into blanks), so the text splits into
    // exactly four fields.
    QString text = EditFieldTag->Text() + tab + EditFieldMonat->Text() + tab + EditFieldJahr->Text() + tab;
    // Language 6 puts its phrase before the time.
    if (l == 6) {
        text += QStringLiteral("a las ");
    }
    // The hour stays as typed while the minute is normalized: hour "9" and minute "5" give "9:05".
    text += EditFieldStunde->Text() + QStringLiteral(":") + MinuteText(EditFieldMinute->Text());
    // Languages 1, 2 and 6 each append a fixed phrase; any other language goes by the radios: 24 h
    // gives " h", AM " am.", PM " pm.", and none checked " h". Language 2 with "9" and "5" gives
    // "9:05 Uhr Zahnarzttermin" followed by the number suffix.
    if (l == 1) {
        text += QStringLiteral(" heur terme au dentiste");
    } else if (l == 2) {
        text += QStringLiteral(" Uhr Zahnarzttermin");
    } else if (l == 6) {
        text += QStringLiteral(" t") + ckea + QStringLiteral("rmino nuevo al odont") + ckoa +
                QStringLiteral("logo");
    } else if (RadioButton24->Value()) {
        text += QStringLiteral(" h dental treatment arranged");
    } else if (RadioButtonAM->Value()) {
        text += QStringLiteral(" am. dental treatment arranged");
    } else if (RadioButtonPM->Value()) {
        text += QStringLiteral(" pm. dental treatment arranged");
    } else {
        text += QStringLiteral(" h dental treatment arranged");
    }
    text += NumberSuffix();
    // The text is stored before Close, so it is in place when the caller looks after the dialog.
    a->gTerminWindowTransferText = text;
    Close();
}

void WindowZahnarzttermin::PushButtonCancel_Action() {
    // Cancel leaves gTerminWindowTransferText as the caller cleared it, so the entries window adds
    // no row.
    Close();
}

void WindowZahnarzttermin::Event_Open() {
    SetMenuBar(MenuBar1::instance());
    SetupMenuToLanguage();
}

bool WindowZahnarzttermin::FileClose_Action() {
    Close();
    return false;
}

void WindowZahnarzttermin::SetupMenuToLanguage() {
    // All three radios are hidden first; only the fallback branch shows them and checks AM, while
    // the other languages check 24 h, which the Enter code does not consult for them.
    RadioButtonAM->SetVisible(false);
    RadioButtonPM->SetVisible(false);
    RadioButton24->SetVisible(false);

    struct Texts {
        QString title, tag, monat, jahr, uhrzeit, cancel, enter;
    };
    Texts t;
    const QString hhmm = QStringLiteral("HH:MM");
    const std::int32_t l = language();
    if (l == 1) {
        RadioButton24->SetValue(true);
        t = {QStringLiteral("Nouveau terme au dentiste"),
             QStringLiteral("Jour:"),
             QStringLiteral("Mois:"),
             QStringLiteral("An:"),
             hhmm,
             QStringLiteral("Annuler"),
             QStringLiteral("Enregister")};
    } else if (l == 2) {
        RadioButton24->SetValue(true);
        t = {QStringLiteral("Neuer Zahnarzttermin"),
             QStringLiteral("Tag:"),
             QStringLiteral("Monat:"),
             QStringLiteral("Jahr:"),
             hhmm,
             QStringLiteral("Abbrechen"),
             QStringLiteral("Eintragen")};
    } else if (l == 6) {
        RadioButton24->SetValue(true);
        t = {QStringLiteral("T") + ckea + QStringLiteral("rmino nuevo al odont") + ckoa +
                 QStringLiteral("logo"),
             QStringLiteral("D") + ckia + QStringLiteral("a:"),
             QStringLiteral("Mes:"),
             QStringLiteral("A") + cknt + QStringLiteral("o:"),
             hhmm,
             QStringLiteral("Cancelar"),
             QStringLiteral("Registrar")};
    } else {
        RadioButtonAM->SetValue(true);
        RadioButtonAM->SetVisible(true);
        RadioButtonPM->SetVisible(true);
        RadioButton24->SetVisible(true);
        t = {QStringLiteral("New dental treatment"),
             QStringLiteral("Day:"),
             QStringLiteral("Month:"),
             QStringLiteral("Year:"),
             hhmm,
             QStringLiteral("Cancel"),
             QStringLiteral("Enter")};
    }
    SetTitle(t.title);
    StaticTextTag->SetText(t.tag);
    StaticTextMonat->SetText(t.monat);
    StaticTextJahr->SetText(t.jahr);
    // The time label reads "HH:MM" in every language.
    StaticTextUhrzeit->SetText(t.uhrzeit);
    PushButtonCancel->SetCaption(t.cancel);
    PushButtonEintragen->SetCaption(t.enter);
}
