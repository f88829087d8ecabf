/*
 * Turns text or a picture into a message block, sends it and records the slot. Both downloads
 * follow one order: make the canvas, check the cell limit and pack, show a refusal, resolve the
 * address, send, and record only after the send has succeeded. Each step can end the download, so
 * a slot record is not changed for a message that failed to go out. The block builders do no input
 * or output on the port, which lets previews use them too.
 */
#include "publish/picture_messages.h"

#include "base/dialogs.h"
#include "convert/picture_import.h"
#include "link/frames.h"
#include "link/operation_context.h"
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
        // Each step runs only if the one before returned no error, and the first error code is
        // what runOnOpenPort() receives.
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

// True means the refusal has been shown and the caller must stop; an empty refusal shows nothing.
bool refused(base::Dialogs &dialogs, const MessageBlock &block)
{
    if (block.refusal.isEmpty())
        return false;
    dialogs.showMessage(block.refusal, base::emptyTitle(), base::MessageIcon::Error);
    return true;
}

MessageBlock blockOf(const convert::Canvas &canvas, int cell, bool fromText)
{
    MessageBlock block;
    block.cell = cell;
    // Whole cells only: with a cell of 16, a canvas 48 dots wide gives 3.
    block.cells = canvas.width() / cell;
    // Checked before packing, so a refused block keeps its cell count for the preview but has no
    // data.
    block.refusal = cellLimitRefusal(cell, block.cells);
    if (block.refusal.isEmpty())
        block.block = messageDataBlock(convert::packCells(canvas, canvas.width(), cell),
                                       block.cells, fromText);
    return block;
}

} // namespace

QByteArray messageDataBlock(const QByteArray &dots, int cells, bool fromText)
{
    QByteArray block = dots;
    // The count is written twice, each in one byte, which the cell limits keep in range. For 2
    // cells of text the dots are followed by 01 02 02 A1 F2 A1 EE A1 EE, 9 bytes in all.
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
    // The limit itself is accepted: 41 large cells pass and 42 are refused. A cell size that is
    // neither large nor small has no limit here.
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
        // Full-width forms are moved to their ASCII counterparts by a fixed offset, so 0xFF21
        // becomes 0x41, "A"; the ideographic space lies outside that range and is handled
        // separately.
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFF01 + 0x21));
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    return QStringLiteral("(图片%1 x %2) ").arg(width).arg(height) + name;
}

MessageBlock textMessageBlock(const QString &text, const convert::StripStyle &style)
{
    const convert::MessageStrip strip = convert::renderMessageStrip(text, style);
    MessageBlock block = blockOf(strip.canvas, style.cell, true);
    // Set whether or not the block was refused, so the caller can still show the text as the
    // renderer returned it.
    block.boxText = strip.boxText;
    return block;
}

MessageBlock pictureMessageBlock(const convert::Canvas &canvas, int cell)
{
    return blockOf(canvas, cell, false);
}

convert::PictureLimits pictureMessageLimits(int size)
{
    return size == 0 ? convert::PictureLimits::largeMessage()
                     : convert::PictureLimits::smallMessage();
}

TextMessageResult downloadTextMessage(const OperationContext &context,
                                      const AddressingChoice &addressing, const QString &text,
                                      const convert::StripStyle &style,
                                      const MessageDownload &download)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const store::AppPaths &paths = context.paths;
    TextMessageResult result;
    const MessageBlock block = textMessageBlock(text, style);
    result.boxText = block.boxText;
    if (refused(dialogs, block))
        return result;
    // Says that the text was within the limit, not that it was sent; it is set before the address
    // is resolved.
    result.fitted = true;
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target ||
        !sendPictureMessage(session, dialogs, *target, block.cells, download, block.block))
        return result;
    QString record = block.boxText;
    // Each CR LF pair becomes one space, so "a\r\nb" is recorded as "a b".
    record.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    result.recorded = store::recordSlot(paths, recordOf(download.size), download.slot, record);
    return result;
}

std::optional<store::SlotList> downloadPictureMessage(const OperationContext &context,
                                                      const AddressingChoice &addressing,
                                                      const MessageDownload &download)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const store::AppPaths &paths = context.paths;
    const convert::PictureLimits limits = pictureMessageLimits(download.size);
    const std::optional<convert::ImportedPicture> picture =
        convert::importPicture(limits, dialogs, paths);
    if (!picture)
        return std::nullopt;
    // The step of the size's limits serves as the cell width, so the same download size governs
    // both the import and the packing.
    const MessageBlock block = pictureMessageBlock(picture->canvas, limits.step);
    if (refused(dialogs, block))
        return std::nullopt;
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target ||
        !sendPictureMessage(session, dialogs, *target, block.cells, download, block.block))
        return std::nullopt;
    // The record describes the imported picture by its size and file name, since there is no text
    // to store.
    return store::recordSlot(paths, recordOf(download.size), download.slot,
                             pictureRecordText(picture->width(), picture->height(), picture->path));
}

} // namespace caption::publish
