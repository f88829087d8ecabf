/*
 * Downloads a text or a picture file to a page, the logo or the temporary page, and changes
 * display parameters without a new download. Both commands turn LOCATION into a save location and
 * gather the display fields into one PictureDownload. A store then goes one of three ways: a
 * preview that only writes an image, the send dispatch for the temporary page, or the panel's own
 * download for a page or the logo. A null text stands for a picture. Faulty usage is thrown as
 * UsageError, while a refused field value is shown and ends as Exit::Refused.
 */
#include "cli/page_store_command.h"

#include "base/number_fields.h"
#include "cli/captionctl.h"
#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/panel_options.h"
#include "cli/preview_file.h"
#include "cli/static_settings_sent.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"
#include "convert/panel_lists.h"
#include "convert/picture_import.h"
#include "convert/selector_lists.h"
#include "convert/text_layout.h"
#include "link/serial_session.h"
#include "publish/dot_preview.h"
#include "publish/send_dispatch.h"
#include "publish/static_picture.h"
#include "store/app_paths.h"
#include "store/slot_records.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QSaveFile>
#include <QTemporaryDir>

namespace caption::cli {

namespace {

// LOCATION: 1-12, logo or temporary; the save location byte.
int location(const QString &text)
{
    // The words are matched exactly, so "Logo" falls through to the number test and is refused
    // there.
    if (text == QLatin1String("logo"))
        return publish::SaveLocation::Logo;
    if (text == QLatin1String("temporary"))
        return publish::SaveLocation::Temporary;
    bool isNumber = false;
    const int page = text.toInt(&isNumber);
    if (!isNumber || page < 1 || page > 12)
        throw UsageError{
            QStringLiteral("LOCATION must be a page 1-12, logo or temporary, not \"%1\"")
                .arg(text)};
    // Page 1 gives 2 and page 12 gives 13, so a page number can't stand in for a save location.
    return page + 1;
}

// The field values the panel reads before a download; nothing when a check refused (shown).
std::optional<publish::PictureDownload> download(const CommandContext &c, int where,
                                                 base::PositionField field)
{
    // An option given as empty text counts as set and goes to the check; 150 applies only when the
    // option is absent.
    const QString positionText =
        c.invocation.isSet("position") ? c.invocation.value("position") : QStringLiteral("150");
    const base::FieldCheck position = base::requireValue(
        base::checkVerticalPosition(positionText, field), base::FieldMessages::PositionRequired);
    if (position.refused()) {
        c.dialogs.showMessage(position.message, base::FieldMessages::ErrorTitle,
                              base::MessageIcon::Error);
        return std::nullopt;
    }
    publish::PictureDownload d;
    // The entries follow the member order of params, and the list positions are all int, so
    // swapped lines would still compile. They are evaluated from top to bottom: with both
    // --spacing and --brightness out of range, the UsageError names --spacing.
    d.params = {
        listPosition(c, "spacing", convert::lineSpacingItems(), convert::kDefaultLineSpacing),
        listPosition(c, "offset", convert::horizontalOffsetItems(),
                     convert::kDefaultHorizontalOffset),
        *position.value,
        listPosition(c, "background", convert::backgroundItems(), convert::kDefaultBackground),
        listPosition(c, "brightness", convert::brightnessItems(), convert::kDefaultBrightness)};
    d.location = where;
    d.startUp = c.invocation.isSet(QStringLiteral("power-on"));
    return d;
}

// The dot size through the static panel's check, or send mode 6's for the temporary page.
std::optional<convert::BlockStyle> blockStyle(const CommandContext &c, int lineSpacing,
                                              base::DotSizeField field)
{
    const QString sizeText =
        c.invocation.isSet("size") ? c.invocation.value("size") : QStringLiteral("32");
    // The field picks the rule for the size: the temporary page passes SendPanel, the other
    // locations StaticPanel.
    const base::FieldCheck size = base::requireValue(base::checkDotSize(sizeText, field),
                                                     base::FieldMessages::DotSizeRequired);
    if (size.refused()) {
        c.dialogs.showMessage(size.message, base::FieldMessages::ErrorTitle,
                              base::MessageIcon::Error);
        return std::nullopt;
    }
    convert::BlockStyle style;
    style.fontName = fontFamily(c, convert::firstChineseFamily);
    style.em = *size.value;
    style.bold = c.invocation.isSet("bold");
    style.lineSpacing = lineSpacing;
    style.extraHeight = listPosition(c, "extra-height", convert::extraHeightItems(), 0);
    // The option is a place in the list, not a shift. The default place, 20 by the help text, has
    // to pass through shiftValue to become a shift of 0.
    style.verticalShift = convert::shiftValue(
        listPosition(c, "vertical-shift", convert::verticalShiftItems(), convert::kShiftOrigin));
    return style;
}

// "文字横排" or "文字纵排": the typed lines, or their columns as the box then shows them.
QString laidOut(const CommandContext &c, const QString &text)
{
    const QString layout = c.invocation.value("layout");
    if (layout.isEmpty() || layout == QLatin1String("horizontal"))
        return text;
    if (layout != QLatin1String("vertical"))
        throw UsageError{
            QStringLiteral("--layout must be horizontal or vertical, not \"%1\"").arg(layout)};
    // Splitting at CR LF relies on typedText having put one at each line end: "AB\r\nCD" gives the
    // lines AB and CD, while a lone LF would stay inside a line.
    return convert::toVerticalLayout(text.split(QStringLiteral("\r\n")));
}

// The temporary page goes as the send panel's modes 6 and 7 send it.
int temporary(const CommandContext &c, const store::AppPaths &paths,
              const publish::PictureDownload &d, const QString &text)
{
    publish::SendFields f;
    // Stays -1 for a picture, which has no font to look up.
    int fontPosition = -1;
    f.staticParams = d.params;
    f.positionText = QString::number(d.params.verticalPosition);
    // Null, not empty, marks a picture: testing isEmpty here would take an empty TEXT for one.
    if (text.isNull()) {
        f.mode = publish::SendMode::TemporaryPicture;
    } else {
        const std::optional<convert::BlockStyle> style =
            blockStyle(c, d.params.lineSpacing, base::DotSizeField::SendPanel);
        if (!style)
            return Exit::Refused;
        f.mode = publish::SendMode::CustomFont;
        f.composeText = laidOut(c, text);
        // Found by comparison, not from the option: a vertical layout that leaves the text as it
        // was also counts as horizontal.
        f.horizontal = f.composeText == text;
        f.dotSizeText = QString::number(style->em);
        f.renderLines = f.composeText.split(QStringLiteral("\r\n"));
        f.blockStyle = *style;
        // staticSettingsSent takes a position, not a name, so the family is looked up in the same
        // ordered list fontFamily chose it from.
        fontPosition =
            int(convert::orderFontFamilies(QFontDatabase::families()).indexOf(style->fontName));
    }
    // A dry run records into its scratch folder, so the operation runs as a real one.
    const publish::SendResult result =
        publish::dispatchSend(recordingContext(c, paths), c.addressing, f);
    if (!result.sent)
        return notSentStatus(c);
    // The panel keeps modes 6 and 7's fields for the next run, as the console does.
    if (result.saveStaticSettings)
        (void)publish::saveStaticSettings(paths, f.mode,
                                          staticSettingsSent(paths, f, fontPosition));
    // The data has been sent by now, so this ends as NotRecorded and not as Refused, which would
    // suggest that nothing was downloaded. The flush puts buffered output ahead of the message.
    if (result.recordFailed) {
        c.out.flush();
        c.dialogs.showMessage(
            notRecordedMessage(store::recordPath(paths, publish::textRecordOf(f.mode))), {},
            base::MessageIcon::Error);
        return Exit::NotRecorded;
    }
    return Exit::Sent;
}

// --preview FILE.png: the dots the download would send, drawn back from the same block, as a
// picture; the port is never opened.
int writePreview(const CommandContext &c, int where, const QString &text,
                 const publish::PictureDownload &d)
{
    const bool temporary = where == publish::SaveLocation::Temporary;
    publish::StaticBlock block;
    if (text.isNull()) {
        const std::optional<convert::ImportedPicture> picture =
            convert::importPicture(temporary ? convert::PictureLimits::temporaryPicture()
                                             : convert::PictureLimits::staticPanel(),
                                   c.dialogs, c.operation.paths);
        if (!picture)
            return Exit::Refused;
        block = publish::pictureBlock(picture->canvas);
    } else {
        const std::optional<convert::BlockStyle> style =
            blockStyle(c, d.params.lineSpacing,
                       temporary ? base::DotSizeField::SendPanel : base::DotSizeField::StaticPanel);
        if (!style)
            return Exit::Refused;
        // The text arrives already laid out, unlike in temporary(), so calling laidOut here would
        // rearrange a vertical text twice.
        block = publish::textPictureBlock(text.split(QStringLiteral("\r\n")), *style,
                                          temporary ? publish::TextBlockUse::SendMode6
                                                    : publish::TextBlockUse::StaticPanel);
    }
    return writePreviewFile(c, publish::previewOf(block));
}

} // namespace

QString pageStoreHelp()
{
    // The defaults in this text are typed by hand; 150 and 32 are literals in download and
    // blockStyle, so a change there has to be repeated here.
    return QStringLiteral(
        R"(    编辑静止图文台标：把文字（“字符下载”）或图片文件（“下载图片”）下载到 LOCATION：
    图文 1-12、logo（台标/角标）或 temporary（临时显示，按发送模式 6 / 7 发送）。
    页面 1-12 记入 JzPic，之后可用 call-page 调用。0x88。
    Downloads TEXT drawn in a font ("字符下载") or a picture file ("下载图片") to LOCATION:
    page 1-12, logo, or temporary (sent as send modes 6 and 7 send it). A page is recorded
    in JzPic and can then be shown with call-page. 0x88.

    --picture FILE     图片文件（bmp gif jpg ico png），最大 816 x 520 / a picture file
    --offset N         水平偏移，列表位置 0-72（默认 3）/ horizontal offset
    --position N       垂直位置，最大 590（默认 150）/ vertical position
    --background N     背景 0-16（默认 16 = ⒘无背景全透明）/ background list position
    --brightness N     亮度 0-3（默认 1 = 字符较亮）/ brightness list position
    --power-on         并设为开机（仅页面）/ also the power-on display (pages only)
    --font FAMILY      字体（默认系统第一个中文字体）/ font family (default: the first
                       Chinese family, as the panel)
    --size DOTS        字符点阵（默认 32）/ dot size (default 32)
    --bold             粗体 / bold
    --spacing N        行距 0-16（默认 5）/ line spacing
    --extra-height N   增高（默认 0）/ extra height list position
    --vertical-shift N 字符垂直调整列表位置（默认 20 = 0）/ vertical shift list position
    --layout HOW       horizontal（文字横排，默认）或 vertical（文字纵排：每行成一列，
                       第一行在右）/ horizontal (default) or vertical: each line a column,
                       the first on the right

    temporary 按发送模式 6 / 7 的字段检查（点阵上限 360*360，垂直位置的提示）。
    temporary is checked as send modes 6 and 7 check it (dot size up to 360*360).
    --preview FILE.png 不发送，只把将要下载的点阵写成 PNG（黑点白底），并打印尺寸、字节数
                       和传送时间 / sends nothing: writes the dots the download would
                       send as a PNG and prints the size, bytes and transfer time

    TEXT 为 "-" 时从标准输入读取；以 "-" 开头的文字前加 "--"。
    TEXT "-" reads standard input; a TEXT beginning with "-" needs "--" before it.

    退出状态 / exit status: 0 已下载 / downloaded;  1 被拒绝 / refused;  2 串口错误 /
    port error;  4 已下载但记录未写入 / downloaded, but the record could not be written;
    64 用法错误 / usage.
)");
}

// The argument count comes first, then LOCATION, TEXT and the fields, so a wrong LOCATION is
// reported before standard input is read.
int runPageStore(const CommandContext &c)
{
    const QStringList args = c.invocation.arguments;
    const bool picture = c.invocation.isSet("picture");
    // With --picture only LOCATION may follow: "page-store 3 --picture a.png" has one argument,
    // "page-store 3 Hello" has two.
    if (args.size() != (picture ? 1 : 2))
        throw UsageError{QStringLiteral("page-store takes LOCATION and TEXT or --picture FILE")};
    const int where = location(args.first());
    const bool isTemporary = where == publish::SaveLocation::Temporary;
    const QString text = picture ? QString() : typedText(c, args.at(1));
    // The download calls take no path, so the file reaches them through the dialogs; a relative
    // name is resolved against the current folder first.
    if (picture)
        c.dialogs.setChosenFile(QFileInfo(c.invocation.value("picture")).absoluteFilePath());
    const std::optional<publish::PictureDownload> d = download(
        c, where, isTemporary ? base::PositionField::SendPanel : base::PositionField::StaticPanel);
    if (!d)
        return Exit::Refused;
    // A preview leaves before the scratch folder and the recording context exist. For a picture a
    // fresh null string is passed, because the result of a vertical layout need not be null and
    // would then be drawn as text.
    if (c.invocation.isSet("preview"))
        return writePreview(c, where, picture ? QString() : laidOut(c, text), *d);
    // Has to live until the function returns: the folder is deleted with this object, and in a dry
    // run the records are written into it. A real run leaves it unused.
    const QTemporaryDir scratch;
    const store::AppPaths paths = recordPaths(c, scratch.path());
    if (isTemporary)
        return temporary(c, paths, *d, text);

    // Kept apart from recorded, because an empty recorded doesn't tell whether the frames went
    // out; storedStatus counts it as sent.
    bool sent = false;
    std::optional<store::SlotList> recorded;
    if (picture) {
        recorded =
            publish::downloadPictureFile(recordingContext(c, paths), c.addressing, *d, &sent);
    } else {
        const std::optional<convert::BlockStyle> style =
            blockStyle(c, d->params.lineSpacing, base::DotSizeField::StaticPanel);
        if (!style)
            return Exit::Refused;
        const QString shown = laidOut(c, text);
        recorded =
            publish::downloadTextPicture(recordingContext(c, paths), c.addressing, shown,
                                         shown.split(QStringLiteral("\r\n")), *style, *d, &sent);
    }
    return sent ? storedStatus(c, paths, recorded, store::kStaticPictures) : notSentStatus(c);
}

QString pageParamsHelp()
{
    return QStringLiteral(
        R"(    修改参数：改变已存图文 1-12 或临时显示（temporary）的显示参数，不重新下载。0x8B。
    台标（logo）不能单独修改，显示控制台的提示。
    Changes the display parameters of stored page 1-12 or of the temporary page without
    downloading it again ("修改参数", 0x8B). The logo cannot be changed on its own: the
    console's message is shown.

    --offset N         水平偏移 0-72（默认 3）/ horizontal offset list position
    --position N       垂直位置，最大 590（默认 150）/ vertical position
    --background N     背景 0-16（默认 16）/ background list position
    --brightness N     亮度 0-3（默认 1）/ brightness list position
    --no-save          不勾选“保存”（页面默认保存）/ "保存" unticked (pages are saved
                       by default, as the panel starts ticked)

    退出状态 / exit status: 0 已发送 / sent;  1 被拒绝 / refused;  2 串口错误 /
    port error;  64 用法错误 / usage.
)");
}

int runPageParams(const CommandContext &c)
{
    const QStringList args = c.invocation.arguments;
    if (args.size() != 1)
        throw UsageError{QStringLiteral("page-params takes LOCATION")};
    const int where = location(args.first());
    // The static panel's position rule applies to the temporary page here too, whereas
    // runPageStore uses the send panel's.
    std::optional<publish::PictureDownload> d =
        download(c, where, base::PositionField::StaticPanel);
    if (!d)
        return Exit::Refused;
    // Without --no-save this is true for every location, logo included; the logo isn't turned away
    // as a usage error but goes on to changeDisplayParams.
    d->save = !c.invocation.isSet("no-save");
    return publish::changeDisplayParams(c.operation, c.addressing, *d) ? Exit::Sent
                                                                       : notSentStatus(c);
}

} // namespace caption::cli
