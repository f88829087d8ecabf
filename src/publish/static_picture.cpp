/*
 * Turns text or an imported picture into packed dots and sends them through the serial session as
 * a header, a pause and the dot data. Both sources end in a StaticBlock holding either dots or a
 * refusal; text must be passed through refused() before it is sent, because a refused block has no
 * dots. The two panel downloads share downloadCanvas, which also records what went to a page,
 * while the temporary senders call writePicture directly and record nothing. changeDisplayParams
 * sends no dots, only new parameters for a picture location.
 */
#include "publish/static_picture.h"

#include "base/dialogs.h"
#include "convert/picture_import.h"
#include "link/frames.h"
#include "link/operation_context.h"
#include "link/port_errors.h"
#include "link/serial_session.h"

namespace caption::publish {

using namespace link;

namespace {

constexpr int kHeaderToDataPauseMs = 2;
// Waited after a temporary picture file has been sent; temporary text returns without this wait.
constexpr int kAfterTemporaryPictureMs = 500;

// Header, a short pause, the dots; the port closed at the end. False on a port failure.
bool writePicture(SerialSession &session, const QList<QByteArray> &writes)
{
    // The callback hands a port error code back to the session. A failed header ends it at once,
    // so dots never follow a header that did not go out.
    return session.runOnOpenPort([&] {
        if (const int code = session.writeAndDrain(writes.first()); code != PortError::None)
            return code;
        session.pause(kHeaderToDataPauseMs);
        // The first and last entries are the ones sent, so the list must begin with the header and
        // end with the dots.
        return session.writeAndDrain(writes.last());
    });
}

// The limits of a text block and their refusals, in the order they are tested.
struct BlockLimits
{
    // The limits are inclusive: a width of 816 passes and 817 is refused.
    int width;
    int height;
    // Tested apart from the sides, because a block can meet both and still be too large: 816 x 520
    // is 424320 pixels, far above either pixel limit.
    qint64 pixels;
    // The messages must not be empty, since an empty refusal marks an accepted block.
    QString tooWide;
    QString tooHigh;
    QString tooLarge;
};

// The tables are built on first use and live as long as the program, so callers may keep the
// reference.
const BlockLimits &limitsOf(TextBlockUse use)
{
    static const BlockLimits panel{
        816,
        520,
        96256,
        QStringLiteral("单行字符转换成图片后宽度太大，不能大于816像素"),
        QStringLiteral("字符转换成图片后图片的高度不能大于520线"),
        QStringLiteral("字符转换成图片后图片太大了，图片的最大像素不能大于96256像素")};
    // The sides equal the panel's but the area is larger: at the full width of 816 this allows 163
    // lines, where the panel allows 117.
    static const BlockLimits sendMode6{
        816,
        520,
        133120,
        QStringLiteral("单行字符长度过长，每行转换成图片的后的宽度不能大于816像素"),
        QStringLiteral("图片的高度不能大于520线"),
        QStringLiteral("字符转换成图片后，尺寸太大了，图片的最大像素不能大于133120像素，"
                       "请减小行距或减少字符数")};
    return use == TextBlockUse::StaticPanel ? panel : sendMode6;
}

// Shows the refusal, if there is one, and returns true to tell the caller to stop before anything
// is sent.
bool refused(const StaticBlock &block, base::Dialogs &dialogs)
{
    if (block.refusal.isEmpty())
        return false;
    dialogs.showMessage(block.refusal, base::emptyTitle(), base::MessageIcon::None);
    return true;
}

} // namespace

// The dots are appended as an entry of their own after the command, which is where writePicture
// looks for them. They must have been packed for the same width and height as the header states.
QList<QByteArray> pictureDownloadWrites(const AddressTarget &target, int width, int height,
                                        const QByteArray &dots, const StaticTextParams &params,
                                        int location, bool startUp)
{
    // The width travels in one byte as groups of eight dots, so 816 becomes 102 and any remainder
    // is dropped. The height takes two bytes, high byte first: 520 becomes 2, 8. Brightness sits
    // above the low five bits that hold the background, so brightness 1 with background 16 gives
    // 48; a background above 31 would spill into the brightness.
    const QByteArray parameters = bytesOf({quint8(width / 8)}) + bigEndian16(quint16(height)) +
                                  bytesOf({quint8(params.horizontalOffset)}) +
                                  bigEndian16(quint16(params.verticalPosition)) +
                                  bytesOf({quint8(params.brightness * 32 + params.background),
                                           quint8(location), quint8(startUp ? 1 : 0)});
    QList<QByteArray> writes = buildCommand(Command::StorePicture, target, parameters);
    writes.append(dots);
    return writes;
}

// Carries the same offset, position and brightness fields as a download, without the size, and
// ends in the save flag instead of the start-up flag. The brightness and background packing must
// stay the same in both.
QList<QByteArray> displayParamsWrites(const AddressTarget &target, const StaticTextParams &params,
                                      int location, bool save)
{
    return buildCommand(Command::PictureParameters, target,
                        bytesOf({quint8(params.horizontalOffset)}) +
                            bigEndian16(quint16(params.verticalPosition)) +
                            bytesOf({quint8(params.brightness * 32 + params.background),
                                     quint8(location), quint8(save ? 1 : 0)}));
}

// Fills either the dots or the refusal, never both. The caller must look at the refusal before
// using the dots.
StaticBlock textPictureBlock(const QStringList &lines, const convert::BlockStyle &style,
                             TextBlockUse use)
{
    const BlockLimits &limits = limitsOf(use);
    StaticBlock block;
    block.lines = int(lines.size());
    // A block too high by its line count, and too narrow to be refused for its width, is
    // refused before it is drawn.
    if (convert::blockHeight(lines.size(), style) > limits.height &&
        convert::blockWidthBound(lines, style) <= limits.width) {
        // Width and height stay 0 here because nothing was drawn. Text whose width bound is over
        // the limit is drawn even when too high, since its real width decides whether the too-wide
        // message, which comes first, applies.
        block.refusal = limits.tooHigh;
        return block;
    }
    const convert::Canvas canvas = convert::renderTextBlock(lines, style);
    block.width = canvas.width();
    block.height = canvas.height();
    // The order picks the message: 900 x 600 is reported as too wide only. On the panel 816 x 118
    // passes both sides but its 96288 pixels exceed 96256, while 816 x 117, at 95472, is packed.
    if (block.width > limits.width)
        block.refusal = limits.tooWide;
    else if (block.height > limits.height)
        block.refusal = limits.tooHigh;
    else if (qint64(block.width) * block.height > limits.pixels)
        block.refusal = limits.tooLarge;
    else
        block.dots = convert::packRows(canvas, block.width, block.height);
    return block;
}

// Tests no limits and leaves the refusal empty, so its callers send the block without calling
// refused().
StaticBlock pictureBlock(const convert::Canvas &canvas)
{
    StaticBlock block;
    block.width = canvas.width();
    block.height = canvas.height();
    block.dots = convert::packRows(canvas, block.width, block.height);
    return block;
}

namespace {

// The download itself, shared by text and picture: header, 2 ms, dots; the page's record.
std::optional<store::SlotList> downloadCanvas(SerialSession &session, const store::AppPaths &paths,
                                              const AddressTarget &target, const StaticBlock &block,
                                              const PictureDownload &download, const QString &kind,
                                              const QString &content, bool *sent)
{
    const int w = block.width;
    const int h = block.height;
    // Locations 0 and 1 are not pages: their start-up flag is forced off and they get no record.
    const bool page = download.location >= 2;
    if (!writePicture(session, pictureDownloadWrites(target, w, h, block.dots, download.params,
                                                     download.location, page && download.startUp)))
        return std::nullopt;
    // Set before recording, so a page that was sent counts as sent even if its record cannot be
    // written.
    if (sent)
        *sent = true;
    // An empty result therefore does not mean failure; only the sent flag tells a port failure
    // from a finished logo or temporary download.
    if (!page)
        return std::nullopt;
    // The content is joined on after the numbers are filled in, so a %1 typed in the text is kept
    // as it is. A 128 x 64 block gives the kind followed by "(128x64): " and the content.
    const QString record = kind + QStringLiteral("(%1x%2): ").arg(w).arg(h) + content;
    // Pages are recorded under their own number: location 2 is slot 1 and location 13 is slot 12.
    return store::recordSlot(paths, store::kStaticPictures, download.location - 1, record);
}

} // namespace

// The block is built and checked before the address is resolved, so oversized text is reported
// first. The early returns leave the caller's sent flag untouched, so the caller must initialise
// it.
std::optional<store::SlotList> downloadTextPicture(const OperationContext &context,
                                                   const AddressingChoice &addressing,
                                                   const QString &text, const QStringList &lines,
                                                   const convert::BlockStyle &style,
                                                   const PictureDownload &download, bool *sent)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const store::AppPaths &paths = context.paths;
    const StaticBlock block = textPictureBlock(lines, style, TextBlockUse::StaticPanel);
    if (refused(block, dialogs))
        return std::nullopt;
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target)
        return std::nullopt;
    bool done = false;
    // The record is kept to one line by turning each CR LF into a bar, so "A" and "B" on two lines
    // become "A | B". The picture itself is drawn from the separate list of lines.
    const std::optional<store::SlotList> list =
        downloadCanvas(session, paths, *target, block, download, QStringLiteral("转图片"),
                       QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")), &done);
    if (sent)
        *sent = done;
    if (done)
        dialogs.showTimedNotice(QStringLiteral("下载完毕！"), base::emptyTitle(), 2);
    return list;
}

