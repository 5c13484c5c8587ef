#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

namespace platform {

// A message window: a title, the message, its explanation and up to three buttons. The action button
// is the default (Return), the cancel button answers Escape; an empty caption leaves its button out.
// A caption may mark its access key with '&'. A text too long for the screen is shortened in the paths it
// names, each in its middle, and shown whole in the details.
class MessageDialog {
public:
    enum class Answer { Action, AlternateAction, Cancel, Unanswered };

    QString Title;
    QString Message;
    QString Explanation;
    QString ActionButton;
    QString AlternateActionButton;
    QString CancelButton;
    // The paths the message and the explanation name, as they stand there: the only parts of them that are
    // ever shortened, so that the words around them are read whole.
    QStringList Paths;

    // Asks over `parent` (transient for it and centred over it; over the screen without one) and
    // returns the answer. Unanswered when the program must end with no one to ask, there is no screen to
    // ask on, or the window was closed without an answer and has no cancel button.
    Answer ShowModalWithin(QWidget* parent) const;

    // Shows the message over `parent` without waiting; the window goes when a button is pressed or the
    // parent goes. Without a screen nothing is shown, and the pointer is null.
    QPointer<QMessageBox> ShowWithin(QWidget* parent) const;

private:
    QMessageBox* make(QWidget* parent) const;
};

} // namespace platform
