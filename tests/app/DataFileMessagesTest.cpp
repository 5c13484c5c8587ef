#include "app/DataFileMessages.h"
#include "FileSizeLimit.h"
#include "app/DataFileWriter.h"
#include "entries/ListBoxExt.h"
#include "entries/WindowGeburtstage.h"
#include "entries/WindowZahnarzttermin.h"
#include "platform/EditField.h"
#include "platform/ToolbarItem.h"
#include "reminders/WindowMain.h"
#include "support/AppHarness.h"
#include "support/CLocale.h"
#include "support/Socket.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using testsupport::AppHarness;
using testsupport::FileSizeLimit;

const QString kFileName = QStringLiteral("DatrovaPrefsDataFile");
// A file of the program's own making, a little over 1 KiB: a limit of 512 bytes stops its rewrite.
const QByteArray kOldFile = [] {
    QByteArray bytes = "20\n20\n200\t100\n160\t120\n500\n190\t12\n2\t0\t// language / cal-autostart\n";
    for (int i = 0; i < 35; ++i) {
        bytes += "1\tHoliday\n";
    }
    for (int i = 1; i <= 20; ++i) {
        bytes += QByteArray::number(i) + "\t5\t1980\tSomeone\t*\n";
    }
    return bytes;
}();

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files of this process may grow so far and no further: the rewrite of kOldFile fails as on a full
// disk, with the system's own reason.
constexpr rlim_t kLimit = 512;

// What a message window showed.
struct Shown {
    QString title;
    QString text;
    QWidget* over = nullptr;
    bool overMainWindow = false;
    QStringList buttons; // captions without their access-key marks
};

QString caption(const QAbstractButton* button) {
    return button->text().remove(u'&');
}

Shown shown(const QMessageBox& box) {
    Shown s{box.windowTitle(),
            box.text() + u'\n' + box.informativeText(),
            box.parentWidget(),
            box.parentWidget() != nullptr && box.parentWidget() == WindowMain::existing(),
            {}};
    for (const QAbstractButton* button : box.buttons()) {
        s.buttons << caption(button);
    }
    return s;
}

// Answers the modal message windows the program puts up, one answer each, in turn, as the user
// would: a click on a button or a key. A window that finds no answer left is a failure, and is
// cancelled so that the test goes on.
class User : public QObject {
public:
    using Answer = std::function<void(QMessageBox&)>;

    explicit User(std::deque<Answer> answers) : answers_(std::move(answers)) {
        connect(&look_, &QTimer::timeout, this, [this] { lookForQuestion(); });
        look_.start(5);
    }

    static Answer clicks(const QString& button) {
        return [button](QMessageBox& box) {
            for (QAbstractButton* b : box.buttons()) {
                if (caption(b) == button) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
            ADD_FAILURE() << "no button " << button.toStdString();
            QTest::keyClick(&box, Qt::Key_Escape);
        };
    }
    static Answer presses(Qt::Key key) {
        return [key](QMessageBox& box) { QTest::keyClick(&box, key); };
    }

    const std::vector<Shown>& asked() const { return asked_; }

private:
    void lookForQuestion() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == last_) {
            return;
        }
        last_ = box;
        asked_.push_back(shown(*box));
        if (answers_.empty()) {
            ADD_FAILURE() << "an unexpected question: " << box->windowTitle().toStdString();
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        const Answer answer = std::move(answers_.front());
        answers_.pop_front();
        answer(*box);
    }

    std::deque<Answer> answers_;
    std::vector<Shown> asked_;
    QPointer<QMessageBox> last_;
    QTimer look_;
};

// The program started on the old file, a birthday's preview days changed, so that the quit must write.
std::unique_ptr<AppHarness> startChanged() {
    auto harness = std::make_unique<AppHarness>();
    QFile file(harness->config().filePath(kFileName));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kOldFile);
    file.close();
    App& a = harness->open();
    QCoreApplication::processEvents();
    a.gVorwarnzeit = 33;
    return harness;
}

// The user comes back to the main window (a click on it) and presses Ctrl+Q there.
void pressCtrlQ() {
    WindowMain::existing()->activateWindow();
    QCoreApplication::processEvents();
    QTest::keyClick(WindowMain::existing(), Qt::Key_Q, Qt::ControlModifier);
    AppHarness::flushDeletes();
}

} // namespace

// Ctrl+Q whose save fails asks, over the main window, naming the file and the system's reason; each
// answer does what it says, and the exit code tells whether the run's data were lost.
TEST(FailedSave, QuitTheUserAskedForAsksWhatToDo) {
    const QString tryAgain = QStringLiteral("Try Again");
    const QString withoutSaving = QStringLiteral("Quit Without Saving");
    const QString cancel = QStringLiteral("Cancel");
    const struct {
        const char* what;
        std::deque<User::Answer> answers;
        bool liftBeforeLastAnswer;
        bool quits;
        int exitCode;
        bool saved;
    } cases[] = {
        {"Try Again once the cause is gone", {User::clicks(tryAgain)}, true, true, 0, true},
        {"Return is Try Again", {User::presses(Qt::Key_Return)}, true, true, 0, true},
        {"Try Again while it still fails asks again",
         {User::clicks(tryAgain), User::clicks(withoutSaving)},
         false,
         true,
         1,
         false},
        {"Quit Without Saving", {User::clicks(withoutSaving)}, false, true, 1, false},
        {"Cancel", {User::clicks(cancel)}, false, false, 0, false},
        {"Escape is Cancel", {User::presses(Qt::Key_Escape)}, false, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto harness = startChanged();
        App& a = harness->app();
        a.gLanguage = 0;
        const QString path = harness->config().filePath(kFileName);
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.active());
        std::deque<User::Answer> answers = c.answers;
        if (c.liftBeforeLastAnswer) {
            User::Answer last = std::move(answers.back());
            answers.back() = [&limit, last](QMessageBox& box) {
                limit.lift();
                last(box);
            };
        }
        User user(std::move(answers));
        pressCtrlQ();
        limit.lift();

        ASSERT_EQ(user.asked().size(), c.answers.size());
        for (const Shown& s : user.asked()) {
            EXPECT_TRUE(s.title.contains(kFileName)) << s.title.toStdString();
            EXPECT_TRUE(s.text.contains(path)) << s.text.toStdString();
            EXPECT_TRUE(s.text.contains(QStringLiteral("File too large"))) << s.text.toStdString();
            EXPECT_TRUE(s.overMainWindow);
            EXPECT_EQ(s.buttons.size(), 3);
            EXPECT_TRUE(s.buttons.contains(tryAgain) && s.buttons.contains(withoutSaving) &&
                        s.buttons.contains(cancel))
                << s.buttons.join(u',').toStdString();
        }
        EXPECT_EQ(a.HasQuit(), c.quits);
        EXPECT_EQ(a.IsQuitting(), c.quits);
        EXPECT_EQ(a.ExitCode(), c.exitCode);
        const QByteArray file = readFile(path);
        EXPECT_EQ(file.startsWith("33\n"), c.saved);
        if (!c.saved) {
            EXPECT_EQ(file, kOldFile);
        }
        EXPECT_EQ(QDir(harness->config().path()).entryList(QDir::Files | QDir::Hidden).filter(u"Datrova"),
                  QStringList{kFileName});
        if (!c.quits) {
            // Still running, the main window on the screen and the change in memory for a later quit.
            ASSERT_NE(WindowMain::existing(), nullptr);
            EXPECT_TRUE(WindowMain::existing()->isVisible());
            EXPECT_EQ(a.gVorwarnzeit, 33);
            pressCtrlQ();
            EXPECT_TRUE(a.HasQuit());
            EXPECT_EQ(a.ExitCode(), 0);
            EXPECT_TRUE(readFile(path).startsWith("33\n"));
        }
    }
}

