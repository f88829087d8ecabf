#pragma once

#include "convert/canvas.h"

#include <QByteArray>
#include <QStringList>

namespace caption::convert {

// A block of lines for static pages, the logo and send mode 6.
struct BlockStyle
{
    QString fontName;
    int em = 32;
    bool bold = false;
    int lineSpacing = 5;
    int extraHeight = 0;
    int verticalShift = 0;
};

// A strip one character cell high for picture messages.
struct StripStyle
{
    QString fontName;
    int cell = 48; // 48 "大号", 32 "小号"
    int zoom = 0;
    int verticalShift = 0;
    bool bold = false;
};

// A block whose width is a multiple of 16.
Canvas renderTextBlock(const QStringList &lines, const BlockStyle &style);
// The height renderTextBlock gives the lines, known without drawing them.
int blockHeight(qsizetype lineCount, const BlockStyle &style);
// The widest renderTextBlock can make the lines, measured without drawing them.
int blockWidthBound(const QStringList &lines, const BlockStyle &style);

struct MessageStrip
{
    Canvas canvas;   // height cell, width a multiple of cell
    QString boxText; // the text as the box shows it afterwards: no trailing line breaks
};
MessageStrip renderMessageStrip(const QString &text, const StripStyle &style);

// Cuts or widens the canvas right after its last pure-black column, to a multiple of step.
void trimRight(Canvas &canvas, int step);

// Dots packed leftmost first (bit 7): rows top to bottom, or q × q cells left to right.
QByteArray packRows(const Canvas &canvas, int width, int height);
QByteArray packCells(const Canvas &canvas, int width, int cell);

} // namespace caption::convert
