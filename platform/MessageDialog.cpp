#include "platform/MessageDialog.h"

#include "platform/Application.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextLayout>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Where a path stands in a text, and how long its last name is, with the slash before it.
struct Span {
    qsizetype start;
    qsizetype size;
    qsizetype name;
};

// Where `paths` stand in `text`, in order. The longest are looked for first, so that a folder named on its
// own is not also found inside its file's path.
QList<Span> spansOf(const QString& text, QStringList paths) {
    std::sort(paths.begin(), paths.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QList<Span> spans;
    for (const QString& path : paths) {
        const qsizetype name = path.size() - std::max<qsizetype>(path.lastIndexOf(u'/'), 0);
        for (qsizetype at = text.indexOf(path); !path.isEmpty() && at >= 0; at = text.indexOf(path, at + 1)) {
            const bool taken = std::any_of(spans.cbegin(), spans.cend(), [&](const Span& span) {
                return at < span.start + span.size && span.start < at + path.size();
            });
            if (!taken) {
                spans.append({at, path.size(), name});
            }
        }
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    return spans;
}

// `path` with its middle left out but for `keep` characters: the end keeps the file's name while it takes
// no more than three quarters of them, and at least half; the start keeps the rest.
QString cut(QStringView path, qsizetype name, qsizetype keep) {
    qsizetype tailSize = std::max(keep / 2, std::min(name, keep - keep / 4));
    qsizetype head = keep - tailSize;
    qsizetype tail = path.size() - tailSize;
    // A character outside the basic plane is kept whole or left out whole.
    if (head > 0 && path[head - 1].isHighSurrogate()) {
        --head;
    }
    if (tail < path.size() && path[tail].isLowSurrogate()) {
        ++tail;
    }
    return path.left(head).toString().append(QChar(0x2026)).append(path.mid(tail));
}

// `text` with each of its paths kept to `keep` characters at most.
QString shortened(const QString& text, const QList<Span>& spans, qsizetype keep) {
    QString result;
    qsizetype from = 0;
    for (const Span& span : spans) {
        result.append(QStringView(text).mid(from, span.start - from));
        const QStringView path = QStringView(text).mid(span.start, span.size);
        result += span.size <= keep ? path.toString() : cut(path, span.name, keep);
        from = span.start + span.size;
    }
    return result.append(QStringView(text).mid(from));
}

// The room a label gives its text: its width, at which the label breaks lines between words, and a height.
class Room {
public:
    Room(const QLabel& label, int height, int widest = QWIDGETSIZE_MAX)
        : font_(label.font()), width_(std::min(WidthOf(label), widest)), height_(height),
          flags_(int(label.alignment()) | Qt::TextWordWrap) {}

    // The width `label` lays its text out at.
    static int WidthOf(const QLabel& label) {
        return label.contentsRect().width() - 2 * label.margin() - std::max(label.indent(), 0);
    }

    // The height `text` takes; a word wider than the label, which the label would let stick out and
    // which would widen the box, needs more than any room.
    int Needs(const QString& text) const {
        QTextLayout layout(QString(text).replace(u'\n', QChar::LineSeparator), font_);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(wrap);
        layout.beginLayout();
        bool narrow = true;
        for (QTextLine line = layout.createLine(); narrow && line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width_);
            narrow = line.naturalTextWidth() <= width_;
        }
        layout.endLayout();
        return narrow ? QFontMetrics(font_)
                            .boundingRect(QRect(0, 0, width_, QWIDGETSIZE_MAX), flags_, text)
                            .height()
                      : QWIDGETSIZE_MAX + 1;
    }

    bool Fits(const QString& text) const { return Needs(text) <= height_; }

private:
    QFont font_;
    int width_;
    int height_;
    int flags_;
};

// `text` as it fits `room`: as it is when it does; else with its paths shortened as much as the room
// needs, each in its middle. At worst each path is an ellipsis.
QString fitted(const QString& text, const QList<Span>& spans, const Room& room) {
    if (spans.isEmpty() || room.Fits(text)) {
        return text;
    }
    qsizetype low = 0;
    qsizetype high = std::max_element(spans.cbegin(), spans.cend(),
                                      [](const Span& a, const Span& b) { return a.size < b.size; })
                         ->size -
                     1;
    while (low < high) {
        const qsizetype middle = low + (high - low + 1) / 2;
        if (room.Fits(shortened(text, spans, middle))) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return shortened(text, spans, low);
}

// The heights two texts that need `first` and `second` get of `room`: each its share, and what one
// does not need of its share is the other's.
std::pair<int, int> shares(int room, int first, int second) {
    if (first + second <= room) {
        return {first, second};
    }
    const int half = room / 2;
    if (first <= half) {
        return {first, room - first};
    }
    if (second <= half) {
        return {room - second, second};
    }
    return {half, room - half};
}

// A message box that fits its texts into the labels it lays out for them: laid out with each path an
// ellipsis, it is as narrow as its sentences and buttons let it be; the paths then get what room is left
// on the screen, each text its share of the height.
class FittingBox : public QMessageBox {
public:
    FittingBox(QWidget* parent, const MessageDialog& dialog)
        : QMessageBox(parent), message_(dialog.Message), explanation_(dialog.Explanation),
          messagePaths_(spansOf(dialog.Message, dialog.Paths)),
          explanationPaths_(spansOf(dialog.Explanation, dialog.Paths)) {
        setText(message_);
        setInformativeText(explanation_);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QSize before = size();
        fit();
        // The box was placed for the size it had; it has not reached the screen yet.
        if (size() != before && !event->spontaneous() && !testAttribute(Qt::WA_Moved)) {
            adjustPosition(parentWidget());
        }
    }

private:
    QLabel* label(const char* name) const { return findChild<QLabel*>(QLatin1String(name)); }

    // The height and width the frame of the window manager adds around a window, as it does to the parent.
    QSize frame() const {
        const QWidget* window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        return window != nullptr && window->isVisible()
                   ? (window->frameGeometry().size() - window->size()).expandedTo(QSize(0, 0))
                   : QSize();
    }

    // Whether the box shows every line of its texts whole and lies within `area`.
    bool fits(const QRect& area) const {
        const QSize outer = size() + frame();
        if (outer.width() > area.width() || outer.height() > area.height()) {
            return false;
        }
        for (const QLabel* shown : {label("qt_msgbox_label"), label("qt_msgbox_informativelabel")}) {
            if (shown != nullptr && !Room(*shown, QWIDGETSIZE_MAX).Fits(shown->text())) {
                return false;
            }
        }
        return true;
    }

    // On a narrow screen the box would make its labels wider than the screen takes: they are held to what
    // it does, and the box is laid out anew.
    void keepWithin(int width) {
        const int excess = this->width() + frame().width() - width;
        if (excess <= 0) {
            return;
        }
        for (QLabel* shown : {label("qt_msgbox_label"), label("qt_msgbox_informativelabel")}) {
            if (shown != nullptr) {
                shown->setMaximumWidth(std::max(shown->width() - excess, 1));
            }
        }
        setText(text());
    }

    // The narrowest widths the labels had.
    struct Widths {
        int message = QWIDGETSIZE_MAX;
        int explanation = QWIDGETSIZE_MAX;
    };

    void fit() {
        // The box's own screen is not settled before it is first shown; it goes over its parent's.
        const QScreen* on =
            parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        const QLabel* main = label("qt_msgbox_label");
        const QLabel* informative = label("qt_msgbox_informativelabel");
        // Without a screen to fit it to, or without the labels Qt lays the texts out in (their names are
        // Qt's own), the box stays as Qt lays it out.
        if (on == nullptr || main == nullptr || (informative == nullptr && !explanation_.isEmpty())) {
            return;
        }
        const QRect area = on->availableGeometry();
        keepWithin(area.width());
        if ((messagePaths_.isEmpty() && explanationPaths_.isEmpty()) || fits(area)) {
            return;
        }
        setDetailedText(explanation_.isEmpty() ? message_ : message_ + QStringLiteral("\n\n") + explanation_);
        setText(shortened(message_, messagePaths_, 0));
        setInformativeText(shortened(explanation_, explanationPaths_, 0));
        // Each text changes the box's width a little as the box lays it out anew: the paths are fitted to the
        // narrowest width a label had with them, which the lines then fit at whatever width it settles at.
        Widths narrowest;
        for (int round = 0; round < 4 && refit(area, narrowest, *main, informative); ++round) {
            if (round == 0) {
                narrowest = Widths();
            }
        }
    }

    // Fits the texts once more to the labels as the box lays them out now, at the narrowest widths they
    // had; whether that changed them. The room for the texts is what the rest of the box leaves of the
    // screen's height.
    bool refit(const QRect& area, Widths& narrowest, const QLabel& main, const QLabel* informative) {
        keepWithin(area.width());
        layout()->activate();
        narrowest.message = std::min(narrowest.message, Room::WidthOf(main));
        if (informative != nullptr) {
            narrowest.explanation = std::min(narrowest.explanation, Room::WidthOf(*informative));
        }
        const int texts = Room(main, 0).Needs(text()) +
                          (informative != nullptr ? Room(*informative, 0).Needs(informativeText()) : 0);
        const int room = area.height() - frame().height() - (height() - texts);
        const int explanationNeeds =
            informative != nullptr ? Room(*informative, 0, narrowest.explanation).Needs(explanation_) : 0;
        const auto [messageHeight, explanationHeight] =
            shares(room, Room(main, 0, narrowest.message).Needs(message_), explanationNeeds);
        const QString message = fitted(message_, messagePaths_, Room(main, messageHeight, narrowest.message));
        const QString explanation = informative != nullptr
                                        ? fitted(explanation_, explanationPaths_,
                                                 Room(*informative, explanationHeight, narrowest.explanation))
                                        : explanation_;
        if (message == text() && explanation == informativeText()) {
            return false;
        }
        setText(message);
        setInformativeText(explanation);
        return true;
    }

    const QString message_;
    const QString explanation_;
    const QList<Span> messagePaths_;
    const QList<Span> explanationPaths_;
};

// Qt puts no window up where there is no screen to put it on (it ends the program instead), as when the
// last monitor has gone: no message can be shown then.
bool noScreen() {
    return QGuiApplication::primaryScreen() == nullptr;
}

} // namespace

QMessageBox* MessageDialog::make(QWidget* parent) const {
    auto* box = new FittingBox(parent, *this);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(Title);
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
    if ((app != nullptr && app->IsUnattended()) || noScreen()) {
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
    if (noScreen()) {
        return {};
    }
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