// The window comes back after Try Again with the reason of the new failure.
TEST(FailedSave, TryAgainThatFailsForAnotherReasonSaysTheNewOne) {
    auto harness = startChanged();
    App& a = harness->app();
    const QString folder = harness->config().path();
    const QString moved = folder + QStringLiteral(".moved");
    FileSizeLimit limit(kLimit);
    ASSERT_TRUE(limit.active());
    // First the size limit; then the folder is gone and a file lies in its place; then all is well.
    User user({[&](QMessageBox& box) {
                   limit.lift();
                   ASSERT_TRUE(QDir().rename(folder, moved));
                   QFile blocker(folder);
                   ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
                   User::clicks(QStringLiteral("Erneut versuchen"))(box);
               },
               [&](QMessageBox& box) {
                   ASSERT_TRUE(QFile::remove(folder));
                   ASSERT_TRUE(QDir().rename(moved, folder));
                   User::presses(Qt::Key_Return)(box);
               }});
    pressCtrlQ();
    ASSERT_EQ(user.asked().size(), 2u);
    EXPECT_TRUE(user.asked()[0].text.contains(QStringLiteral("Datei zu gro\u00df")))
        << user.asked()[0].text.toStdString();
    EXPECT_FALSE(user.asked()[1].text.contains(QStringLiteral("Datei zu gro\u00df")));
    EXPECT_NE(user.asked()[0].text, user.asked()[1].text);
    // German, the language of the run, in the window too.
    EXPECT_TRUE(user.asked()[0].buttons.contains(QStringLiteral("Beenden ohne Sichern")));
    EXPECT_TRUE(a.HasQuit());
    EXPECT_EQ(a.ExitCode(), 0);
    EXPECT_TRUE(readFile(harness->config().filePath(kFileName)).startsWith("33\n"));
}

// A signal, or a quit with no one to ask, shows nothing: stderr says why and the exit code is 1. A
// signal that comes while the window asks ends the question and the program the same way.
TEST(FailedSave, EndingWithNoOneToAskSaysSoOnStderrAndEndsWithOne) {
    for (const bool whileAsking : {false, true}) {
        SCOPED_TRACE(whileAsking ? "SIGTERM while the window asks" : "SIGTERM");
        auto harness = startChanged();
        App& a = harness->app();
        a.InstallSignalHandlers();
        const QString path = harness->config().filePath(kFileName);
        testing::internal::CaptureStderr(); // its file is made before the limit
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.active());
        std::deque<User::Answer> answers;
        if (whileAsking) {
            answers.push_back([](QMessageBox&) { ::raise(SIGTERM); });
        }
        User user(std::move(answers));
        if (whileAsking) {
            pressCtrlQ();
        } else {
            ::raise(SIGTERM);
            QTest::qWait(0);
            for (int turns = 0; turns < 100 && !a.HasQuit(); ++turns) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            AppHarness::flushDeletes();
        }
        limit.lift();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(user.asked().size(), whileAsking ? 1u : 0u);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(a.HasQuit());
        EXPECT_EQ(a.ExitCode(), 1);
        EXPECT_NE(err.find("previous file is kept"), std::string::npos) << err;
        EXPECT_EQ(readFile(path), kOldFile);
    }
}

// While the question is up the program runs: nothing counts it as quitting, and coming forward (a
// second start, a tray click) brings the question back from under a minimised window, not the main
// window. Cancel after the user closed the last window brings the main window back.
TEST(FailedSave, WhileAskingTheProgramRunsAndTheQuestionComesForward) {
    auto harness = startChanged();
    App& a = harness->app();
    FileSizeLimit limit(kLimit);
    ASSERT_TRUE(limit.active());
    std::optional<platform::Application::QuitState> stateWhileAsking;
    bool quittingWhileAsking = true;
    bool questionForward = false;
    User user({[&](QMessageBox& box) {
                   stateWhileAsking = a.State();
                   quittingWhileAsking = a.IsQuitting();
                   // The user minimises the window the question stands over, and the question with it.
                   QPointer<QWidget> over = box.parentWidget()->window();
                   over->showMinimized();
                   QCoreApplication::processEvents();
                   a.ComeForward();
                   QCoreApplication::processEvents();
                   questionForward = over != nullptr && !over->isMinimized() && box.isVisible() &&
                                     QApplication::activeWindow() == &box;
                   User::presses(Qt::Key_Escape)(box);
               },
               User::presses(Qt::Key_Escape)});
    pressCtrlQ();
    ASSERT_EQ(user.asked().size(), 1u);
    EXPECT_EQ(stateWhileAsking, platform::Application::QuitState::Asking);
    EXPECT_FALSE(quittingWhileAsking);
    EXPECT_TRUE(questionForward);
    EXPECT_EQ(a.State(), platform::Application::QuitState::Running);

    // The user closes the last window, which is a quit they asked for, and cancels it.
    WindowMain::existing()->activateWindow();
    QCoreApplication::processEvents();
    QTest::keyClick(WindowMain::existing(), Qt::Key_W, Qt::ControlModifier);
    for (int turns = 0; turns < 100 && user.asked().size() < 2; ++turns) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    AppHarness::flushDeletes();
    ASSERT_EQ(user.asked().size(), 2u);
    ASSERT_NE(WindowMain::existing(), nullptr) << "Cancel left the program without a window";
    EXPECT_TRUE(WindowMain::existing()->isVisible());
    limit.lift();
    pressCtrlQ();
    EXPECT_TRUE(a.HasQuit());
    EXPECT_EQ(a.ExitCode(), 0);
}

