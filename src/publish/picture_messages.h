#pragma once

#include "convert/picture_import.h"
#include "convert/rasteriser.h"
#include "link/addressing.h"
#include "store/slot_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace caption::link {
struct OperationContext;
}

// Picture messages: strips of 1-bit dots, one character cell high, downloaded with 0x81 into
// one of thirty slots of each size.
namespace caption::publish {

constexpr int kLargeCell = 48;
constexpr int kSmallCell = 32;

// The dots and the trailer: 01, N, N, A1 F2, then N pairs A1 EE (text) or A1 F5 (picture).
QByteArray messageDataBlock(const QByteArray &dots, int cells, bool fromText);
// The header: always 1, N, size, slot − 1, show flag, queue count, N, queue.
QList<QByteArray> storeMessageWrites(const link::AddressTarget &target, int cells, int size,
                                     int slot, bool show);
// The refusal for too many cells (41 large, 94 small), or empty.
QString cellLimitRefusal(int cell, int cells);
// "(图片W x H) name" with full-width characters of the name made half-width.
QString pictureRecordText(int width, int height, const QString &path);

// The data block a picture message download sends (dots in the cell layout and the trailer),
// or the refusal of the cell limit. The download and its preview both come from here.
struct MessageBlock
{
    int cell = kLargeCell;
    int cells = 0;
    QByteArray block;
    QString refusal;
    QString boxText; // a text's box without its trailing line breaks
};
MessageBlock textMessageBlock(const QString &text, const convert::StripStyle &style);
// An imported picture, fitted to the cell height.
MessageBlock pictureMessageBlock(const convert::Canvas &canvas, int cell);

// The picture limits of a size: 0 "大号", 1 "小号".
convert::PictureLimits pictureMessageLimits(int size);

struct MessageDownload
{
    int size = 0; // 0 "大号", 1 "小号"
    int slot = 1; // 1-30
    bool show = true;
};

struct TextMessageResult
{
    QString boxText;     // the box without its trailing line breaks
    bool fitted = false; // passed the cell limit: the box text is the last downloaded text
    std::optional<store::SlotList> recorded;
};

// "下载字符": the box's text drawn in a font.
TextMessageResult downloadTextMessage(const link::OperationContext &context,
                                      const link::AddressingChoice &addressing, const QString &text,
                                      const convert::StripStyle &style,
                                      const MessageDownload &download);

// "下载图片": a picture file in the program folder.
std::optional<store::SlotList> downloadPictureMessage(const link::OperationContext &context,
                                                      const link::AddressingChoice &addressing,
                                                      const MessageDownload &download);

} // namespace caption::publish
