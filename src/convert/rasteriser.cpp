/*
 * Draws lines of text onto canvases and packs canvases into one-bit dot data. Both render
 * functions start from a canvas wider than the text needs, then let trimRight cut it back to the
 * ink at a multiple of the wanted step. packRows and packCells read the finished dots through the
 * same bit accumulator and differ in the order they visit them. blockHeight and blockWidthBound
 * predict sizes without drawing, so their arithmetic has to change together with renderTextBlock.
 */
#include "convert/rasteriser.h"

#include <QFontMetrics>

#include <algorithm>

namespace caption::convert {

namespace {

const QString kSixSpaces = QStringLiteral("      ");
const QString kLineEnd = QStringLiteral("\r\n");

qsizetype longestLine(const QStringList &lines)
{
    qsizetype longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, line.size());
    return longest;
}

// Accumulates dots into bytes, leftmost dot in bit 7.
class BitPacker
{
public:
    explicit BitPacker(qsizetype bytes) { m_bytes.reserve(bytes); }
    void add(bool dot)
    {
        if (dot)
            m_byte |= quint8(0x80 >> m_bit);
        // A byte is stored once its eighth dot arrives; bytes() leaves out a partly filled one, so
        // callers must feed a multiple of 8 dots.
        if (++m_bit == 8) {
            m_bytes.append(char(m_byte));
            m_byte = 0;
            m_bit = 0;
        }
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    quint8 m_byte = 0;
    int m_bit = 0;
};

// Allows one em per UTF-16 unit plus six for the appended spaces: a longest line of 4 at em 32
// gives (4 + 6) * 32 = 320 dots.
int canvasWidth(const QStringList &lines, const BlockStyle &style)
{
    return int(longestLine(lines) + 6) * style.em;
}

} // namespace

int blockHeight(qsizetype lineCount, const BlockStyle &style)
{
    // No lines count as one, matching the empty line renderTextBlock draws. Three lines at em 32
    // and spacing 5 give 96 + 10 = 106, plus extraHeight.
    const int n = int(std::max<qsizetype>(lineCount, 1));
    return n * style.em + (n - 1) * style.lineSpacing + style.extraHeight;
}

int blockWidthBound(const QStringList &lines, const BlockStyle &style)
{
    // trimRight cuts the canvas to its ink, rounded up to 16. The ink of a line ends within
    // one em past its advance (a glyph's overhang, a bold stroke), and within the canvas.
    const QFontMetrics metrics(canvasFont(style.fontName, style.em, style.bold));
    int ink = 0;
    for (const QString &line : lines)
        ink = std::max(ink, metrics.horizontalAdvance(line) + style.em);
    ink = std::min(ink, canvasWidth(lines, style));
    return std::max(16, (ink + 15) / 16 * 16);
}

Canvas renderTextBlock(const QStringList &lines, const BlockStyle &style)
{
    const QStringList drawn = lines.isEmpty() ? QStringList{QString()} : lines;
    const int n = int(drawn.size());
    Canvas canvas(canvasWidth(drawn, style), blockHeight(n, style));
    const BandFont font = bandFont(style.fontName, style.em, style.bold);
    for (int i = 0; i < n; ++i) {
        // Line tops lie em + lineSpacing apart: 0, 37, 74 at em 32 and spacing 5. extraHeight
        // moves no line; it only adds room at the bottom.
        canvas.drawText(drawn.at(i) + kSixSpaces, 0,
                        (style.em + style.lineSpacing) * i + style.verticalShift, font);
    }
    trimRight(canvas, 16);
    return canvas;
}

MessageStrip renderMessageStrip(const QString &text, const StripStyle &style)
{
    QString boxText = text;
    // Trailing breaks go before the split; otherwise each would count as a line and shrink the em.
    while (boxText.endsWith(QLatin1Char('\r')) || boxText.endsWith(QLatin1Char('\n')))
        boxText.chop(1);
    const QString drawn = boxText + kSixSpaces;
    const QStringList lines = drawn.split(kLineEnd);
    // split gives at least one element, so n is never 0 in the division below. Two lines in a
    // 48-dot cell get em 24 at zoom 0.
    const int n = int(lines.size());
    // Several lines share one cell; a tiny cell with a negative zoom still draws at 1 dot.
    const int em = std::max(style.cell / n + style.zoom, 1);
    Canvas canvas(int(longestLine(lines)) * style.cell, style.cell);
    canvas.drawText(drawn, 0, style.verticalShift, bandFont(style.fontName, em, style.bold));
    trimRight(canvas, style.cell);
    return {canvas, boxText};
}

void trimRight(Canvas &canvas, int step)
{
    // Ink is pure black; rows are scanned from the right, only as far as the ink found so far.
    const QImage &image = canvas.image();
    int lastInk = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = canvas.width() - 1; x > lastInk; --x) {
            // The mask ignores alpha. Reading rows as QRgb requires the canvas image to hold
            // 32-bit pixels.
            if ((row[x] & 0xFFFFFF) == 0) {
                lastInk = x;
                break;
            }
        }
    }
    const int used = lastInk + 1;
    // With step 16 and the last ink in column 32, used is 33 and the width becomes 48. A blank
    // canvas keeps one step, so the width never drops to 0.
    const int width = used == 0 ? step : (used + step - 1) / step * step;
    canvas.setWidth(width);
}

QByteArray packRows(const Canvas &canvas, int width, int height)
{
    BitPacker packer(qsizetype(width) / 8 * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            packer.add(canvas.isDot(x, y));
    }
    return packer.bytes();
}

QByteArray packCells(const Canvas &canvas, int width, int cell)
{
    BitPacker packer(qsizetype(width) * cell / 8);
    // Finishes one cell before the next: at width 96 and cell 48, columns 0 to 47 fill the first
    // 288 bytes and columns 48 to 95 the rest. Columns past the last whole cell are skipped.
    for (int k = 0; k < width / cell; ++k) {
        for (int y = 0; y < cell; ++y) {
            for (int x = cell * k; x < cell * (k + 1); ++x)
                packer.add(canvas.isDot(x, y));
        }
    }
    return packer.bytes();
}

} // namespace caption::convert