// Coming forward (a second start, a tray click) while a modal window is up brings that window back, from
// under the minimised windows it stands over, and gives it the keyboard, whether a dialog is up or the
// quit asks over it; the main window stays as the user left it, closed or minimised. With nothing modal
// up, the main window comes.
TEST(FailedSave, ComingForwardBringsTheModalWindowBack) {
    enum class Up { Nothing, DentistDialog, QuestionOverTheDialog };
    const struct {
        const char* what;
        Up up;
        bool mainWindowClosed;
    } cases[] = {
        {"nothing modal, the main window closed", Up::Nothing, true},
        {"nothing modal, the main window minimised", Up::Nothing, false},
        {"the dentist dialog, the main window closed", Up::DentistDialog, true},
        {"the dentist dialog, the main window minimised", Up::DentistDialog, false},
        {"the question over the dentist dialog", Up::QuestionOverTheDialog, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto harness = startChanged();
        App& a = harness->app();
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.active());
        QTest::keyClick(WindowMain::existing(), Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const QPointer<WindowGeburtstage> w = WindowGeburtstage::existing();
        ASSERT_NE(w, nullptr);
        const QPointer<WindowMain> main = WindowMain::existing();
        if (c.mainWindowClosed) {
            main->activateWindow();
            QCoreApplication::processEvents();
            QTest::keyClick(main, Qt::Key_W, Qt::ControlModifier);
            AppHarness::flushDeletes();
            QCoreApplication::processEvents();
            ASSERT_EQ(WindowMain::existing(), nullptr);
        } else {
            main->showMinimized();
        }

        // The user minimises the modal window and every window under it, then comes back.
        bool forward = false;
        bool active = false;
        bool mainAsLeft = false;
        const auto leaveAndComeForward = [&](QWidget* modal) {
            QList<QPointer<QWidget>> chain{QPointer<QWidget>(w.data())};
            if (WindowZahnarzttermin* d = WindowZahnarzttermin::existing()) {
                chain.prepend(d);
            }
            if (modal != nullptr && !chain.contains(modal)) {
                chain.prepend(modal);
            }
            for (const QPointer<QWidget>& window : chain) {
                window->showMinimized();
            }
            QCoreApplication::processEvents();
            a.ComeForward();
            QCoreApplication::processEvents();
            const QWidget* front = modal != nullptr ? modal : WindowMain::existing();
            active = front != nullptr && QApplication::activeWindow() == front;
            if (modal == nullptr) {
                forward = front != nullptr && front->isVisible() && !front->isMinimized();
                return;
            }
            forward = std::all_of(chain.begin(), chain.end(), [](const QPointer<QWidget>& window) {
                return window != nullptr && window->isVisible() && !window->isMinimized();
            });
            mainAsLeft = c.mainWindowClosed ? WindowMain::existing() == nullptr
                                            : main != nullptr && main->isMinimized();
        };

        std::deque<User::Answer> answers;
        if (c.up == Up::QuestionOverTheDialog) {
            answers.push_back([&](QMessageBox& box) {
                leaveAndComeForward(&box);
                User::presses(Qt::Key_Escape)(box);
            });
        }
        User user(std::move(answers));
        if (c.up == Up::Nothing) {
            leaveAndComeForward(nullptr);
        } else {
            QTimer::singleShot(0, [&] {
                QCoreApplication::processEvents();
                WindowZahnarzttermin* d = WindowZahnarzttermin::existing();
                ASSERT_NE(d, nullptr);
                if (c.up == Up::QuestionOverTheDialog) {
                    QTest::keyClick(d->EditFieldTag, Qt::Key_Q, Qt::ControlModifier);
                    QCoreApplication::processEvents();
                } else {
                    leaveAndComeForward(d);
                }
                if (WindowZahnarzttermin* left = WindowZahnarzttermin::existing()) {
                    QTest::keyClick(left->EditFieldTag, Qt::Key_Escape);
                }
            });
            QTest::mouseClick(w->ToolbarItem1[1], Qt::LeftButton);
            AppHarness::flushDeletes();
            EXPECT_EQ(user.asked().size(), c.up == Up::QuestionOverTheDialog ? 1u : 0u);
            EXPECT_TRUE(mainAsLeft) << "the main window came forward over the modal window";
        }
        EXPECT_TRUE(forward);
        EXPECT_TRUE(active);
        EXPECT_FALSE(a.IsQuitting());
    }
}

namespace {

// Keys typed as the user types them: into the window that has the keyboard, to whatever has the focus
// there. False when no window has the keyboard, so that the keys go nowhere.
bool typeWhereTheFocusIs(const QString& text) {
    for (const QChar c : text) {
        QWindow* window = QGuiApplication::focusWindow();
        if (window == nullptr) {
            return false;
        }
        QTest::keyClick(window, c.toLatin1());
    }
    return true;
}

// Ctrl+Q where the user types, with the save failing: the question comes and the user cancels it.
void quitAndCancel(QWidget* typingIn, User& user) {
    const std::size_t before = user.asked().size();
    QTest::keyClick(typingIn, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::processEvents(); // the loop turns before the user's next key
    AppHarness::flushDeletes();
    EXPECT_EQ(user.asked().size(), before + 1) << "no question came";
}

} // namespace

namespace {

// The entries window opened from the main window's menu key, and the first entry's name cell opened for
// editing as the user opens it: a click on the cell, then F2. Returns the cell's editor, or nullptr.
QLineEdit* editFirstName() {
    QTest::keyClick(WindowMain::existing(), Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents(); // the new window takes the keyboard
    WindowGeburtstage* w = WindowGeburtstage::existing();
    if (w == nullptr) {
        return nullptr;
    }
    ListBoxExt* list = w->ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->listModel()->index(0, 3)).center());
    QTest::keyClick(list, Qt::Key_F2);
    return list->viewport()->findChild<QLineEdit*>();
}

} // namespace

// Cancel gives the keyboard back where the user was: to a name half typed in a cell of the entries
// window, and to a field of the dentist dialog over it, so that typing goes on there.
TEST(FailedSave, CancelGivesTheFocusBackWhereItWas) {
    auto harness = startChanged();
    App& a = harness->app();
    FileSizeLimit limit(kLimit);
    ASSERT_TRUE(limit.active());
    User user({User::presses(Qt::Key_Escape), User::presses(Qt::Key_Escape)});

    QLineEdit* editor = editFirstName();
    ASSERT_NE(editor, nullptr);
    WindowGeburtstage* w = WindowGeburtstage::existing();
    ListBoxExt* list = w->ListBox1;
    QTest::keyClicks(editor, QStringLiteral("Ann"));

    quitAndCancel(editor, user);
    EXPECT_EQ(QApplication::activeWindow(), w);
    EXPECT_TRUE(typeWhereTheFocusIs(QStringLiteral("a\r"))) << "no window has the keyboard";
    QCoreApplication::processEvents();
    AppHarness::flushDeletes();
    EXPECT_EQ(list->Cell(0, 3), QStringLiteral("Anna"));

    // In the dentist dialog, the day half typed.
    QString day;
    QTimer::singleShot(0, [&] {
        QCoreApplication::processEvents(); // the dialog takes the keyboard
        WindowZahnarzttermin* d = WindowZahnarzttermin::existing();
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->EditFieldTag, Qt::LeftButton);
        QTest::keyClicks(d->EditFieldTag, QStringLiteral("1"));
        quitAndCancel(d->EditFieldTag, user);
        EXPECT_EQ(QApplication::activeWindow(), d);
        EXPECT_TRUE(typeWhereTheFocusIs(QStringLiteral("2"))) << "no window has the keyboard";
        day = d->EditFieldTag->Text();
        QTest::keyClick(d->EditFieldTag, Qt::Key_Escape);
    });
    QTest::mouseClick(w->ToolbarItem1[1], Qt::LeftButton);
    EXPECT_EQ(day, QStringLiteral("12"));
    EXPECT_FALSE(a.IsQuitting());
    limit.lift();
    pressCtrlQ();
    EXPECT_TRUE(a.HasQuit());
    EXPECT_EQ(a.ExitCode(), 0);
}

// Cancel opens the cell editor again with the cursor and the selection as the user left them, whichever
// way the selection was made: the next key replaces or extends just that.
TEST(FailedSave, CancelGivesTheCellItsCursorAndSelectionBack) {
    const struct {
        const char* what;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys; // after "Anna"
        int cursor;
        QString selected;
        QString afterShiftLeft; // what one more Shift+Left selects
    } cases[] = {
        {"no selection", {{Qt::Key_Left, {}}}, 3, QString(), QStringLiteral("n")},
        {"selected leftwards",
         {{Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ShiftModifier}},
         2,
         QStringLiteral("na"),
         QStringLiteral("nna")},
        {"selected rightwards",
         {{Qt::Key_Home, {}}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}},
         2,
         QStringLiteral("An"),
         QStringLiteral("A")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto harness = startChanged();
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.active());
        User user({User::presses(Qt::Key_Escape)});
        QLineEdit* editor = editFirstName();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Anna"));
        for (const auto& [key, modifiers] : c.keys) {
            QTest::keyClick(editor, key, modifiers);
        }

        quitAndCancel(editor, user);
        auto* again = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(again, nullptr) << "no line editor has the focus";
        EXPECT_EQ(again->text(), QStringLiteral("Anna"));
        EXPECT_EQ(again->cursorPosition(), c.cursor);
        EXPECT_EQ(again->selectedText(), c.selected);
        QTest::keyClick(again, Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(again->selectedText(), c.afterShiftLeft);
        QTest::keyClick(again, Qt::Key_Escape);
        limit.lift();
    }
}

