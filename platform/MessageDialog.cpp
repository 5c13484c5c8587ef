#include "platform/MessageDialog.h"

#include "platform/Application.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace platform {

namespace {

// `text` as it fits `room` at `width` when wrapped: as it is when it does; else with the middle of its
// longest run of characters (a path, as a rule) left out, as much as the room needs.
QString fitted(const QString& text, const QFontMetrics& metrics, int width, int room) {
    const auto height = [&](const QString& t) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap | Qt::TextWrapAnywhere, t)
            .height();
    };
    if (height(text) <= room) {
        return text;
    }
    qsizetype start = 0;
    qsizetype length = 0;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at;
        while (end < text.size() && !text[end].isSpace()) {
            ++end;
        }
        if (end - at > length) {
            start = at;
            length = end - at;
        }
        at = end + 1;
    }
    const QString run = text.mid(start, length);
    const auto shortened = [&](int keep) {
        return QString(text).replace(start, length, metrics.elidedText(run, Qt::ElideMiddle, keep));
    };
    int low = width; // a line of it is always shown
    int high = metrics.horizontalAdvance(run);
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (height(shortened(middle)) <= room) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return shortened(low);
}

} // namespace

QMessageBox* MessageDialog::make(QWidget* parent) const {
    auto* box = new QMessageBox(parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(Title);
    // However long a path, the buttons stay on the screen: each text may take a quarter of it, at
    // the narrowest the box wraps a long text to. What is left out of a text is in the details.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    const QFontMetrics metrics(box->font());
    const int width = std::max(std::min(area.width() / 2, 500) - 100, 100);
    const QString message = fitted(Message, metrics, width, area.height() / 4);
    const QString explanation = fitted(Explanation, metrics, width, area.height() / 4);
    box->setText(message);
    box->setInformativeText(explanation);
    if (message != Message || explanation != Explanation) {
        box->setDetailedText(Explanation.isEmpty() ? Message
                                                   : Message + QStringLiteral("\n\n") + Explanation);
    }
    // Paths and the system's texts are shown as they are, never taken for markup. The box has a
    // setter for its main text's format only; the explanation's label would guess, so every label
    // that shows one of the texts is told.
    box->setTextFormat(Qt::PlainText);
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && (label->text() == message || label->text() == explanation)) {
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
