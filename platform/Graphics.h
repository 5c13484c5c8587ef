#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>

class QPainter;
class QImage;

namespace platform {

class Picture;

// A drawing surface: a control's paint event or a picture. Coordinates are pixels from the top left;
// DrawString's y is the baseline. The drawing state (colour, font, size, bold ...) stays with the
// surface between calls.
class Graphics {
public:
    // Draws through a painter that is active for the duration of a paint event.
    Graphics(QPainter* painter, int width, int height, QColor background);
    // Draws into a picture.
    explicit Graphics(Picture* picture);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& colour) { foreColor_ = colour; }
    QString TextFont() const { return textFont_; }
    void SetTextFont(const QString& family) { textFont_ = family; }
    // Pixel size; 0 means the default size.
    int TextSize() const { return textSize_; }
    void SetTextSize(int size) { textSize_ = size; }
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }
    bool Italic() const { return italic_; }
    void SetItalic(bool italic) { italic_ = italic; }
    bool Underline() const { return underline_; }
    void SetUnderline(bool underline) { underline_ = underline; }

    void ClearRect(int x, int y, int width, int height);
    void FillRect(int x, int y, int width, int height);
    void FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void DrawLine(int x1, int y1, int x2, int y2);
    // Text from (x, baseline y). A wrap width above 0 breaks the text into lines of that width;
    // condense shortens a line that does not fit with an ellipsis.
    void DrawString(const QString& text, int x, int y, int wrapWidth = 0, bool condense = false);
    // One line of text from (x, baseline y), scaled by the factor about that point: the text as at a
    // smaller size, drawn with the font as it is, so that no second size of it has to be loaded.
    void DrawScaledString(const QString& text, int x, int y, qreal scale);
    // The whole picture at its own size, in the variant that fits the surface; nothing for none.
    void DrawPicture(const Picture* picture, int x, int y);
    void DrawPicture(const std::shared_ptr<Picture>& picture, int x, int y) {
        DrawPicture(picture.get(), x, y);
    }

    int StringWidth(const QString& text) const;

    // The font the drawing state describes ("System" and "" are the application's default family).
    QFont Font() const;

    // Text of at least this many pixels is drawn without hinting.
    static constexpr int kUnhintedTextSize = 48;

private:
    template <typename Operation> void paint(Operation&& operation);
    void setUp(QPainter& painter) const;

    QPainter* painter_ = nullptr;
    Picture* picture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    QColor background_;
    QColor foreColor_ = Qt::black;
    QString textFont_ = QStringLiteral("System");
    int textSize_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
};

} // namespace platform
