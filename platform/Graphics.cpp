#include "platform/Graphics.h"

#include "platform/Control.h"

#include "platform/Picture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <optional>

namespace platform {

namespace {

// A number needs no shaping: its digits' glyphs stand side by side, each after the last one's advance.
// Shaping text in a face for the first time sets up the face's layout tables (its shaping plan), which
// costs more than all the rest of drawing the dock tile's day. None when a digit has no glyph in the
// font's own face (another font would stand in for it): such text is shaped as any other.
std::optional<QGlyphRun> numberGlyphs(const QFont& font, const QString& text) {
    const bool number = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!number) {
        return std::nullopt;
    }
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) {
        return std::nullopt;
    }
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    if (glyphs.size() != text.size() || glyphs.contains(0)) {
        return std::nullopt;
    }
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF at;
    for (const QPointF& advance : advances) {
        positions.append(at);
        at += advance;
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setBoundingRect(QRectF(0, -raw.ascent(), at.x(), raw.ascent() + raw.descent()));
    return run;
}

} // namespace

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

void Graphics::DrawRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    paint([&](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(x, y, width - 1, height - 1));
    });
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

void Graphics::FillOval(int x, int y, int width, int height) {
    paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(x, y, width, height));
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
        if (const std::optional<QGlyphRun> glyphs = numberGlyphs(p.font(), text)) {
            p.drawGlyphRun(QPointF(0, 0), *glyphs);
        } else {
            p.drawText(QPoint(0, 0), text);
        }
    });
}

int Graphics::StringWidth(const QString& text) const {
    const QFont font = Font();
    if (const std::optional<QGlyphRun> glyphs = numberGlyphs(font, text)) {
        return qRound(glyphs->boundingRect().width());
    }
    return QFontMetrics(font).horizontalAdvance(text);
}

int Graphics::TextAscent() const {
    return QFontMetrics(Font()).ascent();
}

int Graphics::TextHeight() const {
    return QFontMetrics(Font()).height();
}

} // namespace platform
