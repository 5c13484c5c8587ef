#include "platform/MessageDialog.h"

#include "platform/Application.h"

#include <QMessageBox>
#include <QPushButton>
#include <memory>

namespace platform {

QMessageBox* MessageDialog::make(QWidget* parent) const {
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(Title);
    box->setTextFormat(Qt::PlainText); // paths and the system's texts are shown as they are
    box->setText(Message);
    box->setInformativeText(Explanation);
    return box;
}

MessageDialog::Answer MessageDialog::ShowModalWithin(QWidget* parent) const {
    Application* app = Application::current();
    if (app != nullptr && app->IsUnattended()) {
        return Answer::Unanswered;
    }
    const std::unique_ptr<QMessageBox> box(make(parent));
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
        QObject::connect(app, &Application::NoOneToAsk, box.get(), [&box] { box->done(-1); });
    }
    box->exec();
    const QAbstractButton* pressed = box->clickedButton();
    if (app != nullptr && app->IsUnattended()) {
        return Answer::Unanswered;
    }
    if (pressed != nullptr && pressed == action) {
        return Answer::Action;
    }
    if (pressed != nullptr && pressed == alternate) {
        return Answer::AlternateAction;
    }
    if (pressed != nullptr && pressed == cancel) {
        return Answer::Cancel;
    }
    return cancel != nullptr ? Answer::Cancel : Answer::Unanswered;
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
