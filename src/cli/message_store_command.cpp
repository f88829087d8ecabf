/*
 * Stores a text or a picture in a large or small message slot, or with --preview writes its dots
 * to a PNG instead. The arguments are checked first, then either the preview is written or the
 * download runs and its outcome is turned into an exit status. Text gets its style from the same
 * function on both paths, so preview and download are drawn alike. A picture travels through the
 * dialogs object: its path has to be set there before the import or download asks for it.
 */
#include "cli/message_store_command.h"

#include "cli/argument_checks.h"
#include "cli/captionctl.h"
#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/panel_options.h"
#include "cli/preview_file.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"
#include "convert/picture_import.h"
#include "convert/selector_lists.h"
#include "publish/dot_preview.h"
#include "publish/picture_messages.h"
#include "store/app_paths.h"
#include "store/device_model.h"
#include "store/slot_records.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace caption::cli {

namespace {

// "字符垂直调整" and "缩放": the console greys them at "原形" unless the model is VX32.
convert::StripStyle stripStyle(const CommandContext &c, int size)
{
    convert::StripStyle style;
    style.fontName = fontFamily(c, convert::messageFontFamily);
    // Size 0 is large and anything else small, the same coding that runMessageStore puts into the
    // download.
    style.cell = size == 0 ? publish::kLargeCell : publish::kSmallCell;
    style.bold = c.invocation.isSet("bold");
    const int shift =
        listPosition(c, "vertical-shift", convert::verticalShiftItems(), convert::kShiftOrigin);
    const int zoom = listPosition(c, "zoom", convert::zoomItems(), convert::kShiftOrigin);
    // Other models refuse a changed position rather than ignore it. Only a difference from the
    // origin counts, so giving 20 explicitly passes on every model, the same as leaving the option
    // out.
    const bool adjustable = store::readDeviceModel(c.operation.paths) == store::DeviceModel::VX32;
    if (!adjustable && (shift != convert::kShiftOrigin || zoom != convert::kShiftOrigin))
        throw UsageError{QStringLiteral("--vertical-shift and --zoom are for the device model "
                                        "VX32 (xinghao.txt \"0\"); other models keep 20 (原形)")};
    // The style takes shift values, not list positions, so both are converted after the comparison
    // with the origin.
    style.verticalShift = convert::shiftValue(shift);
    style.zoom = convert::shiftValue(zoom);
    return style;
}

// --preview FILE.png: the cells the download would send, from the same block; nothing is sent.
int writeMessagePreview(const CommandContext &c, int size, bool picture, const QString &text)
{
    // The picture is fitted to the limits of the chosen size, and the block is built with the step
    // of those same limits. The text argument is not used in this case.
    if (picture) {
        const convert::PictureLimits limits = size == 0 ? convert::PictureLimits::largeMessage()
                                                        : convert::PictureLimits::smallMessage();
        const std::optional<convert::ImportedPicture> imported =
            convert::importPicture(limits, c.dialogs, c.operation.paths);
        // No imported picture means there is nothing to draw, so the command ends as refused and
        // writes no preview.
        if (!imported)
            return Exit::Refused;
        return writePreviewFile(
            c, publish::previewOf(publish::pictureMessageBlock(imported->canvas, limits.step)));
    }
    return writePreviewFile(
        c, publish::previewOf(publish::textMessageBlock(text, stripStyle(c, size))));
}

} // namespace