namespace {

// A writer that cannot get the memory for its work.
class WriterOutOfMemory : public DataFileWriter {
public:
    using DataFileWriter::DataFileWriter;

protected:
    qint64 WriteBytes(int, QByteArrayView) override { throw std::bad_alloc(); }
};

} // namespace

// An exception inside the save is a save that failed like any other: the user is asked, or the program
// ends with 1 and says why; the old file stays.
TEST(FailedSave, ExceptionInTheSaveIsAFailedSave) {
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "Ctrl+Q" : "SIGTERM");
        auto harness = startChanged();
        App& a = harness->app();
        a.gLanguage = 0;
        a.InstallSignalHandlers();
        const QString path = harness->config().filePath(kFileName);
        DataFileWriter::SetFactory([](const QString& p) { return std::make_unique<WriterOutOfMemory>(p); });
        testing::internal::CaptureStderr();
        User user(asked ? std::deque<User::Answer>{User::clicks(QStringLiteral("Quit Without Saving"))}
                        : std::deque<User::Answer>{});
        if (asked) {
            pressCtrlQ();
        } else {
            ::raise(SIGTERM);
            for (int turns = 0; turns < 100 && !a.HasQuit(); ++turns) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            AppHarness::flushDeletes();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        DataFileWriter::SetFactory({});
        ASSERT_EQ(user.asked().size(), asked ? 1u : 0u);
        if (asked) {
            EXPECT_TRUE(user.asked()[0].text.contains(QStringLiteral("Out of memory")))
                << user.asked()[0].text.toStdString();
        }
        EXPECT_NE(err.find("Out of memory"), std::string::npos) << err;
        EXPECT_TRUE(a.HasQuit());
        EXPECT_EQ(a.ExitCode(), 1);
        EXPECT_EQ(readFile(path), kOldFile);
    }
}

// A save that fails says what happened, in the interface language, naming the folder or file it is
// about, and says what stays at the path: the previous file, the file another program put there, or
// nothing. A path that cannot be looked at, or a data file the run did not read, is not replaced.
TEST(FailedSave, ReasonSaysWhatHappened) {
    using Kept = DataFileMessages::Kept;
    const QString previousKept = QStringLiteral("The previous file is kept as it was.");
    const QString thereNowKept = QStringLiteral("The file that is there now is kept as it is.");
    const QByteArray otherFile = QByteArray(kOldFile).replace("Someone", "Another");
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const auto link = [](const QString& target, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    };
    const auto nothing = [](const QString&, const QString&) {};
    // The preferences folder moved aside by `during` comes back in place of what was put there.
    const auto putFolderBack = [](const QString& folder, const QString&) {
        QFile::remove(folder);
        QDir().rename(folder + QStringLiteral(".moved"), folder);
    };
    const struct {
        const char* what;
        bool fileAtStart;
        bool asRoot; // root reads and writes any file whatever its mode
        std::function<void(const QString&folder, const QString&path)> during, after;
        const char* reason; // %1 the preferences folder
        Kept kept;
        std::optional<QByteArray> stays; // what the path holds afterwards
    } cases[] = {
        {"a folder in place of the file", true, true,
         [](const QString&, const QString& path) { ASSERT_TRUE(QFile::remove(path) && QDir().mkdir(path)); },
         [](const QString&, const QString& path) { QDir().rmdir(path); }, "it is not a file", Kept::Nothing,
         std::nullopt},
        {"a FIFO in place of the file", true, true,
         [](const QString&, const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         [](const QString&, const QString& path) { QFile::remove(path); }, "it is not a file", Kept::Nothing,
         std::nullopt},
        {"a socket in place of the file", true, true,
         [](const QString&, const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_EQ(testsupport::makeSocket(path), 0);
         },
         [](const QString&, const QString& path) { QFile::remove(path); }, "it is not a file", Kept::Nothing,
         std::nullopt},
        {"a link through a file in place of the file", true, true,
         [&](const QString& folder, const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             put(folder + QStringLiteral("/through"), "not a folder");
             link(folder + QStringLiteral("/through/") + kFileName, path);
         },
         [](const QString& folder, const QString& path) {
             QFile::remove(path);
             QFile::remove(folder + QStringLiteral("/through"));
         },
         "\u201c%1/through\u201d is not a folder", Kept::Nothing, std::nullopt},
        {"a loop of links in place of the file", true, true,
         [&](const QString&, const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             link(path, path);
         },
         [](const QString&, const QString& path) { QFile::remove(path); },
         "cannot be written: Too many levels of symbolic links.", Kept::Nothing, std::nullopt},
        {"the file made unreadable", true, false,
         [](const QString&, const QString& path) {
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
         },
         [](const QString&, const QString& path) { ::chmod(QFile::encodeName(path).constData(), 0600); },
         "cannot be written: Permission denied.", Kept::Nothing, std::nullopt},
        {"the preferences folder replaced by a file", true, true,
         [&](const QString& folder, const QString&) {
             ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
             put(folder, "not a folder");
         },
         putFolderBack, "\u201c%1\u201d is not a folder", Kept::Nothing, std::nullopt},
        {"the preferences folder a link to a folder that went away", true, true,
         [&](const QString& folder, const QString&) {
             ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
             link(folder + QStringLiteral(".gone"), folder);
         },
         putFolderBack, "the folder \u201c%1\u201d cannot be written (No such file or folder)", Kept::Nothing,
         std::nullopt},
        {"a file in place of a folder above the preferences folder", true, true,
         [&](const QString& folder, const QString&) {
             put(folder + QStringLiteral("/above"), "not a folder");
             qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/above/config")));
         },
         [](const QString& folder, const QString&) { qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder)); },
         "\u201c%1/above\u201d is not a folder", Kept::Nothing, std::nullopt},
        {"a data file where there was none at the start", false, true,
         [&](const QString&, const QString& path) { put(path, otherFile); }, nothing,
         "a data file appeared there after the start and is not replaced", Kept::ThereNow, otherFile},
        {"a data file another program changed", true, true,
         [&](const QString&, const QString& path) { put(path, otherFile); }, nothing,
         "another program changed it after the start, so it is not replaced", Kept::ThereNow, otherFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.asRoot && ::geteuid() == 0) {
            continue;
        }
        AppHarness harness;
        const QString folder = harness.config().path();
        const QString path = harness.config().filePath(kFileName);
        if (c.fileAtStart) {
            put(path, kOldFile);
        }
        App& a = harness.open();
        QCoreApplication::processEvents();
        a.gLanguage = 0;
        a.gVorwarnzeit = 33;
        c.during(folder, path);
        const QString savedTo = a.PreferencesFilePath();
        User user({User::clicks(QStringLiteral("Quit Without Saving"))});
        testing::internal::CaptureStderr();
        pressCtrlQ();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(user.asked().size(), 1u);
        const QString text = user.asked()[0].text;
        QString reason = QString::fromUtf8(c.reason);
        if (reason.contains(u'%')) {
            reason = reason.arg(folder);
        }
        EXPECT_TRUE(text.contains(reason)) << text.toStdString();
        // The data file once, the reason naming no more than what it is about.
        EXPECT_EQ(text.count(savedTo), 1) << text.toStdString();
        EXPECT_EQ(text.contains(previousKept), c.kept == Kept::Previous) << text.toStdString();
        EXPECT_EQ(text.contains(thereNowKept), c.kept == Kept::ThereNow) << text.toStdString();
        EXPECT_EQ(err.find("previous file is kept") != std::string::npos, c.kept == Kept::Previous) << err;
        EXPECT_EQ(err.find("file that is there is kept") != std::string::npos, c.kept == Kept::ThereNow)
            << err;
        EXPECT_EQ(a.ExitCode(), 1);
        if (c.stays) {
            EXPECT_EQ(readFile(path), *c.stays);
        }
        c.after(folder, path);
    }
}

