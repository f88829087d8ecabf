/*
 * Keeps the item list of a shortcut, encodes it as bytes with a readable record line, and stores
 * it on the device. ShortcutItems::add checks an entry and appends it as one line; saveShortcut
 * encodes the list, checks its length, resolves the target, sends and then records. The two halves
 * share the CR LF line ending, so an item must not contain one within its text.
 */
#include "publish/shortcuts.h"

#include "base/dialogs.h"
#include "convert/gb_codes.h"
#include "link/frames.h"
#include "link/serial_session.h"
#include "store/app_paths.h"

namespace caption::publish {

using namespace link;

namespace {

const QString kBreak = QStringLiteral("\r\n");
const QString kErrorTitle = QStringLiteral("错误");

// Keeps only the low byte, so a whole count may be passed: hex2(300) gives 2C.
QString hex2(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

ShortcutPayload buildShortcutPayload(const QString &itemList, int size)
{
    ShortcutPayload result;
    result.record = size == 0 ? QStringLiteral("大号>> ") : QStringLiteral("小号>> ");
    QString hex;
    const QStringList lines = itemList.split(kBreak);
    // Every item ends in a break, so split leaves an empty last piece, which the loop bound skips.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QString kind = line.left(4).toLower();
        const QString content = line.mid(4);
        if (kind == QLatin1String("chr:")) {
            result.record += QLatin1Char('[') + content + QStringLiteral("] ");
            const QString code = convert::encodeGbCodes(content);
            // The code is hex text, two digits to a byte, so n counts bytes, not characters. For
            // 300 bytes the segment starts FE 00 01 2C.
            const int n = int(code.size() / 2);
            hex += QStringLiteral("FE00") + hex2(n >> 8) + hex2(n) + code;
        } else if (kind == QLatin1String("pic:")) {
            result.record += QStringLiteral("[图文：") + content + QStringLiteral("] ");
            // The list already counts pictures from zero, so Pic:4 becomes FE 01 00 04.
            hex += QStringLiteral("FE0100") + hex2(content.toInt());
        }
    }
    result.payload = QByteArray::fromHex(hex.toLatin1());
    return result;
}

QList<QByteArray> storeShortcutWrites(const AddressTarget &target, int number, int size,
                                      bool powerOn, const QByteArray &payload)
{
    // Slots count from 1 here and from 0 in the command: slot 3, size 1, 300 payload bytes and
    // power-on give 02 01 01 2C 01. The size must fit sixteen bits, which saveShortcut checks
    // first.
    QList<QByteArray> writes =
        buildCommand(Command::StoreShortcut, target,
                     bytesOf({quint8(number - 1), quint8(size)}) +
                         bigEndian16(quint16(payload.size())) + bytesOf({quint8(powerOn ? 1 : 0)}));
    writes.append(payload);
    return writes;
}

int segmentCharacters(const QString &text)
{
    return int(text.toUcs4().size());
}

ShortcutItems::Added ShortcutItems::add(Entry mode, const QString &entry)
{
    QString item;
    if (mode == Entry::PictureNumber) {
        bool isNumber = false;
        const int number = entry.trimmed().toInt(&isNumber);
        if (!isNumber || number < 1 || number > 30)
            return {{}, QStringLiteral("添加的图文短信编号必须为1-30的十进制数"), QString()};
        // The entry counts from 1, the list from 0: "7" is kept as Pic:6.
        item = QStringLiteral("Pic:") + QString::number(number - 1);
    } else {
        QString text = entry;
        // Replaced before the checks, so a break counts as one character, and an entry of just one
        // break passes as a space.
        text.replace(kBreak, QStringLiteral(" "));
        if (text.isEmpty())
            return {{}, QStringLiteral("没有要添加的字符，请输入"), text};
        if (segmentCharacters(text) > kMaxSegmentCharacters)
            return {{}, QStringLiteral("每段字符数不能大于510个，请安排分段插入"), text};
        item = QStringLiteral("Chr:") + text;
    }
    item += kBreak;
    m_history.append(item);
    m_list += item;
    return {item, {}, QString()};
}

void ShortcutItems::undo()
{
    if (m_history.isEmpty())
        return;
    m_history.removeLast();
    // Each history entry carries its own break, so no separator is needed.
    m_list = m_history.join(QString());
}

std::optional<store::SlotList> saveShortcut(const OperationContext &context,
                                            const AddressingChoice &addressing,
                                            const QString &itemList, int size, int number,
                                            bool powerOn)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const store::AppPaths &paths = context.paths;
    if (itemList.isEmpty()) {
        dialogs.showMessage(QStringLiteral("还没有添加滚动信息"), kErrorTitle,
                            base::MessageIcon::Error);
        return std::nullopt;
    }
    const ShortcutPayload built = buildShortcutPayload(itemList, size);
    // A longer payload would wrap the two-byte length field.
    if (built.payload.size() > kMaxShortcutPayload) {
        dialogs.showMessage(QStringLiteral("组合信息太长，最多65535个字节"), kErrorTitle,
                            base::MessageIcon::Error);
        return std::nullopt;
    }
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target)
        return std::nullopt;
    if (!session.sendWrites(storeShortcutWrites(*target, number, size, powerOn, built.payload)))
        return std::nullopt;
    // Reached only after the send succeeded, so a failed send leaves the record alone. A failed
    // save travels back in the list for the caller to report.
    const store::SlotList list = store::recordSlot(paths, store::kShortcuts, number, built.record);
    dialogs.showTimedNotice(QStringLiteral("OK！"), base::emptyTitle(), 2);
    return list;
}

} // namespace caption::publish
