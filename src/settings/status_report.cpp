#include "settings/status_report.h"
#include "store/gbk.h"

#include "base/dialogs.h"
#include "link/addressing.h"
#include "link/frames.h"
#include "link/operation_context.h"
#include "link/port_errors.h"
#include "link/serial_session.h"

#include <QStringList>

namespace caption::settings {

using namespace link;

namespace {

const QString kBreak = QStringLiteral("\r\n");
constexpr int kBlockSize = 39;
constexpr int kHeadLimitMs = 250;
constexpr int kBodyLimitMs = 150;

class Block
{
public:
    explicit Block(const QByteArray &bytes) : m_bytes(bytes) {}
    int at(int offset) const { return quint8(m_bytes.at(offset)); }
    int word(int offset) const { return at(offset) << 8 | at(offset + 1); }

private:
    QByteArray m_bytes;
};

QString lastOperation(int code)
{
    const QString prefix = QStringLiteral("最后一次的滚动操作是：");
    const int high = code >> 8;
    const int low = code & 0xFF;
    if (code <= 15)
        return prefix + QStringLiteral("发送滚动组合快捷，序号为 ") + QString::number(code + 1);
    switch (code) {
    case 0x8000:
        return prefix + QStringLiteral("刷新发送滚动信息，使用设备内置大号字库");
    case 0x8100:
        return prefix + QStringLiteral("刷新发送滚动信息，使用设备内置小号字库");
    case 0x8200:
        return prefix + QStringLiteral("追加发送滚动信息，使用设备内置大号字库");
    case 0x8300:
        return prefix + QStringLiteral("追加发送滚动信息，使用设备内置小号字库");
    default:
        break;
    }
    const QString slot = QString::number(low + 1);
    switch (high) {
    case 0x84:
        return prefix + QStringLiteral("刷新发送滚动信息，调用大号图文短信，序号为：") + slot;
    case 0x85:
        return prefix + QStringLiteral("刷新发送滚动信息，调用小号图文短信，序号为：") + slot;
    case 0x86:
        return prefix + QStringLiteral("追加发送滚动信息，追加大号图文短信，序号为：") + slot;
    case 0x87:
        return prefix + QStringLiteral("追加发送滚动信息，追加小号图文短信，序号为：") + slot;
    default:
        return {};
    }
}

QString brightness(const QString &label, int value)
{
    static const QStringList names{QStringLiteral("最亮"), QStringLiteral("较亮"),
                                   QStringLiteral("较暗"), QStringLiteral("最暗")};
    return label + names.at(value);
}

} // namespace

QByteArray statusRequestFrame(quint8 address)
{
    return buildCommand(Command::ReadStatus, AddressTarget::single(address), bytesOf({0xFE}))
        .constFirst();
}

QString backgroundName(int number)
{
    static const QStringList names{QStringLiteral(" ⒈蓝透明背景A"), QStringLiteral(" ⒉蓝透明背景B"),
                                   QStringLiteral(" ⒊蓝透明背景C"), QStringLiteral(" ⒋蓝透明背景D"),
                                   QStringLiteral(" ⒌绿透明背景A"), QStringLiteral(" ⒍绿透明背景B"),
                                   QStringLiteral(" ⒎绿透明背景C"), QStringLiteral(" ⒏绿透明背景D"),
                                   QStringLiteral(" ⒐灰透明背景A"), QStringLiteral(" ⒑灰透明背景B"),
                                   QStringLiteral(" ⒒灰透明背景C"), QStringLiteral(" ⒓灰透明背景D"),
                                   QStringLiteral(" ⒔蓝背景覆盖"),  QStringLiteral(" ⒕绿背景覆盖"),
                                   QStringLiteral(" ⒖灰背景覆盖A"), QStringLiteral(" ⒗灰背景覆盖B"),
                                   QStringLiteral(" ⒘无背景全透明")};
    return names.value(number);
}

namespace {

bool isGb2312Byte(char byte)
{
    return quint8(byte) >= 0xA1 && quint8(byte) <= 0xFE;
}

} // namespace

QString scrollingMessageText(const QByteArray &codes)
{
    const QString unreadable = QStringLiteral("？");
    QString text;
    for (qsizetype i = 0; i < codes.size(); i += 2) {
        const QByteArray pair = codes.mid(i, 2);
        const QString character =
            pair.size() == 2 && isGb2312Byte(pair.at(0)) && isGb2312Byte(pair.at(1))
                ? store::fromGbk(pair)
                : QString();
        const bool decoded =
            character.size() == 1 && character.at(0) != QChar::ReplacementCharacter;
        text += decoded ? character : unreadable;
    }
    return text;
}

std::optional<QString> statusReportText(const QString &addressText, const QByteArray &head,
                                        const QByteArray &body)
{
    if (head.size() < 3)
        return std::nullopt;
    const int length = quint8(head.at(0)) << 8 | quint8(head.at(1));
    if (body.size() < length + kBlockSize)
        return std::nullopt;
    const int size = quint8(head.at(2));
    const Block b(body.mid(length, kBlockSize));
    QString r = QStringLiteral("          以下是地址码为 ") + addressText +
                QStringLiteral(" 的字幕信息") + kBreak + kBreak;

    const int last = b.word(36);
    if (last == 0xFFFF)
        r += kBreak + kBreak;
    else if (const QString text = lastOperation(last); !text.isEmpty())
        r += text + kBreak + kBreak;

    r += QStringLiteral("滚动字体尺寸：") +
         (size == 0   ? QStringLiteral("大号")
          : size == 1 ? QStringLiteral("小号")
                      : QString::number(size)) +
         kBreak;
    r += QStringLiteral("滚动信息：") + scrollingMessageText(body.left(length)) + kBreak;
    r += QStringLiteral("滚动字符总数：") +
         (length % 2 == 0 ? QString::number(length / 2) : QString::number(length / 2.0, 'f', 1)) +
         kBreak;

    const int repetitions = b.at(0);
    const bool endless = repetitions >= 26;
    r += kBreak + QStringLiteral("滚动次数：");
    if (repetitions <= 21)
        r += QString::number(repetitions - 1);
    else if (!endless)
        r += QString::number(QList<int>{30, 40, 50, 100}.at(repetitions - 22));
    else
        r += QStringLiteral("不停滚动");
    r += kBreak;

    const int interval = b.word(13);
    const bool enabled = b.at(38) != 0;
    r += QStringLiteral("滚动间歇时间：");
    if (interval == 0)
        r += QStringLiteral("0秒，间歇功能无效");
    else if (endless)
        r += QString::number(interval) +
             QStringLiteral("秒，但由于滚动次数设置了不停滚动，所以间歇功能无效");
    else if (enabled)
        r += QString::number(interval) + QStringLiteral("秒");
    else
        r += QString::number(interval) + QStringLiteral("秒，但现已被取消了间歇功能");
    r += kBreak;

    r += QStringLiteral("滚动垂直位置：") + QString::number(b.word(1)) + kBreak;
    if (b.at(3) <= 3)
        r += brightness(QStringLiteral("字符亮度："), b.at(3)) + kBreak;
    r += QStringLiteral("滚动背景条效果：") + backgroundName(b.at(4)) + kBreak;
    r += QStringLiteral("滚动背景条上端高度：") + QString::number(b.at(5)) + kBreak;
    r += QStringLiteral("滚动背景条下端高度：") + QString::number(b.at(6)) + kBreak;
    static const QStringList items{QStringLiteral("全部关闭"),
                                   QStringLiteral("仅显示滚动"),
                                   QStringLiteral("仅显示静止图文"),
                                   QStringLiteral("显示滚动，显示静止图文，台标关闭"),
                                   QStringLiteral("仅显示台标"),
                                   QStringLiteral("关闭显示静止图文,显示滚动，显示台标"),
                                   QStringLiteral("关闭滚动显示，显示静止图文，显示台标"),
                                   QStringLiteral("全部显示")};
    if (b.at(7) <= 7)
        r += QStringLiteral("字幕显示项：") + items.at(b.at(7)) + kBreak;
    r += QStringLiteral("滚动速度：") + QString::number(b.at(8)) + kBreak;
    r += QStringLiteral("滚动条水平偏移：") + QString::number(b.at(9) / 5) + kBreak + kBreak;
    r += QStringLiteral("开机显示静止图文序号：") + QString::number(b.at(17) + 1) + kBreak;

    const int page = b.at(35);
    const bool staticShown = (b.at(7) & 2) != 0;
    if (page == 0)
        r += QStringLiteral("当前显示静止图文序号：无可显示信息");
    else if (page == 1)
        r += staticShown
                 ? QStringLiteral("当前显示静止图文为：临时静止图文信息")
                 : QStringLiteral("当前应该显示的静止图文为：临时静止图文信息，  但现已关闭显示");
    else
        r += staticShown ? QStringLiteral("当前显示静止图文序号：") + QString::number(page - 1)
                         : QStringLiteral("当前应该显示的静止图文序号：") +
                               QString::number(page - 1) + QStringLiteral("  但现已关闭显示");
    r += kBreak;
    const int powerOnSeconds = b.word(19);
    r += QStringLiteral("开机显示静止图文时间：") +
         (powerOnSeconds == 0 ? QStringLiteral("保持显示")
                              : QString::number(powerOnSeconds) + QStringLiteral("秒")) +
         kBreak;
    r += QStringLiteral("开机滚动组合快捷序号：") + QString::number(b.at(18) + 1) + kBreak + kBreak;

    if (b.word(22) > 480)
        r += QStringLiteral("台标图文尺寸：无效") + kBreak;
    else
        r += QStringLiteral("台标图文尺寸：") + QString::number(b.at(21) * 8) +
             QStringLiteral(" x ") + QString::number(b.word(22)) + kBreak;
    r += QStringLiteral("台标水平偏移：") + QString::number(b.at(24)) + kBreak;
    r += QStringLiteral("台标图文垂直位置：") + QString::number(b.word(25)) + kBreak;
    r += QStringLiteral("台标图文背景效果：") + backgroundName(b.at(27) & 0x1F) + kBreak;
    if ((b.at(27) & 0x80) == 0)
        r += brightness(QStringLiteral("台标亮度："), (b.at(27) & 0x60) >> 5) + kBreak + kBreak;
    r += QStringLiteral("静止图文尺寸：") + QString::number(b.at(28) * 8) + QStringLiteral(" x ") +
         QString::number(b.word(29)) + kBreak;
    r += QStringLiteral("静止图文水平偏移：") + QString::number(b.at(31)) + kBreak;
    r += QStringLiteral("静止图文垂直位置：") + QString::number(b.word(32)) + kBreak;
    r += QStringLiteral("静止图文背景效果：") + backgroundName(b.at(34) & 0x1F) + kBreak;
    if ((b.at(34) & 0x80) == 0)
        r += brightness(QStringLiteral("静止图文亮度："), (b.at(34) & 0x60) >> 5) + kBreak;
    return r;
}

std::optional<StatusReply> readStatusReply(const OperationContext &context,
                                           const QString &addressField, StatusFailure *failure)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const auto fail = [failure](StatusFailure why) {
        if (failure)
            *failure = why;
        return std::nullopt;
    };
    const AddressFieldCheck check = checkAddressField(addressField);
    if (check.value == kEveryDevice) {
        dialogs.showMessage(
            QStringLiteral("这个操作不能为广播地址，只能指定特定设备，请修改指定地址码！"),
            base::emptyTitle(), base::MessageIcon::Error);
        return fail(StatusFailure::Refused);
    }
    if (!check.value) {
        dialogs.showMessage(AddressMessages::FieldInvalid, AddressMessages::ErrorTitle,
                            base::MessageIcon::Error);
        return fail(StatusFailure::Refused);
    }
    int code = session.ensureOpen();
    if (code == PortError::None)
        code = session.writeAndDrain(statusRequestFrame(*check.value));
    if (code != PortError::None) {
        session.closeQuietly();
        session.showCommError(code);
        return fail(StatusFailure::PortError);
    }
    const link::ReplyRead head = session.readReply(3, kHeadLimitMs);
    if (!head.answered()) {
        session.closeQuietly();
        dialogs.showMessage(
            QStringLiteral("指定的设备不存在或没连接，请检查指定地址码是否有误或通信是否正常！"),
            base::emptyTitle(), base::MessageIcon::Error);
        return fail(StatusFailure::NoAnswer);
    }
    const QByteArray &headBytes = head.bytes;
    const int length = quint8(headBytes.at(0)) << 8 | quint8(headBytes.at(1));
    const link::ReplyRead body = session.readReply(length + kBlockSize, kBodyLimitMs);
    session.closeQuietly();
    const QByteArray &bodyBytes = body.bytes;
    // A reply the report cannot be drawn from is incomplete, whoever reads it.
    const std::optional<QString> report =
        body.answered() ? statusReportText(addressField, headBytes, bodyBytes) : std::nullopt;
    if (!report) {
        dialogs.showMessage(QStringLiteral("设备回复的字幕信息不完整，请检查通信是否正常！"),
                            base::emptyTitle(), base::MessageIcon::Error);
        return fail(StatusFailure::Incomplete);
    }
    return StatusReply{headBytes, bodyBytes, *report};
}

std::optional<QString> readStatusReport(const OperationContext &context,
                                        const QString &addressField)
{
    const std::optional<StatusReply> reply = readStatusReply(context, addressField);
    if (!reply)
        return std::nullopt;
    return reply->report;
}

} // namespace caption::settings