namespace {

void putFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The old file with one name changed, the size kept.
const QByteArray kEditedFile = QByteArray(kOldFile).replace("Someone", "Anybody");

// Sets the file's access and modification times to those of `times`, to the nanosecond.
void setTimes(const QString& path, const struct stat& times) {
    const timespec both[2] = {times.st_atim, times.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), both, 0), 0);
}

} // namespace

// The quit replaces the data file only while it holds what the start read or this run wrote; what
// another program did to it in between decides, by its bytes, not by its name, size or time. A file
// changed by another program is never replaced: a run that changed nothing ends with 0, one that
// changed something ends with 1.
TEST(FailedSave, WhatCountsAsAnotherProgramsChange) {
    const struct {
        const char* what;
        std::function<void(App&, const QString& path)> meanwhile;
        bool isChange;
    } cases[] = {
        {"a file renamed over it",
         [](App&, const QString& path) {
             putFile(path + QStringLiteral(".new"), kEditedFile);
             ASSERT_TRUE(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                                  QFile::encodeName(path).constData()) == 0);
         },
         true},
        {"an edit in place of the same size within the same second",
         [](App&, const QString& path) {
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_EQ(file.write(kEditedFile), kEditedFile.size());
             file.close();
             setTimes(path, before);
         },
         true},
        {"a touch",
         [](App&, const QString& path) {
             struct stat later {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &later), 0);
             later.st_mtim.tv_sec += 5;
             setTimes(path, later);
         },
         false},
        {"the same bytes copied back as a new file",
         [](App&, const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             putFile(path, kOldFile);
         },
         false},
        {"the program's own save before the quit",
         [](App& a, const QString&) {
             a.gMainWindowFontSize = 14;
             a.WritePreferencesFile();
         },
         false},
    };
    for (const auto& c : cases) {
        for (const bool runChanges : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (runChanges ? ", the run changed something" : ""));
            AppHarness harness;
            const QString path = harness.config().filePath(kFileName);
            putFile(path, kOldFile);
            App& a = harness.open();
            QCoreApplication::processEvents();
            c.meanwhile(a, path);
            if (runChanges) {
                a.gVorwarnzeit = 33;
            }
            const QByteArray afterOther = readFile(path);
            const QByteArray ours = a.PreferencesBytes();
            testing::internal::CaptureStderr();
            harness.quit();
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(a.ExitCode(), c.isChange && runChanges ? 1 : 0) << err;
            // A run that changed nothing leaves the file alone, whatever form it holds the data in.
            EXPECT_EQ(readFile(path), c.isChange || !runChanges ? afterOther : ours);
            EXPECT_EQ(err.empty(), !(c.isChange && runChanges)) << err;
        }
    }
}

// A data file that came or changed during the run is not replaced until the user moves it away; then
// Try Again saves, and the file the quit wrote is its own: the save at the close replaces it without a
// word.
TEST(FailedSave, OtherProgramsFileIsSavedOverOnceMovedAway) {
    for (const bool fileAtStart : {false, true}) {
        SCOPED_TRACE(fileAtStart ? "changed" : "appeared");
        AppHarness harness;
        const QString path = harness.config().filePath(kFileName);
        if (fileAtStart) {
            putFile(path, kOldFile);
        }
        App& a = harness.open();
        QCoreApplication::processEvents();
        a.gVorwarnzeit = 33;
        putFile(path, kEditedFile);
        User user({[&](QMessageBox& box) {
            ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".backup")));
            User::clicks(QStringLiteral("Erneut versuchen"))(box);
        }});
        pressCtrlQ();
        EXPECT_EQ(user.asked().size(), 1u);
        EXPECT_TRUE(a.HasQuit());
        EXPECT_EQ(a.ExitCode(), 0);
        EXPECT_TRUE(readFile(path).startsWith("33\n"));
        EXPECT_EQ(readFile(path + QStringLiteral(".backup")), kEditedFile);
    }
}

