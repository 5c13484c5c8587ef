#include "platform/Graphics.h"

#include "platform/Control.h"

#include "platform/Picture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace platform {

// One drawing operation: on the paint event's painter with its state saved, or on each variant of the
// picture, so that its large variant shows the same drawing.
template <typename Operation> void Graphics::paint(Operation&& operation) {
    if (painter_ != nullptr) {
        painter_->save();
        setUp(*painter_);
        operation(*painter_);
        painter_->restore();
        return;
    }
    picture_->paintVariants([&](QImage& image) {
        QPainter painter(&image);
        setUp(painter);
        operation(painter);
    });
}

void Graphics::setUp(QPainter& painter) const {
    painter.setFont(Font());
    painter.setPen(QPen(foreColor_, 1));
    painter.setBrush(foreColor_);
}

Graphics::Graphics(QPainter* painter, int width, int height, QColor background)
    : painter_(painter), width_(width), height_(height), background_(std::move(background)) {}

Graphics::Graphics(Picture* picture)
    : picture_(picture), width_(picture->Width()), height_(picture->Height()), background_(Qt::white) {}

Graphics::~Graphics() = default;

QFont Graphics::Font() const {
    QFont font = ControlFont(textFont_, textSize_, bold_, italic_, underline_);
    // Hinting does nothing visible to large text, and an unhinted face is set up without FreeType's
    // auto-hinter, which first reads through the font's whole character map.
    if (textSize_ >= kUnhintedTextSize) {
        font.setHintingPreference(QFont::PreferNoHinting);
    }
    return font;
}

void Graphics::ClearRect(int x, int y, int width, int height) {
    paint([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(x, y, width, height), background_);
    });
}

void Graphics::FillRect(int x, int y, int width, int height) {
    paint([&](QPainter& p) { p.fillRect(QRect(x, y, width, height), foreColor_); });
}

void Graphics::FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(x, y, width, height), arcWidth / 2.0, arcHeight / 2.0);
    });
}

void Graphics::DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(x + 0.5, y + 0.5, width - 1, height - 1), arcWidth / 2.0, arcHeight / 2.0);
    });
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    paint([&](QPainter& p) { p.drawLine(x1, y1, x2, y2); });
}

void Graphics::DrawString(const QString& text, int x, int y, int wrapWidth, bool condense) {
    paint([&](QPainter& p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetrics metrics(p.font());
        if (wrapWidth <= 0) {
            p.drawText(QPoint(x, y), text);
            return;
        }
        if (condense) {
            p.drawText(QPoint(x, y), metrics.elidedText(text, Qt::ElideRight, wrapWidth));
            return;
        }
        // Lines of at most wrapWidth pixels, the first on the given baseline.
        QTextLayout layout(text, p.font());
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
        layout.draw(&p, QPointF(x, y - metrics.ascent()));
    });
}

void Graphics::DrawPicture(const Picture* picture, int x, int y) {
    if (picture == nullptr || picture->Image().isNull()) {
        return;
    }
    // Copies, taken before painting starts: the picture may be drawn into itself. The large variant is
    // read only where it is drawn: on a surface at more than one device pixel per pixel.
    const bool largeDrawn =
        painter_ != nullptr ? Picture::PixelScale(*painter_) > 1 : !picture_->LargeImage().isNull();
    const QImage small = picture->Rendered(1);
    const QImage large = largeDrawn ? picture->Rendered(Picture::kLargeRatio) : small;
    paint([&](QPainter& p) { p.drawImage(QPoint(x, y), Picture::PixelScale(p) > 1 ? large : small); });
}

void Graphics::DrawScaledString(const QString& text, int x, int y, qreal scale) {
    paint([&](QPainter& p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(x, y);
        p.scale(scale, scale);
        p.drawText(QPoint(0, 0), text);
    });
}

int Graphics::StringWidth(const QString& text) const {
    return QFontMetrics(Font()).horizontalAdvance(text);
}

} // namespace platform
