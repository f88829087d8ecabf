/*
 * Rebuilds images from packed dot bytes and describes them in one line of text. The two
 * previewOf() overloads take a finished block, copy its sizes and refusal, and unpack the dots
 * only when nothing was refused; a refused preview keeps a null image and a byte count of 0. The
 * picture functions read a file first and then go through the same overloads, so files and typed
 * text are drawn alike. previewSummary() works from the resulting preview alone.
 */
#include "publish/dot_preview.h"

#include "store/gbk.h"

namespace caption::publish {

namespace {

constexpr int kPictureHeaderBytes = 14; // 0x88 without a queue
constexpr int kMessageHeaderBytes = 11; // 0x81 without a queue

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    // Colour 0 is the unset dot and colour 1 the set one; the fill is needed because a new QImage
    // starts with undefined pixels.
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    return image;
}

bool bitAt(const QByteArray &bytes, qsizetype byte, int bit)
{
    // Bit 0 is the leftmost dot, mask 0x80. A byte past the end counts as unset, so a short block
    // draws white instead of being read out of bounds.
    return byte < bytes.size() && (quint8(bytes.at(byte)) >> (7 - bit) & 1);
}

} // namespace

QImage dotsFromRows(const QByteArray &dots, int width, int height)
{
    QImage image = blank(width, height);
    // Rows are whole bytes, so the width has to be a multiple of 8. At width 16 the dot (10, 2) is
    // byte 2·2 + 1 = 5, bit 2.
    const int rowBytes = width / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bitAt(dots, qsizetype(y) * rowBytes + x / 8, x % 8))
                image.setPixel(x, y, 1);
    return image;
}

QImage dotsFromCells(const QByteArray &dots, int cells, int cell)
{
    QImage image = blank(cells * cell, cell);
    const int rowBytes = cell / 8;
    // One cell's bytes are complete before the next cell starts. With 16-dot cells each takes 32
    // bytes, so dot (9, 3) of cell 1 is byte 32 + 6 + 1 = 39, bit 1, and lands at x = 25.
    const qsizetype cellBytes = qsizetype(cell) * rowBytes;
    for (int k = 0; k < cells; ++k)
        for (int y = 0; y < cell; ++y)
            for (int u = 0; u < cell; ++u)
                if (bitAt(dots, k * cellBytes + y * rowBytes + u / 8, u % 8))
                    image.setPixel(k * cell + u, y, 1);
    return image;
}

DotPreview previewOf(const StaticBlock &block)
{
    DotPreview preview;
    preview.refusal = block.refusal;
    preview.width = block.width;
    preview.height = block.height;
    preview.lines = block.lines;
    if (!block.refusal.isEmpty())
        return preview;
    preview.dots = dotsFromRows(block.dots, block.width, block.height);
    preview.bytes = kPictureHeaderBytes + block.dots.size();
    return preview;
}

DotPreview refusedPreview(const QString &refusal)
{
    DotPreview preview;
    preview.refusal = refusal;
    return preview;
}

DotPreview previewOf(const MessageBlock &block)
{
    DotPreview preview;
    preview.refusal = block.refusal;
    preview.cells = block.cells;
    preview.width = block.cells * block.cell;
    preview.height = block.cell;
    if (!block.refusal.isEmpty())
        return preview;
    // The dots come first in the block and their length marks where the trailer starts: 3 cells of
    // 16 give 48 · 16 / 8 = 96 bytes.
    const qsizetype dotBytes = qsizetype(preview.width) * block.cell / 8;
    preview.dots = dotsFromCells(block.block.left(dotBytes), block.cells, block.cell);
    preview.bytes = kMessageHeaderBytes + block.block.size();
    // 01 N N, then the GB2312 marks: ◎ and one ☆ (text) or □ (picture) per cell.
    const QByteArray trailer = block.block.mid(dotBytes);
    // Upper case is applied to the three hexadecimal numbers alone, before the decoded marks are
    // appended; 3 cells start the text with "01 03 03 ".
    if (trailer.size() >= 3)
        preview.trailer = QStringLiteral("%1 %2 %3 ")
                              .arg(quint8(trailer.at(0)), 2, 16, QLatin1Char('0'))
                              .arg(quint8(trailer.at(1)), 2, 16, QLatin1Char('0'))
                              .arg(quint8(trailer.at(2)), 2, 16, QLatin1Char('0'))
                              .toUpper() +
                          store::fromGbk(trailer.mid(3));
    return preview;
}

DotPreview pagePicturePreview(const QString &path, const convert::PictureLimits &limits)
{
    const convert::PictureChoice choice = convert::readPicture(path, limits);
    return choice.picture ? previewOf(pictureBlock(choice.picture->canvas))
                          : refusedPreview(choice.refusal);
}

DotPreview messagePicturePreview(const QString &path, const convert::PictureLimits &limits)
{
    const convert::PictureChoice choice = convert::readPicture(path, limits);
    return choice.picture ? previewOf(pictureMessageBlock(choice.picture->canvas, limits.step))
                          : refusedPreview(choice.refusal);
}

QString previewSummary(const DotPreview &preview, qint32 baudRate)
{
    if (!preview.refusal.isEmpty())
        return preview.refusal;
    // Multiplying before dividing keeps the milliseconds: 960 bytes at 9600 baud give 1000, shown
    // as 1.00. A rate of zero or less counts as 1, which avoids dividing by zero.
    const qint64 ms = preview.bytes * 10 * 1000 / qMax(baudRate, 1);
    QString what;
    // Cells are tested first, then lines; a static picture made from a file has neither and gets
    // the plain word.
    if (preview.cells > 0)
        what = QStringLiteral("%1 格").arg(preview.cells);
    else if (preview.lines > 0)
        what = QStringLiteral("%1 行").arg(preview.lines);
    else
        what = QStringLiteral("图片");
    QString text = QStringLiteral("%1 × %2 点 · %3 · %4 字节 · 约 %5 秒（%6 波特）")
                       .arg(preview.width)
                       .arg(preview.height)
                       .arg(what)
                       .arg(preview.bytes)
                       .arg(QString::number(ms / 1000.0, 'f', ms < 10000 ? 2 : 1))
                       .arg(baudRate);
    if (!preview.trailer.isEmpty())
        text += QStringLiteral(" · 尾部 ") + preview.trailer;
    return text;
}

} // namespace caption::publish