QMessageBox* shownMessageWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// A file the program cannot read is named in a window over the main window, which opens and works as
// usual; the quit leaves the file. The start read nothing, so a run that changed something is asked
// about before its change is lost.
TEST(StartNotice, UnreadableFileIsNamedOnceAndLeftAlone) {
    AppHarness harness;
    const QString path = harness.config().filePath(kFileName);
    ASSERT_TRUE(QDir().mkdir(path)); // a folder where the file should be
    testing::internal::CaptureStderr();
    App& a = harness.open();
    EXPECT_EQ(shownMessageWindow(), nullptr) << "nothing waits before the main window is up";
    QCoreApplication::processEvents();
    ASSERT_NE(WindowMain::existing(), nullptr);
    EXPECT_TRUE(WindowMain::existing()->isVisible());
    QMessageBox* notice = shownMessageWindow();
    ASSERT_NE(notice, nullptr);
    const Shown s = shown(*notice);
    EXPECT_EQ(s.over, WindowMain::existing());
    EXPECT_TRUE(s.title.contains(kFileName)) << s.title.toStdString();
    EXPECT_TRUE(s.text.contains(path)) << s.text.toStdString();
    EXPECT_TRUE(s.text.contains(QStringLiteral("Standardeinstellungen"))) << s.text.toStdString();
    EXPECT_EQ(notice->windowModality(), Qt::NonModal);

    // The main window works meanwhile: the entries window opens from its menu key.
    WindowMain::existing()->activateWindow();
    QCoreApplication::processEvents();
    QTest::keyClick(WindowMain::existing(), Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_NE(a.FrontWindow(), nullptr);
    EXPECT_NE(a.FrontWindow(), WindowMain::existing());

    QTest::mouseClick(notice->buttons().value(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownMessageWindow(), nullptr);

    a.gVorwarnzeit = 5;
    User user({User::clicks(QStringLiteral("Beenden ohne Sichern"))});
    pressCtrlQ();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(user.asked().size(), 1u);
    EXPECT_TRUE(user.asked()[0].text.contains(QStringLiteral("konnte beim Start nicht gelesen werden")))
        << user.asked()[0].text.toStdString();
    EXPECT_TRUE(a.HasQuit());
    EXPECT_EQ(a.ExitCode(), 1);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// After a start that could not read the file, a run that changed nothing loses nothing by leaving the
// path alone: the quit asks nothing and ends with 0, whatever is there by then; it saves twice (when
// asked, and at the close), and stderr says once that the file is not replaced.
TEST(StartNotice, UnreadableFileAndARunThatChangedNothingEndWithZero) {
    for (const bool mended : {false, true}) {
        SCOPED_TRACE(mended ? "a data file put in its place meanwhile" : "the folder still there");
        AppHarness harness;
        const QString path = harness.config().filePath(kFileName);
        ASSERT_TRUE(QDir().mkdir(path));
        testing::internal::CaptureStderr();
        App& a = harness.open();
        QCoreApplication::processEvents();
        if (mended) {
            ASSERT_TRUE(QDir().rmdir(path));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(kOldFile), kOldFile.size());
        }
        User user({});
        pressCtrlQ();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(user.asked().empty());
        EXPECT_EQ(QString::fromStdString(err).count(QStringLiteral("could not be read at start-up")), 1)
            << err;
        EXPECT_TRUE(a.HasQuit());
        EXPECT_EQ(a.ExitCode(), 0);
        if (mended) {
            EXPECT_EQ(readFile(path), kOldFile);
        }
        EXPECT_EQ(QFileInfo(path).isDir(), !mended);
    }
}

// A file with more entries than the program holds: a window over the main window names the count and
// what becomes of the rest; the main window works as usual.
TEST(StartNotice, TooManyEntriesAreCountedOverTheMainWindow) {
    AppHarness harness;
    QByteArray bytes = kOldFile.left(kOldFile.indexOf("1\t5\t1980"));
    for (int i = 0; i < 450; ++i) {
        bytes += "1\t1\t2000\tN\t*\n";
    }
    QFile file(harness.config().filePath(kFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    App& a = harness.open();
    QCoreApplication::processEvents();
    QMessageBox* notice = shownMessageWindow();
    ASSERT_NE(notice, nullptr);
    const Shown s = shown(*notice);
    EXPECT_TRUE(s.overMainWindow);
    EXPECT_TRUE(s.title.contains(QStringLiteral("450"))) << s.title.toStdString();
    EXPECT_TRUE(s.text.contains(harness.config().filePath(kFileName))) << s.text.toStdString();
    for (const char* count : {"450", "400", "50"}) {
        EXPECT_TRUE(s.text.contains(QLatin1String(count))) << count << ": " << s.text.toStdString();
    }
    EXPECT_TRUE(s.text.contains(QStringLiteral("Datei"))) << "in the language of the file";
    EXPECT_EQ(a.gNumberOfEntries, 400);
    pressCtrlQ();
    EXPECT_EQ(a.ExitCode(), 0);
    // The holiday names and the window's place are the program's own again; every entry is there.
    EXPECT_EQ(readFile(harness.config().filePath(kFileName)).count("\t2000\tN\t*\n"), 450);
}

// The count names the entries the file holds beyond the first 400: an empty line among them is one,
// as it would be among the first 400, an empty last line is none. Nothing beyond is lost either way.
TEST(StartNotice, CountsWhatTheLinesBeyondTheLimitHold) {
    QByteArray entries400;
    for (int i = 0; i < 400; ++i) {
        entries400 += "1\t1\t2000\tN\t*\n";
    }
    const struct {
        const char* what;
        QByteArray beyond;
        qint64 entries; // 400: no window
    } cases[] = {
        {"nothing beyond", "", 400},
        {"an empty last line", "\n", 400},
        {"an empty last line after CR LF", "\r\n", 400},
        {"one entry", "2\t2\t2001\tM\tz\n", 401},
        {"one entry without a line end", "2\t2\t2001\tM", 401},
        {"one entry and an empty last line", "2\t2\t2001\tM\tz\n\n", 401},
        {"two empty lines", "\n\n", 401},
        {"an empty line among two entries", "2\t2\t2001\tM\n\n3\t3\t2002\tL\n", 403},
        {"a line of blanks", " \n", 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness harness;
        const QString path = harness.config().filePath(kFileName);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldFile.left(kOldFile.indexOf("1\t5\t1980")) + entries400 + c.beyond);
        file.close();
        App& a = harness.open();
        QCoreApplication::processEvents();
        EXPECT_EQ(a.gNumberOfEntries, 400);
        QMessageBox* notice = shownMessageWindow();
        if (c.entries == 400) {
            EXPECT_EQ(notice, nullptr) << shown(*notice).title.toStdString();
        } else {
            ASSERT_NE(notice, nullptr);
            const platform::MessageDialog want = DataFileMessages::TooManyEntries(2, path, c.entries, 400);
            EXPECT_EQ(notice->windowTitle(), want.Title);
            EXPECT_EQ(notice->informativeText(), want.Explanation);
            QTest::mouseClick(notice->buttons().value(0), Qt::LeftButton);
        }
        pressCtrlQ();
        EXPECT_EQ(a.ExitCode(), 0);
        EXPECT_TRUE(readFile(path).endsWith(entries400 + c.beyond));
    }
}

// Where the run's new file is at the path after all, the question says so, names where another
// program's file lies now, and does not say that quitting without saving loses the changes: in every
// language, each with texts of its own.
TEST(DataFileMessages, NewFileAtThePathAndAnotherProgramsFileAside) {
    using Kept = DataFileMessages::Kept;
    const QString path = QStringLiteral("/home/u %1/.config/DatrovaPrefsDataFile");
    const QString aside = path + QStringLiteral(".saved-by-another-program");
    const QString why = QStringLiteral("Input/output error");
    QSet<QString> sentences;
    for (const std::int32_t language : {0, 1, 2, 6}) {
        SCOPED_TRACE(language);
        const QString nothing = DataFileMessages::SaveFailed(language, path, why, Kept::Nothing).Explanation;
        const QString changesLost = nothing.mid(nothing.indexOf(QStringLiteral("\n\n")) + 2);
        for (const Kept kept : {Kept::New, Kept::NewUnconfirmed}) {
            const platform::MessageDialog alone = DataFileMessages::SaveFailed(language, path, why, kept);
            const platform::MessageDialog withAside =
                DataFileMessages::SaveFailed(language, path, why, kept, {}, aside);
            EXPECT_FALSE(alone.Explanation.contains(changesLost)) << alone.Explanation.toStdString();
            EXPECT_FALSE(alone.Explanation.contains(aside));
            EXPECT_TRUE(withAside.Explanation.contains(aside)) << withAside.Explanation.toStdString();
            EXPECT_TRUE(withAside.Paths.contains(aside));
            EXPECT_EQ(withAside.Explanation.count(u'%'), aside.count(u'%') + path.count(u'%'));
            EXPECT_TRUE(withAside.Explanation.startsWith(alone.Explanation.first(alone.Explanation.size() / 2)));
            sentences.insert(alone.Explanation.mid(nothing.indexOf(QStringLiteral("\n\n")) + 2));
        }
        const platform::MessageDialog previous =
            DataFileMessages::SaveFailed(language, path, why, Kept::Previous, {}, aside);
        EXPECT_TRUE(previous.Explanation.endsWith(changesLost));
    }
    EXPECT_EQ(sentences.size(), 8);
    EXPECT_TRUE(DataFileMessages::SaveFailed(0, path, why, Kept::NewUnconfirmed)
                    .Explanation.contains(QStringLiteral("the disk has not confirmed")));
}

// A normal start shows no message window.
TEST(StartNotice, NormalStartShowsNoWindow) {
    auto harness = startChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownMessageWindow(), nullptr);
    pressCtrlQ();
    EXPECT_EQ(harness->app().ExitCode(), 0);
}

// The texts in every language: the path and the reason go in unchanged, placeholders and all, and each
// language has texts of its own; codes without a table of their own speak English.
TEST(DataFileMessages, InEveryLanguage) {
    const QString path = QStringLiteral("/home/u %1 %2/.config/DatrovaPrefsDataFile");
    const QString why = QStringLiteral("No space left on device %1");
    QSet<QString> titles;
    for (const std::int32_t language : {0, 1, 2, 6}) {
        SCOPED_TRACE(language);
        using Kept = DataFileMessages::Kept;
        const platform::MessageDialog save =
            DataFileMessages::SaveFailed(language, path, why, Kept::Previous);
        const platform::MessageDialog other =
            DataFileMessages::SaveFailed(language, path, why, Kept::ThereNow);
        // The sentence about what is kept, and only it, goes where nothing is kept.
        const platform::MessageDialog noFile =
            DataFileMessages::SaveFailed(language, path, why, Kept::Nothing);
        EXPECT_GT(save.Explanation.size(), noFile.Explanation.size() + 10);
        EXPECT_GT(other.Explanation.size(), noFile.Explanation.size() + 10);
        EXPECT_NE(save.Explanation, other.Explanation);
        EXPECT_TRUE(noFile.Explanation.contains(why)) << noFile.Explanation.toStdString();
        titles.insert(save.Explanation);
        titles.insert(other.Explanation);
        const QString folder = QStringLiteral("/home/u %1/.config");
        const QStringList reasons = {
            DataFileMessages::NotAFile(language), DataFileMessages::Appeared(language),
            DataFileMessages::Changed(language), DataFileMessages::NotAFolder(language, folder),
            DataFileMessages::FolderNotWritable(language, folder, why)};
        for (const QString& reason : reasons) {
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_EQ(reason.count(u'%'), reason.count(folder) + reason.count(why)) << reason.toStdString();
            titles.insert(reason);
        }
        EXPECT_TRUE(reasons[3].contains(folder) && reasons[4].contains(folder) && reasons[4].contains(why));
        const platform::MessageDialog unreadable = DataFileMessages::Unreadable(language, path, why);
        for (const platform::MessageDialog* d : {&save, &unreadable}) {
            EXPECT_TRUE(d->Title.contains(QStringLiteral("DatrovaPrefsDataFile")));
            EXPECT_FALSE(d->Title.contains(u'%'));
            const QString all = d->Message + d->Explanation;
            EXPECT_TRUE(all.contains(path)) << all.toStdString();
            EXPECT_TRUE(all.contains(why)) << all.toStdString();
            EXPECT_EQ(all.count(u'%'), path.count(u'%') + why.count(u'%'));
            titles.insert(d->Title);
        }
        const platform::MessageDialog tooMany = DataFileMessages::TooManyEntries(language, path, 1234, 400);
        const QString all = tooMany.Message + tooMany.Explanation;
        EXPECT_TRUE(tooMany.Title.contains(QStringLiteral("DatrovaPrefsDataFile")) &&
                    tooMany.Title.contains(QStringLiteral("1234")))
            << tooMany.Title.toStdString();
        EXPECT_TRUE(all.contains(path) && all.contains(QStringLiteral("1234")) &&
                    all.contains(QStringLiteral("400")) && all.contains(QStringLiteral("834")))
            << all.toStdString();
        EXPECT_EQ(all.count(u'%'), path.count(u'%'));
        titles.insert(tooMany.Title);
        EXPECT_FALSE(save.ActionButton.isEmpty() || save.AlternateActionButton.isEmpty() ||
                     save.CancelButton.isEmpty());
    }
    // 3 titles, 5 reasons and 2 explanations that say what is kept, in each of 4 languages
    EXPECT_EQ(titles.size(), 40);
    // One entry beyond the first is told in the singular, in every language.
    const struct {
        std::int32_t language;
        const char16_t* one;
    } singular[] = {
        {0, u"The other one stays"}, {1, u"L\u2019autre reste"},  {2, u"Der \u00fcbrige bleibt"},
        {6, u"La otra se queda"},    {3, u"The other one stays"},
    };
    for (const auto& s : singular) {
        SCOPED_TRACE(s.language);
        const QString one = DataFileMessages::TooManyEntries(s.language, path, 401, 400).Explanation;
        EXPECT_TRUE(one.contains(QString::fromUtf16(s.one))) << one.toStdString();
        EXPECT_TRUE(one.contains(QStringLiteral("400"))) << one.toStdString();
        const QString two = DataFileMessages::TooManyEntries(s.language, path, 402, 400).Explanation;
        EXPECT_FALSE(two.contains(QString::fromUtf16(s.one))) << two.toStdString();
        EXPECT_TRUE(two.contains(QStringLiteral(" 2 "))) << two.toStdString();
    }
    using Kept = DataFileMessages::Kept;
    const platform::MessageDialog english = DataFileMessages::SaveFailed(0, path, why, Kept::Previous);
    EXPECT_EQ(QString(english.ActionButton).remove(u'&'), QStringLiteral("Try Again"));
    EXPECT_EQ(QString(english.AlternateActionButton).remove(u'&'), QStringLiteral("Quit Without Saving"));
    EXPECT_EQ(english.CancelButton, QStringLiteral("Cancel"));
    EXPECT_EQ(DataFileMessages::SaveFailed(3, path, why, Kept::Previous).Title, english.Title);
    EXPECT_EQ(DataFileMessages::Appeared(3), DataFileMessages::Appeared(0));
    EXPECT_TRUE(english.Explanation.contains(QStringLiteral("The previous file is kept as it was.")));
    EXPECT_TRUE(DataFileMessages::SaveFailed(0, path, why, Kept::ThereNow)
                    .Explanation.contains(QStringLiteral("The file that is there now is kept as it is.")));
    EXPECT_FALSE(DataFileMessages::SaveFailed(0, path, why, Kept::Nothing)
                     .Explanation.contains(QStringLiteral("kept")));
}

// The system's reasons a save or a read can meet are worded in the interface language, whatever the
// locale says; each in its own words in each of the four languages.
TEST(DataFileMessages, SystemReasonsInTheInterfaceLanguage) {
    const int worded[] = {EACCES,       EPERM,   EROFS,    ENOSPC, EDQUOT, EFBIG,    ELOOP,
                          ENAMETOOLONG, ENOTDIR, EISDIR,   EIO,    EBUSY,  EXDEV,    ENOMEM,
                          ENOENT,       ESTALE,  ENOTCONN, EMFILE, ENFILE, ETIMEDOUT};
    for (const int error : worded) {
        SCOPED_TRACE(std::strerror(error));
        QSet<QString> texts;
        for (const std::int32_t language : {0, 1, 2, 6}) {
            const QString reason = DataFileMessages::Reason(language, error);
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_FALSE(reason.contains(u'%'));
            texts.insert(reason);
        }
        EXPECT_EQ(texts.size(), 4) << "one wording for two languages";
        // A language the program does not have speaks English.
        EXPECT_EQ(DataFileMessages::Reason(3, error), DataFileMessages::Reason(0, error));
    }
    const struct {
        int error;
        std::int32_t language;
        const char16_t* reason;
    } some[] = {
        {EACCES, 2, u"Keine Berechtigung"},
        {ELOOP, 2, u"Zu viele Ebenen symbolischer Links"},
        {EFBIG, 2, u"Datei zu gro\u00df"},
        {ENOSPC, 2, u"Kein Speicherplatz mehr auf dem Ger\u00e4t"},
        {EACCES, 0, u"Permission denied"},
        {EROFS, 1, u"Syst\u00e8me de fichiers en lecture seule"},
        {ENOMEM, 1, u"M\u00e9moire insuffisante"},
        {EDQUOT, 6, u"Cuota de disco superada"},
        {ENAMETOOLONG, 6, u"Nombre de archivo demasiado largo"},
        {ESTALE, 0, u"Stale file handle"},
        {ESTALE, 2, u"Veraltetes Datei-Handle"},
        {ENOTCONN, 0, u"Transport endpoint is not connected"},
        {ENOTCONN, 2, u"Transportendpunkt ist nicht verbunden"},
        {ENOTCONN, 1, u"Le point de terminaison de transport n\u2019est pas connect\u00e9"},
        {EMFILE, 6, u"Demasiados archivos abiertos"},
        {ENFILE, 1, u"Trop de fichiers ouverts dans le syst\u00e8me"},
        {ETIMEDOUT, 2, u"Zeit\u00fcberschreitung der Verbindung"},
        {ETIMEDOUT, 6, u"Se agot\u00f3 el tiempo de espera de la conexi\u00f3n"},
    };
    for (const auto& s : some) {
        SCOPED_TRACE(std::strerror(s.error));
        SCOPED_TRACE(s.language);
        EXPECT_EQ(DataFileMessages::Reason(s.language, s.error), QString::fromUtf16(s.reason));
    }
}

// Any other reason is the system's own wording. In English it is the C locale's: under a German locale,
// whose system texts are German, the English interface still reads English; the other languages read
// what the system says.
TEST(DataFileMessages, OtherReasonsInEnglishAreTheCLocales) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const auto restore = qScopeGuard([&before] { std::setlocale(LC_ALL, before.c_str()); });
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing; scripts/install-deps.sh makes it";
    const struct {
        int error;
        const char* english;
    } others[] = {
        {EPIPE, "Broken pipe"}, {ECONNRESET, "Connection reset by peer"}, {ETXTBSY, "Text file busy"}};
    for (const auto& o : others) {
        SCOPED_TRACE(o.english);
        const QString english = QString::fromLatin1(o.english);
        const QString system = QString::fromLocal8Bit(std::strerror(o.error));
        EXPECT_NE(system, english) << "the system's texts are not German here";
        // A language the program does not have speaks English too.
        for (const std::int32_t language : {0, 3}) {
            EXPECT_EQ(DataFileMessages::Reason(language, o.error), english);
        }
        for (const std::int32_t language : {1, 2, 6}) {
            EXPECT_EQ(DataFileMessages::Reason(language, o.error), system);
        }
    }
}

// What the system says when a save fails reaches the question in the interface language, not in the
// English of the C locale, whichever step of the save it stops.
TEST(FailedSave, SystemReasonIsInTheInterfaceLanguage) {
    std::optional<FileSizeLimit> limit;
    const auto link = [](const QString& target, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    };
    const struct {
        const char* what;
        std::int32_t language;
        bool asRoot; // root writes any file whatever its mode
        std::function<void(const QString&folder, const QString&path)> during, after;
        int error;
        const char16_t* reason;
    } cases[] = {
        {"a file-size limit stops the write", 1, true,
         [&](const QString&, const QString&) { limit.emplace(kLimit); },
         [&](const QString&, const QString&) { limit.reset(); }, EFBIG, u"Fichier trop volumineux"},
        {"a loop of links in place of the file", 2, true,
         [&](const QString&, const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             link(path, path);
         },
         [](const QString&, const QString& path) { QFile::remove(path); }, ELOOP,
         u"Zu viele Ebenen symbolischer Links"},
        {"the preferences folder a link to a folder that went away", 6, true,
         [&](const QString& folder, const QString&) {
             ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
             link(folder + QStringLiteral(".gone"), folder);
         },
         [](const QString& folder, const QString&) {
             QFile::remove(folder);
             QDir().rename(folder + QStringLiteral(".moved"), folder);
         },
         ENOENT, u"No existe el archivo o la carpeta"},
        {"the file made read-only", 2, false,
         [](const QString&, const QString& path) {
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);
         },
         [](const QString&, const QString& path) { ::chmod(QFile::encodeName(path).constData(), 0600); },
         EACCES, u"Keine Berechtigung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.asRoot && ::geteuid() == 0) {
            continue;
        }
        auto harness = startChanged();
        App& a = harness->app();
        a.gLanguage = c.language;
        const QString folder = harness->config().path();
        const QString path = harness->config().filePath(kFileName);
        c.during(folder, path);
        User user({User::presses(Qt::Key_Escape)});
        pressCtrlQ();
        c.after(folder, path);
        ASSERT_EQ(user.asked().size(), 1u);
        const QString text = user.asked()[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf16(c.reason))) << text.toStdString();
        EXPECT_FALSE(text.contains(testsupport::cReason(c.error))) << text.toStdString();
        pressCtrlQ();
        EXPECT_TRUE(a.HasQuit());
    }
}

