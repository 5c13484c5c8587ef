#include "platform/MessageDialog.h"

#include "platform/Application.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

namespace platform {

namespace {

// The height of `text` in `font` at `width`, wrapped as a label of the box wraps it, and anywhere within
// a run too wide for a line, so that it is never less than the box needs.
class Measure {
public:
    Measure(const QFont& font, int width) {
        document_.setDefaultFont(font);
        document_.setDocumentMargin(0);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document_.setDefaultTextOption(wrap);
        document_.setTextWidth(width);
    }

    qreal operator()(const QString& text) {
        document_.setPlainText(text);
        return document_.size().height();
    }

private:
    QTextDocument document_;
};

// `text` with its middle left out but for `keep` characters, half of them at each end.
QString cut(const QString& text, qsizetype keep) {
    qsizetype head = keep - keep / 2;
    qsizetype tail = text.size() - keep / 2;
    // A character outside the basic plane is kept whole or left out whole.
    if (head > 0 && text[head - 1].isHighSurrogate()) {
        --head;
    }
    if (tail < text.size() && text[tail].isLowSurrogate()) {
        ++tail;
    }
    return text.left(head) + QChar(0x2026) + text.mid(tail);
}

// `text` as it fits `room` at `width`: as it is when it does; else with as much of its middle left out
// as the room needs, whatever the shape of the text (paths with blanks, several paths), keeping its
// start and end. At worst only the ellipsis is left, which is a line.
QString fitted(const QString& text, const QFont& font, int width, int room) {
    Measure height(font, width);
    if (height(text) <= room) {
        return text;
    }
    qsizetype low = 0;
    qsizetype high = text.size() - 1;
    while (low < high) {
        const qsizetype middle = low + (high - low + 1) / 2;
        if (height(cut(text, middle)) <= room) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return cut(text, low);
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
    const int width = std::max(std::min(area.width() / 2, 500) - 100, 100);
    const QString message = fitted(Message, box->font(), width, area.height() / 4);
    const QString explanation = fitted(Explanation, box->font(), width, area.height() / 4);
    box->setText(message);
    box->setInformativeText(explanation);
    if (message != Message || explanation != Explanation) {
        box->setDetailedText(Explanation.isEmpty() ? Message
                                                   : Message + QStringLiteral("\n\n") + Explanation);
    }
    // Paths and the system's texts are shown as they are, never taken for markup. The box has a
    // setter for its main text's format only; the explanation's label would guess, so every label is
    // told.
    box->setTextFormat(Qt::PlainText);
    for (QLabel* label : box->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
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