std::optional<store::SlotList> downloadPictureFile(const OperationContext &context,
                                                   const AddressingChoice &addressing,
                                                   const PictureDownload &download, bool *sent)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const store::AppPaths &paths = context.paths;
    // A queue without addresses is refused before the file is chosen.
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target)
        return std::nullopt;
    const std::optional<convert::ImportedPicture> picture =
        convert::importPicture(convert::PictureLimits::staticPanel(), dialogs, paths);
    if (!picture)
        return std::nullopt;
    bool done = false;
    // The record of a picture file holds its path as the content.
    const std::optional<store::SlotList> list =
        downloadCanvas(session, paths, *target, pictureBlock(picture->canvas), download,
                       QStringLiteral("纯图片"), picture->path, &done);
    if (sent)
        *sent = done;
    if (done)
        dialogs.showMessage(QStringLiteral("下载完毕！"), base::emptyTitle(),
                            base::MessageIcon::None);
    return list;
}

bool changeDisplayParams(const OperationContext &context, const AddressingChoice &addressing,
                         const PictureDownload &download)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    // The logo is refused before any address is resolved; the temporary display and the pages go
    // on.
    if (download.location == SaveLocation::Logo) {
        dialogs.showMessage(QStringLiteral("台标、角标不能单独修改显示参数。"),
                            QStringLiteral("系统敬告"), base::MessageIcon::None);
        return false;
    }
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target)
        return false;
    // The save flag counts for pages only, so changes to the temporary display go out with it off.
    const bool page = download.location >= 2;
    return session.sendWrites(
        displayParamsWrites(*target, download.params, download.location, page && download.save));
}

