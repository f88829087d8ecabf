#pragma once

#include <QFont>
#include <QImage>
#include <QString>

namespace caption::convert {

// A pixel is a dot when its colour value R + 256·G + 65536·B is below this.
constexpr quint32 kDarkThreshold = 0xCFFFFF;

// The font Canvas::drawText draws in; an unknown family falls back to the default one.
QFont canvasFont(const QString &family, int em, bool bold);

// A font as text is drawn into em-high bands: where the baseline goes below a band's top.
// The box that full-height characters (国, 田, 回) fill as the font draws them is centred in
// the band, so they lie wholly inside it whatever the font's ascent says.
struct BandFont
{
    QFont font;
    int baseline = 0;
};
BandFont bandFont(const QString &family, int em, bool bold);

// A white picture on which text is drawn and pictures are placed, read back pixel by pixel.
class Canvas
{
public:
    Canvas() = default;
    Canvas(int width, int height);
    explicit Canvas(const QImage &image); // drawn onto white, so transparent parts stay white

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    const QImage &image() const { return m_image; }

    // R + 256·G + 65536·B; white outside the canvas.
    quint32 colourValue(int x, int y) const;
    bool isDot(int x, int y) const { return colourValue(x, y) < kDarkThreshold; }

    // Cuts the canvas, or widens it with white.
    void setWidth(int width);
    void setPixel(int x, int y, QRgb colour) { m_image.setPixel(x, y, colour); }
    // Another canvas placed at the top-left corner.
    void paste(const Canvas &other);

    // Black text without anti-aliasing, each line in an em-high band whose top-left corner
    // is (x, y) (see BandFont). Each CR LF starts a new line at x one line height lower.
    void drawText(const QString &text, int x, int y, const BandFont &font);

private:
    QImage m_image;
};

} // namespace caption::convert
