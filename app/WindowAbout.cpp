/*
 * Builds the fixed-size white About window. StoredLayout gives its frame, and CreateControls
 * paints the background and places the icon canvas and two texts. Event_Open then sets the menu
 * bar, a title in the chosen language and the version text. Event_Open reads the Sonderzeichen
 * texts and the application object, so InitSonderzeichen must have run; with no application the
 * title is English and the version is empty.
 */
#include "app/WindowAbout.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Pictures.h"
#include "app/Sonderzeichen.h"
#include "platform/Canvas.h"
#include "platform/StaticText.h"

#include <QPalette>

using namespace Sonderzeichen;

QString WindowAbout::CopyrightLine() {
    return QStringLiteral(" 2025 The Datrovix authors");
}

QString WindowAbout::WebAddress() {
    return QStringLiteral("https://datrovix.example.org");
}

platform::WindowLayout WindowAbout::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Placement = 0;
    // The window is not resizeable, so this is its final size: the lowest control ends at 148 + 20
    // = 168, inside the height of 172.
    layout.Width = 275;
    layout.Height = 172;
    layout.MinWidth = 64;
    layout.MinHeight = 64;
    layout.MaxWidth = 32000;
    layout.MaxHeight = 32000;
    layout.Frame = 0;
    layout.Title = QStringLiteral("About Datrovix");
    layout.Visible = false;
    layout.MenuBarVisible = true;
    layout.CloseButton = true;
    layout.Resizeable = false;
    layout.MaximizeButton = false;
    layout.MinimizeButton = true;
    return layout;
}

void WindowAbout::CreateControls() {
    // A white window.
    QPalette white = Content()->palette();
    white.setColor(QPalette::Window, Qt::white);
    Content()->setPalette(white);
    // Without auto-fill the white Window colour would not be painted behind the controls.
    Content()->setAutoFillBackground(true);
    CreateControls0();
}

void WindowAbout::CreateControls0() {
    Canvas1 = AddControl<platform::Canvas>();
    Canvas1->Name = QStringLiteral("Canvas1");
    Canvas1->SetBackdrop(DatrovaIcon()); // none leaves the canvas blank
    Canvas1->SetBounds(15, 14, 128, 128);
    Canvas1->EraseBackground = true;

    StaticText1 = AddControl<platform::StaticText>();
    StaticText1->Name = QStringLiteral("StaticText1");
    StaticText1->SetBounds(150, 47, 112, 95);
    StaticText1->SetTextAlign(1);
    StaticText1->SetTextColor(QColor(0x26, 0x24, 0xDB));
    StaticText1->SetMultiline(true);
    StaticText1->SetTextFont(QStringLiteral("System"));
    StaticText1->SetTextSize(12);

    StaticText2 = AddControl<platform::StaticText>();
    StaticText2->Name = QStringLiteral("StaticText2");
    StaticText2->SetBounds(15, 148, 240, 20);
    StaticText2->SetText(WebAddress());
    StaticText2->SetTextAlign(1);
    StaticText2->SetTextColor(QColor(0, 0, 0));
    StaticText2->SetMultiline(true);
    StaticText2->SetTextFont(QStringLiteral("System"));
    StaticText2->SetTextSize(10);
}

void WindowAbout::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

void WindowAbout::Event_Open() {
    SetMenuBar(MenuBar1::instance());
    App* a = app();
    // Values 1, 2 and 6 pick the other three titles; any other value, and a null application, give
    // the English one.
    const int language = a != nullptr ? a->gLanguage : 0;
    switch (language) {
    case 1:
        SetTitle(QStringLiteral("De Datrovix"));
        break;
    case 2:
        // cGUe is empty until InitSonderzeichen runs, which would drop the title's first letter.
        SetTitle(cGUe + QStringLiteral("ber Datrovix"));
        break;
    case 6:
        SetTitle(QStringLiteral("Acerca de Datrovix"));
        break;
    default:
        SetTitle(QStringLiteral("About Datrovix"));
        break;
    }
    const QString version = a != nullptr ? a->gVersion : QString();
    StaticText1->SetText(QStringLiteral("Datrovix  ") + version + cCR + cCR + cCopyright + CopyrightLine());
}

bool WindowAbout::FileClose_Action() {
    Close();
    return false;
}