// The slot range and the choice of size described here are enforced in runMessageStore, so the two
// have to change together.
QString messageStoreHelp()
{
    return QStringLiteral(
        R"(    编辑滚动图文短信：把文字（“下载字符”）或图片文件（“下载图片”）下载到大号或小号
    图文短信第 SLOT 条（1-30），记入 DXD（大号）或 DXX（小号），之后可用 call-message
    调用。0x81。
    Draws TEXT in a font ("下载字符") or fits a picture file ("下载图片") into large or
    small picture message SLOT (1-30), recorded in DXD (large) or DXX (small); call it
    with call-message. 0x81.

    --large | --small  字符大小：大号（48 点，最多 41 字）或小号（32 点，最多 94 字）
                       size: large (48-dot cells, at most 41) or small (32, at most 94)
    --picture FILE     图片文件（bmp gif jpg ico png），高度适配为一个字 / a picture file,
                       fitted to one cell high
    --font FAMILY      字体（默认如控制台：第 51 个字体，或第一个中文字体）/ font family
                       (default as the panel: the 51st family, else the first Chinese one)
    --bold             粗体 / bold
    --vertical-shift N 字符垂直调整，列表位置 0-40（默认 20 = 原形；仅 VX32）
                       vertical adjust list position (default 20, as drawn; VX32 only)
    --zoom N           缩放，列表位置 0-40（默认 20 = 原形；仅 VX32）/ zoom list
                       position (default 20; VX32 only, as xinghao.txt says)
    --no-show          不勾选“下载完毕立即显示”/ do not show it once stored
    --preview FILE.png 不发送，只把将要下载的点阵写成 PNG，并打印尺寸、格数、字节数和传输
                       时间 / sends nothing: writes the dots the download would send as a
                       PNG and prints the size, cells, bytes and transfer time

    TEXT 为 "-" 时从标准输入读取；以 "-" 开头的文字前加 "--"。
    TEXT "-" reads standard input; a TEXT beginning with "-" needs "--" before it.
    --dry-run 打印两次写入，不写记录 / prints both writes and records nothing.

    退出状态 / exit status: 0 已下载 / stored;  1 被拒绝 / refused;  2 串口错误 /
    port error;  4 已下载但记录未写入 / stored, but the record could not be written;
    64 用法错误 / usage.
)");
}

int runMessageStore(const CommandContext &c)
{
    // Equal answers mean that both sizes were given or neither was; exactly one is required.
    if (c.invocation.isSet("large") == c.invocation.isSet("small"))
        throw UsageError{QStringLiteral("message-store takes --large or --small")};
    const QStringList args = c.invocation.arguments;
    const bool picture = c.invocation.isSet("picture");
    // A picture's content comes from its option, leaving SLOT as the only argument; a text needs
    // SLOT and TEXT.
    if (args.size() != (picture ? 1 : 2))
        throw UsageError{QStringLiteral("message-store takes SLOT and TEXT or --picture FILE")};
    // Filled by position: the size (0 large, 1 small), the slot from 1 to 30, and whether to show
    // the message once stored.
    const publish::MessageDownload download{
        c.invocation.isSet("small") ? 1 : 0,
        numberArgument(args.first(), 1, 30, QStringLiteral("SLOT")),
        !c.invocation.isSet("no-show")};
    // Returns before the record paths are set up, so a preview touches no slot record. SLOT is
    // still required and checked, although the drawing does not depend on it.
    if (c.invocation.isSet("preview")) {
        // A relative name is resolved against the current folder here, before the dialogs object
        // receives it.
        if (picture)
            c.dialogs.setChosenFile(QFileInfo(c.invocation.value("picture")).absoluteFilePath());
        return writeMessagePreview(c, download.size, picture,
                                   picture ? QString() : typedText(c, args.at(1)));
    }
    // The record file has to match the size being sent, since large and small messages keep
    // separate slot lists.
    const store::SlotRecordFile &file =
        download.size == 0 ? store::kLargeMessages : store::kSmallMessages;
    // QTemporaryDir deletes its folder when it is destroyed. It is declared before the paths made
    // from it and lives to the end of the function, so the folder still exists when storedStatus
    // uses those paths.
    const QTemporaryDir scratch;
    const store::AppPaths paths = recordPaths(c, scratch.path());
    if (picture) {
        c.dialogs.setChosenFile(QFileInfo(c.invocation.value("picture")).absoluteFilePath());
        const std::optional<store::SlotList> recorded =
            publish::downloadPictureMessage(recordingContext(c, paths), c.addressing, download);
        // An empty result means that the download did not go through, and notSentStatus then
        // supplies the exit status. Otherwise storedStatus gets the same paths the download
        // recorded to.
        return recorded ? storedStatus(c, paths, recorded, file) : notSentStatus(c);
    }
    // The text is fetched only after the size, argument count and slot have passed, so a wrong
    // call fails without waiting on standard input.
    const QString text = typedText(c, args.at(1));
    const publish::TextMessageResult result = publish::downloadTextMessage(
        recordingContext(c, paths), c.addressing, text, stripStyle(c, download.size), download);
    // Text ends the same way as a picture, except that the slot list is a member of the result.
    return result.recorded ? storedStatus(c, paths, result.recorded, file) : notSentStatus(c);
}

} // namespace caption::cli