// The notice of a data file that cannot be read gives the system's reason in the interface language.
TEST(StartNotice, UnreadableFileSaysWhyInTheInterfaceLanguage) {
    AppHarness harness;
    const QString path = harness.config().filePath(kFileName);
    ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(path).constData()), 0);
    testing::internal::CaptureStderr();
    harness.open(); // in German, the language of a new account
    QCoreApplication::processEvents();
    testing::internal::GetCapturedStderr();
    QMessageBox* notice = shownMessageWindow();
    ASSERT_NE(notice, nullptr);
    const QString text = shown(*notice).text;
    EXPECT_TRUE(text.contains(QStringLiteral("Zu viele Ebenen symbolischer Links"))) << text.toStdString();
    EXPECT_FALSE(text.contains(testsupport::cReason(ELOOP))) << text.toStdString();
    QFile::remove(path);
}

// The failed save's question in every language, with the reasons that name a folder and with long paths:
// only the paths are shortened, each in its own middle, so the words between the file and the folder and
// the reason are read whole, and the box lies on the screen. CTest runs this at scales of 2.5 and 3 too.
TEST(DataFileMessages, QuestionShortensOnlyThePaths) {
    const auto pathOf = [](const QString& name) {
        QString path = QStringLiteral("/home/u");
        while (path.size() < 3300) {
            path += u'/' + name + QString::number(path.size());
        }
        return path;
    };
    const QString why = QStringLiteral("Permission denied");
    const struct {
        const char* what;
        QString folder;
        // 0 another program changed the file, 1 the folder cannot be written, 2 not a folder, 3 the folder
        // cannot be searched
        int reason;
    } shapes[] = {
        {"a short path", QStringLiteral("/home/user/.config"), 0},
        {"a long path with blanks", pathOf(QStringLiteral("ein Ordner mit Leerzeichen ")), 0},
        {"a long path without blanks", pathOf(QStringLiteral("Ordner").repeated(30)), 0},
        {"a folder that cannot be written", pathOf(QStringLiteral("ein Ordner mit Leerzeichen ")), 1},
        {"a folder of names without blanks", pathOf(QStringLiteral("Ordner").repeated(30)), 1},
        {"a folder that is not one", pathOf(QStringLiteral("Ordner").repeated(30)), 2},
        {"a folder that cannot be searched", pathOf(QStringLiteral("ein Ordner mit Leerzeichen ")), 3},
    };
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    for (const std::int32_t language : {0, 1, 2, 6}) {
        for (const auto& c : shapes) {
            SCOPED_TRACE(testing::Message() << language << " " << c.what);
            const QString path = c.folder + u'/' + kFileName;
            const QString reason =
                c.reason == 0   ? DataFileMessages::Changed(language)
                : c.reason == 1 ? DataFileMessages::FolderNotWritable(language, c.folder, why)
                : c.reason == 2 ? DataFileMessages::NotAFolder(language, c.folder)
                                : DataFileMessages::FolderNotSearchable(language, c.folder, why);
            const platform::MessageDialog question =
                DataFileMessages::SaveFailed(language, path, reason, DataFileMessages::Kept::Previous,
                                             c.reason == 0 ? QString() : c.folder);
            // The reason's words, the folder left out, and the sentence's words around the path and the
            // reason.
            const QString& all = question.Explanation;
            const qsizetype nameAt = all.indexOf(path) + path.size() - kFileName.size();
            QStringList words = reason.split(c.folder);
            words << all.left(all.indexOf(path) + 7) << all.mid(nameAt, all.indexOf(reason) - nameAt)
                  << all.mid(all.indexOf(reason) + reason.size());
            bool looked = false;
            QTimer::singleShot(0, &parent, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                looked = true;
                const QString shown = box->informativeText();
                for (const QString& part : words) {
                    EXPECT_TRUE(shown.contains(part.trimmed())) << part.toStdString() << "\n"
                                                                << shown.toStdString();
                }
                if (c.reason != 0) {
                    EXPECT_TRUE(shown.contains(c.folder.left(12))) << shown.toStdString();
                }
                if (c.folder.size() < 100) {
                    EXPECT_EQ(shown, all);
                }
                const QRect area = box->screen()->availableGeometry();
                EXPECT_TRUE(area.contains(box->frameGeometry()));
                box->done(-1);
            });
            question.ShowModalWithin(&parent);
            EXPECT_TRUE(looked);
        }
    }
}
