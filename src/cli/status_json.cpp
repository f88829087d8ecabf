#include "cli/status_json.h"

#include "settings/status_report.h"

#include <QJsonValue>

namespace caption::cli {

namespace {

constexpr int kBlockSize = 39;

// A picture's place and look: width in units of 8 dots, height, offsets, background and
// brightness coded as one byte (bit 7 set: no brightness).
QJsonObject picture(const QByteArray &block, int at)
{
    const auto byte = [&](int offset) { return int(quint8(block.at(offset))); };
    const auto word = [&](int offset) { return byte(offset) << 8 | byte(offset + 1); };
    const int look = byte(at + 6);
    return QJsonObject{
        {"width", byte(at) * 8},
        {"height", word(at + 1)},
        {"horizontalOffset", byte(at + 3)},
        {"verticalPosition", word(at + 4)},
        {"background", look & 0x1F},
        {"brightness", (look & 0x80) ? QJsonValue() : QJsonValue((look & 0x60) >> 5)},
    };
}

} // namespace

QJsonObject statusJson(int address, const settings::StatusReply &reply, const QString &report)
{
    const int length = quint8(reply.head.at(0)) << 8 | quint8(reply.head.at(1));
    const QByteArray block = reply.body.right(kBlockSize);
    const auto byte = [&](int offset) { return int(quint8(block.at(offset))); };
    const auto word = [&](int offset) { return byte(offset) << 8 | byte(offset + 1); };
    const int font = quint8(reply.head.at(2));
    return QJsonObject{
        {"address", address},
        {"font", font == 0   ? QJsonValue("large")
                 : font == 1 ? QJsonValue("small")
                             : font},
        {"message", settings::scrollingMessageText(reply.body.left(length))},
        {"characters", length / 2.0},
        {"lastOperation", word(36)},
        {"repetitions", byte(0)},
        {"verticalPosition", word(1)},
        {"brightness", byte(3)},
        {"background", byte(4)},
        {"barTop", byte(5)},
        {"barBottom", byte(6)},
        {"displayItems", byte(7)},
        {"speed", byte(8)},
        {"horizontalOffset", byte(9) / 5},
        {"interval", word(13)},
        {"intervalEnabled", byte(38) != 0},
        {"powerOnPage", byte(17) + 1},
        {"powerOnShortcut", byte(18) + 1},
        {"powerOnSeconds", word(19)},
        {"logo", picture(block, 21)},
        {"page", picture(block, 28)},
        {"currentPage", byte(35)},
        {"report", report},
    };
}

} // namespace caption::cli
