/*
 * Carries the scroll settings between three forms: the list indexes and texts of ScrollParams, the
 * hex digits of GDCS.txt, and the bytes sent to a device. gdcsText and parseGdcs must agree on the
 * order of the digits, and both follow the order of the ScrollList values. applyScrollParams runs
 * the whole path: check the texts, resolve the address, open the port, save if asked, send. A
 * refusal in the first two steps leaves the file and the port untouched.
 */
#include "settings/scroll_params.h"

#include "base/dialogs.h"
#include "base/number_fields.h"
#include "convert/panel_lists.h"
#include "link/frames.h"
#include "link/operation_context.h"
#include "link/port_errors.h"
#include "link/serial_session.h"
#include "store/app_paths.h"
#include "store/text_files.h"

#include <QRegularExpression>

namespace caption::settings {

using namespace link;

namespace {

const QString kGdcsFile = QStringLiteral("GDCS.txt");
const QString kErrorTitle = QStringLiteral("错误");
constexpr int kYellowBrightnessByte = 3;
constexpr int kYellowBackground = 13;

QStringList numbers(int last)
{
    QStringList items;
    for (int n = 0; n <= last; ++n)
        items << QString::number(n);
    return items;
}

// The numbers the fields' checks accept; an empty interval is 0.
int positionValue(const ScrollParams &params)
{
    return base::checkVerticalPosition(params.verticalPosition,
                                       base::PositionField::ScrollParameters)
        .value.value_or(0);
}

int intervalValue(const ScrollParams &params)
{
    return base::checkCycleInterval(params.cycleInterval).value.value_or(0);
}

std::optional<QString> messageOf(const base::FieldCheck &check)
{
    if (!check.refused())
        return std::nullopt;
    return check.message;
}

} // namespace

// The place of an entry in its list is the value that is stored and sent, so entries must not be
// reordered. For the repetitions, indexes 0-19 mean 1-20 times, 20-23 mean 30, 40, 50 and 100, and
// 24 means endless.
QStringList scrollListItems(ScrollList list)
{
    switch (list) {
    case Repetitions: {
        QStringList items;
        for (int n = 1; n <= 20; ++n)
            items << QStringLiteral("%1次").arg(n);
        return items + QStringList{QStringLiteral("30次"), QStringLiteral("40次"),
                                   QStringLiteral("50次"), QStringLiteral("100次"),
                                   QStringLiteral("不停滚动")};
    }
    case Brightness:
        // Yellow must land on index kYellowCharacters, so brightnessItems has to supply exactly
        // four entries before it.
        return convert::brightnessItems() + QStringList{QStringLiteral("黄色字符")};
    case Background:
        return convert::backgroundItems();
    case BarTop:
    case BarBottom:
        return numbers(45);
    case Speed: {
        QStringList items{QStringLiteral("最快")};
        for (int n = 1; n <= 14; ++n)
            items << (n == 8 ? QStringLiteral("8(默认)") : QString::number(n));
        return items << QStringLiteral("最慢");
    }
    case HorizontalOffset:
        return numbers(63);
    case VideoInput:
    case ListCount:
        break;
    }
    return {QStringLiteral("外部视频输入")};
}

QStringList scrollFieldLabels()
{
    return {QStringLiteral("滚动次数"),       QStringLiteral("滚动垂直位置"),
            QStringLiteral("字符亮度"),       QStringLiteral("背景条效果"),
            QStringLiteral("背景条上部高度"), QStringLiteral("背景条下部高度"),
            QStringLiteral("滚动速度"),       QStringLiteral("水平偏移"),
            QStringLiteral("视频选择"),       QStringLiteral("循环间歇时间(秒)")};
}

// The defaults with position 400 (0x0190) give 18019002000816080100: repetitions 24 as 18, then
// the position, then the other seven lists from brightness on. The interval and the save choice
// are not part of the text.
QString gdcsText(const ScrollParams &params)
{
    const int position = positionValue(params);
    QString text = QStringLiteral("%1").arg(params.lists[Repetitions], 2, 16, QLatin1Char('0'));
    text += QStringLiteral("%1%2")
                .arg(position >> 8, 2, 16, QLatin1Char('0'))
                .arg(position & 0xFF, 2, 16, QLatin1Char('0'));
    for (int list = Brightness; list < ListCount; ++list)
        text += QStringLiteral("%1").arg(params.lists[list], 2, 16, QLatin1Char('0'));
    return text.toUpper();
}

std::optional<ScrollParams> parseGdcs(const QString &text, const ScrollParams &current)
{
    static const QRegularExpression twentyHex(QStringLiteral("^[0-9A-Fa-f]{20}$"));
    if (!twentyHex.match(text).hasMatch())
        return std::nullopt;
    const auto pair = [&](int at) { return text.mid(at, 2).toInt(nullptr, 16); };
    ScrollParams params = current;
    params.lists[Repetitions] = pair(0);
    params.verticalPosition = QString::number(pair(2) * 256 + pair(4));
    // Brightness is list 1 and starts at digit 6, after the repetitions and the four position
    // digits; VideoInput, list 7, ends the text at digits 18 and 19.
    for (int list = Brightness; list < ListCount; ++list)
        params.lists[list] = pair(6 + 2 * (list - 1));
    for (int list = Repetitions; list < ListCount; ++list) {
        // Well-formed digits can still name no entry: 19 (25) for the repetitions is refused,
        // since that list ends at index 24.
        if (params.lists[list] >= scrollListItems(ScrollList(list)).size())
            return std::nullopt;
    }
    return params;
}

QString scrollParamsFile(const store::AppPaths &paths)
{
    return paths.saveFile(kGdcsFile);
}

ScrollParams loadScrollParams(const store::AppPaths &paths, const ScrollParams &current)
{
    // Only the lists fall back to the built-in values; the texts and the save choice stay those of
    // `current`.
    ScrollParams defaults = current;
    defaults.lists = ScrollParams{}.lists;
    const std::optional<QStringList> lines = store::readLines(scrollParamsFile(paths));
    if (!lines)
        return defaults;
    // Joining the lines lets digits broken over several lines still be read. A text that parseGdcs
    // refuses, an empty one included, gives the defaults.
    return parseGdcs(lines->join(QString()), current).value_or(defaults);
}

QList<QByteArray> scrollParamsWrites(const AddressTarget &target, const ScrollParams &params)
{
    QList<QByteArray> writes = buildCommand(Command::ScrollParameters, target, {});
    // Yellow is no brightness level of its own: it replaces both the brightness and the chosen
    // background.
    const bool yellow = params.lists[Brightness] == kYellowCharacters;
    const quint16 position = quint16(positionValue(params));
    const quint16 interval = quint16(intervalValue(params));
    // Repetitions are sent as index + 2, so once is 2 and endless is 26. The offset is sent times
    // 4; its largest entry, 63, gives 252 and still fits the byte.
    writes.append(bytesOf({quint8(params.lists[Repetitions] + 2)}) + bigEndian16(position) +
                  bytesOf({quint8(yellow ? kYellowBrightnessByte : params.lists[Brightness]),
                           quint8(yellow ? kYellowBackground : params.lists[Background]),
                           quint8(params.lists[BarTop]), quint8(params.lists[BarBottom]),
                           quint8(params.lists[Speed]), quint8(params.lists[HorizontalOffset] * 4),
                           0, quint8(params.save ? 1 : 0)}) +
                  bigEndian16(interval));
    return writes;
}

std::optional<QString> checkVerticalPosition(const QString &text)
{
    return messageOf(base::checkVerticalPosition(text, base::PositionField::ScrollParameters));
}

std::optional<QString> checkCycleInterval(const QString &text)
{
    return messageOf(base::checkCycleInterval(text));
}

// *saved is set only once the port is open, so a caller must give it a starting value and must not
// read a refusal from it.
bool applyScrollParams(const OperationContext &context, const AddressingChoice &addressing,
                       const ScrollParams &params, bool *saved)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const store::AppPaths &paths = context.paths;
    // Nothing is written or sent for a value the field checks refuse.
    const base::FieldCheck position = base::requireValue(
        base::checkVerticalPosition(params.verticalPosition, base::PositionField::ScrollParameters),
        base::FieldMessages::ScrollPositionRequired);
    const base::FieldCheck interval = base::checkCycleInterval(params.cycleInterval);
    // The position comes first, so when both texts are refused one message is shown, for the
    // position.
    for (const base::FieldCheck &check : {position, interval}) {
        if (check.refused()) {
            dialogs.showMessage(check.message, kErrorTitle, base::MessageIcon::Error);
            return false;
        }
    }
    paths.ensureSaveFolder();
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target)
        return false;
    return session.runOnOpenPort([&] {
        // Saved once the port is open, whether or not the frames then go out.
        const bool written =
            !params.save || store::writeText(scrollParamsFile(paths), gdcsText(params));
        if (saved)
            *saved = written;
        const QList<QByteArray> writes = scrollParamsWrites(*target, params);
        // The parameters follow the envelope with no drain between them.
        const int code = session.writeFrame(writes.first());
        // A failed envelope ends the sending with its own code; the parameters mean nothing
        // without it.
        return code == PortError::None ? session.writeAndDrain(writes.last()) : code;
    });
}

} // namespace caption::settings
