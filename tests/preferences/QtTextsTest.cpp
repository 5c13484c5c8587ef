#include "PrefsFixture.h"

#include "platform/EditField.h"
#include "platform/MessageDialog.h"
#include "yearview/WindowCalendar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

namespace {

using prefstest::PrefsTest;

QString plain(QString text) {
    return text.section(u'\t', 0, 0).remove(u'&');
}

// The texts of the menu a right click on the line editor opens, without access keys and shortcuts;
// the menu is closed again.
QStringList contextMenuTexts(QLineEdit* editor) {
    // What a right click on the editor turns into: the request for its context menu, at the pointer.
    const QPoint at = editor->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
    QCoreApplication::sendEvent(editor, &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        ADD_FAILURE() << "no context menu";
        return {};
    }
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << plain(action->text());
        }
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    return texts;
}

// The caption of the button that opens the details of a message too long to show whole.
QString detailsButton() {
    platform::MessageDialog message;
    message.Title = QStringLiteral("Datrovix");
    message.Message = QString(20000, u'x');
    message.Paths = {message.Message}; // only paths are shortened
    const QPointer<QMessageBox> box = message.ShowWithin(nullptr);
    QString caption;
    for (const QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (box->buttonRole(const_cast<QAbstractButton*>(button)) == QMessageBox::ActionRole) {
            caption = plain(button->text());
        }
    }
    delete box.data();
    return caption;
}

bool qtTranslationsInstalled() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* language : {"de", "fr", "es"}) {
        if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_%1.qm").arg(QLatin1String(language)))) {
            return false;
        }
    }
    return true;
}

} // namespace

// The texts Qt draws itself follow the interface language from the start, in the German of a new
// account, and whenever the user chooses another language in the preferences.
TEST_F(PrefsTest, QtsOwnTextsFollowTheInterfaceLanguage) {
    if (!qtTranslationsInstalled()) {
        GTEST_SKIP() << "Qt's translations are not installed (scripts/install-deps.sh installs "
                        "qt6-translations-l10n)";
    }
    start();
    App& a = open();
    a.HandleMenuCommand(QStringLiteral("FileCalendar"));
    ASSERT_NE(WindowCalendar::existing(), nullptr);
    QLineEdit* editor = WindowCalendar::existing()->EditField1;
    ASSERT_NE(editor, nullptr);
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    const QStringList german = {
        u"R\u00fcckg\u00e4ngig"_qs, u"Wiederherstellen"_qs, u"Ausschneiden"_qs,        u"Kopieren"_qs,
        u"Einf\u00fcgen"_qs,        u"L\u00f6schen"_qs,     u"Alles ausw\u00e4hlen"_qs};
    const QString germanDetails = u"Details einblenden..."_qs;
    const struct {
        const char* what;
        int row; // in the language popup; -1: the language the program started in
        QStringList menu;
        QString details;
    } steps[] = {
        {"German at the start", -1, german, germanDetails},
        {"French chosen",
         1,
         {u"Annuler"_qs, u"R\u00e9tablir"_qs, u"Couper"_qs, u"Copier"_qs, u"Coller"_qs, u"Supprimer"_qs,
          u"Tout s\u00e9lectionner"_qs},
         u"Montrer les d\u00e9tails..."_qs},
        {"Spanish chosen",
         3,
         {u"Deshacer"_qs, u"Rehacer"_qs, u"Cortar"_qs, u"Copiar"_qs, u"Pegar"_qs, u"Borrar"_qs,
          u"Seleccionar todo"_qs},
         u"Mostrar los detalles..."_qs},
        {"English chosen",
         0,
         {u"Undo"_qs, u"Redo"_qs, u"Cut"_qs, u"Copy"_qs, u"Paste"_qs, u"Delete"_qs, u"Select All"_qs},
         u"Show Details..."_qs},
        {"German chosen again", 2, german, germanDetails},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.row >= 0) {
            pick(w->PopupMenu1, s.row);
        }
        EXPECT_EQ(contextMenuTexts(editor), s.menu);
        EXPECT_EQ(detailsButton(), s.details);
    }
}