// The caller has already resolved the address. The text meets send mode 6's larger pixel limit,
// not the panel's.
bool sendTemporaryText(const OperationContext &context, const AddressTarget &target,
                       const QStringList &lines, const convert::BlockStyle &style,
                       const StaticTextParams &params)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const StaticBlock block = textPictureBlock(lines, style, TextBlockUse::SendMode6);
    if (refused(block, dialogs))
        return false;
    if (!writePicture(session, pictureDownloadWrites(target, block.width, block.height, block.dots,
                                                     params, SaveLocation::Temporary, false)))
        return false;
    dialogs.showTimedNotice(QStringLiteral("静止-自定义字体，发送完毕！"), base::emptyTitle(), 2);
    return true;
}

bool sendTemporaryPicture(const OperationContext &context, const AddressTarget &target,
                          const StaticTextParams &params)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const store::AppPaths &paths = context.paths;
    const std::optional<convert::ImportedPicture> picture =
        convert::importPicture(convert::PictureLimits::temporaryPicture(), dialogs, paths);
    if (!picture)
        return false;
    const StaticBlock block = pictureBlock(picture->canvas);
    if (!writePicture(session, pictureDownloadWrites(target, block.width, block.height, block.dots,
                                                     params, SaveLocation::Temporary, false)))
        return false;
    // Reached only after a successful write; a failed one returns without waiting.
    session.pause(kAfterTemporaryPictureMs);
    return true;
}

} // namespace caption::publish
