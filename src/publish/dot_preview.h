#pragma once

#include "convert/picture_import.h"
#include "publish/picture_messages.h"
#include "publish/static_picture.h"

#include <QImage>
#include <QString>

namespace caption::publish {

// What a download will send, drawn back from its packed bytes: set dots black on white.
struct DotPreview
{
    QImage dots; // null when refused
    QString refusal;
    int width = 0;
    int height = 0;
    int lines = 0;       // static pictures: the lines of text; 0 for a picture file
    int cells = 0;       // picture messages
    qsizetype bytes = 0; // the header and the data block, as they go on the line
    QString trailer;     // picture messages: the codes after the dots, read
};

// The row layout drawn back: the dot at (x, y) is bit 7 − x mod 8 of byte y·W/8 + x/8.
QImage dotsFromRows(const QByteArray &dots, int width, int height);
// The cell layout drawn back: cells of q × q dots left to right, each row by row.
QImage dotsFromCells(const QByteArray &dots, int cells, int cell);

DotPreview previewOf(const StaticBlock &block);
// A field refused before anything is drawn.
DotPreview refusedPreview(const QString &refusal);
DotPreview previewOf(const MessageBlock &block);
// A picture file as a download within the limits would send it, or the refusal it would show.
DotPreview pagePicturePreview(const QString &path, const convert::PictureLimits &limits);
DotPreview messagePicturePreview(const QString &path, const convert::PictureLimits &limits);

// "W × H 点 · …" with the transfer time at the rate (10 bits a byte), or the refusal.
QString previewSummary(const DotPreview &preview, qint32 baudRate);

} // namespace caption::publish
