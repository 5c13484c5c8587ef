#include "platform/MessageDialog.h"

#include "platform/Application.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

QMessageBox* MessageDialog::make(QWidget* parent) const {
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(Title);
    box->setText(Message);
    box->setInformativeText(Explanation);
    // Paths and the system's texts are shown as they are, never taken for markup. The box has a
    // setter for its main text's format only; the explanation's label would guess, so every label
    // that shows one of the texts is told.
    box->setTextFormat(Qt::PlainText);
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && (label->text() == Message || label->text() == Explanation)) {
            label->setTextFormat(Qt::PlainText);
        }
    }
    return box;
}

MessageDialog::Answer MessageDialog::ShowModalWithin(QWidget* parent) const {
    Application* app = Application::current();
    if (app != nullptr && app->IsUnattended()) {
        return Answer::Unanswered;
    }
    // The parent owns the box too: when it goes while the box asks, the box goes with it, so only a
    // guarded pointer may look at it afterwards.
    const QPointer<QMessageBox> box = make(parent);
    box->setWindowModality(Qt::ApplicationModal);
    QPushButton* action = nullptr;
    QPushButton* alternate = nullptr;
    QPushButton* cancel = nullptr;
    if (!ActionButton.isEmpty()) {
        action = box->addButton(ActionButton, QMessageBox::AcceptRole);
        box->setDefaultButton(action);
    }
    if (!AlternateActionButton.isEmpty()) {
        alternate = box->addButton(AlternateActionButton, QMessageBox::DestructiveRole);
    }
    if (!CancelButton.isEmpty()) {
        cancel = box->addButton(CancelButton, QMessageBox::RejectRole);
        box->setEscapeButton(cancel);
    }
    if (app != nullptr) {
        QObject::connect(app, &Application::NoOneToAsk, box, [box] { box->done(-1); });
    }
    box->exec();
    // A box that went with its parent was closed without an answer, as by its close box.
    Answer answer = CancelButton.isEmpty() ? Answer::Unanswered : Answer::Cancel;
    if (box) {
        const QAbstractButton* pressed = box->clickedButton();
        if (pressed != nullptr && pressed == action) {
            answer = Answer::Action;
        } else if (pressed != nullptr && pressed == alternate) {
            answer = Answer::AlternateAction;
        } else if (pressed != nullptr && pressed == cancel) {
            answer = Answer::Cancel;
        }
        delete box.data();
    }
    if (app != nullptr && app->IsUnattended()) {
        return Answer::Unanswered;
    }
    return answer;
}

QPointer<QMessageBox> MessageDialog::ShowWithin(QWidget* parent) const {
    QMessageBox* box = make(parent);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setStandardButtons(QMessageBox::Ok);
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

} // namespace platform
