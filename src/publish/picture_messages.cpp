#include "publish/picture_messages.h"

#include "base/dialogs.h"
#include "convert/picture_import.h"
#include "link/frames.h"
#include "link/port_errors.h"
#include "link/serial_session.h"

#include <QFileInfo>

namespace caption::publish {

using namespace link;

namespace {

const store::SlotRecordFile &recordOf(int size)
{
    return size == 0 ? store::kLargeMessages : store::kSmallMessages;
}

// Header with a drain, the data block in one write, its drain, then the notice: success is
// told only for bytes that have left; a line lost meanwhile gives the port error instead.
bool sendPictureMessage(SerialSession &session, base::Dialogs &dialogs, const AddressTarget &target,
                        int cells, const MessageDownload &download, const QByteArray &block)
{
    const QList<QByteArray> header =
        storeMessageWrites(target, cells, download.size, download.slot, download.show);
    const bool sent = session.runOnOpenPort([&] {
        int code = session.writeAndDrain(header.first());
        if (code == PortError::None)
            code = session.writeFrame(block);
        if (code == PortError::None)
            code = session.drainOutput();
        return code;
    });
    if (!sent)
        return false;
    dialogs.showMessage(QStringLiteral("操作完成！"), base::emptyTitle(), base::MessageIcon::None);
    return true;
}

bool refuseCells(base::Dialogs &dialogs, int cell, int cells)
{
    const QString refusal = cellLimitRefusal(cell, cells);
    if (refusal.isEmpty())
        return false;
    dialogs.showMessage(refusal, base::emptyTitle(), base::MessageIcon::Error);
    return true;
}

} // namespace

QByteArray messageDataBlock(const QByteArray &dots, int cells, bool fromText)
{
    QByteArray block = dots;
    block += bytesOf({1, quint8(cells), quint8(cells), 0xA1, 0xF2});
    const QByteArray pair = fromText ? bytesOf({0xA1, 0xEE}) : bytesOf({0xA1, 0xF5});
    for (int i = 0; i < cells; ++i)
        block += pair;
    return block;
}

QList<QByteArray> storeMessageWrites(const AddressTarget &target, int cells, int size, int slot,
                                     bool show)
{
    return buildCommand(Command::StoreMessage, target,
                        bytesOf({1, quint8(cells), quint8(size), quint8(slot - 1),
                                 quint8(show ? 1 : 0), quint8(cells)}));
}

QString cellLimitRefusal(int cell, int cells)
{
    if (cell == kLargeCell && cells > 41)
        return QStringLiteral("大号字不能存入超过41个字符，当前共有%1字符").arg(cells);
    if (cell == kSmallCell && cells > 94)
        return QStringLiteral("小号字不能存入超过94个字符，当前共有%1字符").arg(cells);
    return {};
}

QString pictureRecordText(int width, int height, const QString &path)
{
    QString name = QFileInfo(path).fileName();
    for (QChar &c : name) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFF01 + 0x21));
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    return QStringLiteral("(图片%1 x %2) ").arg(width).arg(height) + name;
}

TextMessageResult downloadTextMessage(SerialSession &session, base::Dialogs &dialogs,
                                      const store::AppPaths &paths,
                                      const AddressingChoice &addressing, const QString &text,
                                      const convert::StripStyle &style,
                                      const MessageDownload &download)
{
    TextMessageResult result;
    const convert::MessageStrip strip = convert::renderMessageStrip(text, style);
    result.boxText = strip.boxText;
    const int cells = strip.canvas.width() / style.cell;
    if (refuseCells(dialogs, style.cell, cells))
        return result;
    result.fitted = true;
    const QByteArray block = messageDataBlock(
        convert::packCells(strip.canvas, strip.canvas.width(), style.cell), cells, true);
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target || !sendPictureMessage(session, dialogs, *target, cells, download, block))
        return result;
    QString record = strip.boxText;
    record.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    result.recorded = store::recordSlot(paths, recordOf(download.size), download.slot, record);
    return result;
}

std::optional<store::SlotList>
downloadPictureMessage(SerialSession &session, base::Dialogs &dialogs, const store::AppPaths &paths,
                       const AddressingChoice &addressing, const MessageDownload &download)
{
    const convert::PictureLimits limits = download.size == 0
                                              ? convert::PictureLimits::largeMessage()
                                              : convert::PictureLimits::smallMessage();
    const std::optional<convert::ImportedPicture> picture =
        convert::importPicture(limits, dialogs, paths);
    if (!picture)
        return std::nullopt;
    const int cell = limits.step;
    const int cells = picture->width() / cell;
    if (refuseCells(dialogs, cell, cells))
        return std::nullopt;
    const QByteArray block =
        messageDataBlock(convert::packCells(picture->canvas, picture->width(), cell), cells, false);
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target || !sendPictureMessage(session, dialogs, *target, cells, download, block))
        return std::nullopt;
    return store::recordSlot(paths, recordOf(download.size), download.slot,
                             pictureRecordText(picture->width(), picture->height(), picture->path));
}

} // namespace caption::publish
