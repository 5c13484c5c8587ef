#include "platform/Graphics.h"

#include "platform/Control.h"

#include "platform/Picture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace platform {

// One drawing operation: the paint event's painter with its state saved, or a painter on the picture.
class Graphics::Session {
public:
    explicit Session(Graphics& g) {
        if (g.painter_ != nullptr) {
            painter_ = g.painter_;
            painter_->save();
        } else {
            own_.begin(&g.picture_->mutableImage());
            painter_ = &own_;
        }
        painter_->setFont(g.Font());
        painter_->setPen(QPen(g.foreColor_, 1));
        painter_->setBrush(g.foreColor_);
    }
    ~Session() {
        if (painter_ == &own_) {
            own_.end();
        } else {
            painter_->restore();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    QPainter* operator->() { return painter_; }
    QPainter& operator*() { return *painter_; }

private:
    QPainter own_;
    QPainter* painter_ = nullptr;
};

Graphics::Graphics(QPainter* painter, int width, int height, QColor background)
    : painter_(painter), width_(width), height_(height), background_(std::move(background)) {}

Graphics::Graphics(Picture* picture)
    : picture_(picture), width_(picture->Width()), height_(picture->Height()), background_(Qt::white) {}

Graphics::~Graphics() = default;

QFont Graphics::Font() const {
    return ControlFont(textFont_, textSize_, bold_, italic_, underline_);
}

void Graphics::ClearRect(int x, int y, int width, int height) {
    Session p(*this);
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(QRect(x, y, width, height), background_);
}

void Graphics::FillRect(int x, int y, int width, int height) {
    Session p(*this);
    p->fillRect(QRect(x, y, width, height), foreColor_);
}

void Graphics::DrawRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    Session p(*this);
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRect(x, y, width - 1, height - 1));
}

void Graphics::FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    Session p(*this);
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->drawRoundedRect(QRectF(x, y, width, height), arcWidth / 2.0, arcHeight / 2.0);
}

void Graphics::DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    Session p(*this);
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(QRectF(x + 0.5, y + 0.5, width - 1, height - 1), arcWidth / 2.0, arcHeight / 2.0);
}

void Graphics::FillOval(int x, int y, int width, int height) {
    Session p(*this);
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->drawEllipse(QRectF(x, y, width, height));
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    Session p(*this);
    p->drawLine(x1, y1, x2, y2);
}

void Graphics::DrawString(const QString& text, int x, int y, int wrapWidth, bool condense) {
    Session p(*this);
    p->setRenderHint(QPainter::TextAntialiasing);
    const QFontMetrics metrics(p->font());
    if (wrapWidth <= 0) {
        p->drawText(QPoint(x, y), text);
        return;
    }
    if (condense) {
        p->drawText(QPoint(x, y), metrics.elidedText(text, Qt::ElideRight, wrapWidth));
        return;
    }
    // Lines of at most wrapWidth pixels, the first on the given baseline.
    QTextLayout layout(text, p->font());
    layout.beginLayout();
    qreal top = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(wrapWidth);
        line.setPosition(QPointF(0, top));
        top += metrics.lineSpacing();
    }
    layout.endLayout();
    layout.draw(&*p, QPointF(x, y - metrics.ascent()));
}

void Graphics::DrawPicture(const Picture* picture, int x, int y) {
    if (picture == nullptr || picture->Image().isNull()) {
        return;
    }
    const QImage image = picture->Rendered(); // a copy: the picture may be drawn into itself
    Session p(*this);
    p->drawImage(QPoint(x, y), image);
}

int Graphics::StringWidth(const QString& text) const {
    return QFontMetrics(Font()).horizontalAdvance(text);
}

int Graphics::TextAscent() const {
    return QFontMetrics(Font()).ascent();
}

int Graphics::TextHeight() const {
    return QFontMetrics(Font()).height();
}

} // namespace platform
