/*
 * Asks one device for its status over the serial session and words the answer as a Chinese text
 * report. readStatusReply checks the address, opens the port, sends the request, reads the head,
 * and sizes the second read by the length found there; the port is closed again before the reply
 * is decoded. statusReportText then joins the sections in a fixed order, and the helpers bring
 * their own line breaks, so changing one shifts the layout of what follows. readStatusReport runs
 * the same path and keeps only the text.
 */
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
constexpr int kHeadLimitMs = 250;
constexpr int kBodyLimitMs = 150;

// Codes up to 15 are shortcuts counted from 0, so 3 is shown as 4. The codes 0x8000 to 0x8300 must
// match whole, while for 0x84 to 0x87 in the high byte the low byte is a slot: 0x8502 is the small
// font with slot 3. An unknown code gives an empty string, which lastOperationLines relies on.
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
    // There are four names, so the value must be 0-3. The scroll setting is tested before the
    // call; a picture's brightness comes from two bits and cannot exceed 3.
    return label + names.at(value);
}

} // namespace

QByteArray statusRequestFrame(quint8 address)
{
    return buildCommand(Command::ReadStatus, AddressTarget::single(address), bytesOf({0xFE}))
        .constFirst();
}

// Numbers count from 0 but the names from 1: 0 gives ⒈ and 16 gives ⒘. A number past the list
// gives an empty name rather than a failure, so the report still shows the line's label.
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

// Both bytes of a GB2312 character lie in this range. GBK also allows lower second bytes, so
// without this test fromGbk could accept pairs outside GB2312.
bool isGb2312Byte(char byte)
{
    return quint8(byte) >= 0xA1 && quint8(byte) <= 0xFE;
}

} // namespace

// Every pair adds exactly one sign, readable or not, so the text keeps step with the codes. A
// single byte left at the end also becomes one ？: five bytes give three signs.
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

namespace {

// Three outcomes: no operation leaves two line breaks in place of the text, a known code gives its
// text and a blank line, and an unknown code adds nothing at all.
QString lastOperationLines(const DeviceStatus &s)
{
    if (s.lastOperation == DeviceStatus::kNoLastOperation)
        return kBreak + kBreak;
    const QString text = lastOperation(s.lastOperation);
    return text.isEmpty() ? QString() : text + kBreak + kBreak;
}

QString messageLines(const DeviceStatus &s)
{
    const qsizetype length = s.messageCodes.size();
    return QStringLiteral("滚动字体尺寸：") +
           (s.font == 0   ? QStringLiteral("大号")
            : s.font == 1 ? QStringLiteral("小号")
                          : QString::number(s.font)) +
           kBreak + QStringLiteral("滚动信息：") + scrollingMessageText(s.messageCodes) + kBreak +
           QStringLiteral("滚动字符总数：") +
           (length % 2 == 0 ? QString::number(length / 2)
                            : QString::number(double(length) / 2.0, 'f', 1)) +
           kBreak;
}

// Up to 21 the code is one more than the count, so 21 reads 20. Codes 22-25 pick from the four
// larger counts, 24 giving 50. endless() has to be ruled out before that lookup, since code 26
// would index past its end.
QString repetitionsLine(const DeviceStatus &s)
{
    QString r = kBreak + QStringLiteral("滚动次数：");
    if (s.repetitions <= 21)
        r += QString::number(s.repetitions - 1);
    else if (!s.endless())
        r += QString::number(QList<int>{30, 40, 50, 100}.at(s.repetitions - 22));
    else
        r += QStringLiteral("不停滚动");
    return r + kBreak;
}

// The order of the tests decides the wording. Zero seconds comes first; then endless scrolling
// overrides the enabled flag, so 30 seconds with endless repetitions is reported as having no
// effect even when the interval is on.
QString intervalLine(const DeviceStatus &s)
{
    QString r = QStringLiteral("滚动间歇时间：");
    const QString seconds = QString::number(s.interval);
    if (s.interval == 0)
        r += QStringLiteral("0秒，间歇功能无效");
    else if (s.endless())
        r += seconds + QStringLiteral("秒，但由于滚动次数设置了不停滚动，所以间歇功能无效");
    else if (s.intervalEnabled)
        r += seconds + QStringLiteral("秒");
    else
        r += seconds + QStringLiteral("秒，但现已被取消了间歇功能");
    return r + kBreak;
}

QString scrollSettingLines(const DeviceStatus &s)
{
    QString r = QStringLiteral("滚动垂直位置：") + QString::number(s.verticalPosition) + kBreak;
    // A brightness above 3 has no name, so its line is left out.
    if (s.brightness <= 3)
        r += brightness(QStringLiteral("字符亮度："), s.brightness) + kBreak;
    r += QStringLiteral("滚动背景条效果：") + backgroundName(s.background) + kBreak;
    r += QStringLiteral("滚动背景条上端高度：") + QString::number(s.barTop) + kBreak;
    r += QStringLiteral("滚动背景条下端高度：") + QString::number(s.barBottom) + kBreak;
    // Indexed by the bits of displayItems: 5 is scroll (1) plus logo (4), the entry with the
    // static pages off. The order must follow the bit values.
    static const QStringList items{QStringLiteral("全部关闭"),
                                   QStringLiteral("仅显示滚动"),
                                   QStringLiteral("仅显示静止图文"),
                                   QStringLiteral("显示滚动，显示静止图文，台标关闭"),
                                   QStringLiteral("仅显示台标"),
                                   QStringLiteral("关闭显示静止图文,显示滚动，显示台标"),
                                   QStringLiteral("关闭滚动显示，显示静止图文，显示台标"),
                                   QStringLiteral("全部显示")};
    // A value with higher bits set has no entry here, and the line is dropped.
    if (s.displayItems <= 7)
        r += QStringLiteral("字幕显示项：") + items.at(s.displayItems) + kBreak;
    r += QStringLiteral("滚动速度：") + QString::number(s.speed) + kBreak;
    r += QStringLiteral("滚动条水平偏移：") + QString::number(s.horizontalOffset) + kBreak + kBreak;
    return r;
}

// The device's number is one above the page's, as 1 stands for the temporary page: 4 is shown as
// page 3. When static pages are switched off, the wording changes to the page that would be
// showing; 0 reads the same either way.
QString currentPageLine(const DeviceStatus &s)
{
    const bool shown = s.staticPagesShown();
    if (s.currentPage == 0)
        return QStringLiteral("当前显示静止图文序号：无可显示信息");
    if (s.currentPage == 1)
        return shown
                   ? QStringLiteral("当前显示静止图文为：临时静止图文信息")
                   : QStringLiteral("当前应该显示的静止图文为：临时静止图文信息，  但现已关闭显示");
    const QString number = QString::number(s.currentPage - 1);
    return shown ? QStringLiteral("当前显示静止图文序号：") + number
                 : QStringLiteral("当前应该显示的静止图文序号：") + number +
                       QStringLiteral("  但现已关闭显示");
}

// The start-up page and shortcut were already raised to count from 1 by decodeDeviceStatus, so
// they are printed unchanged.
QString powerOnLines(const DeviceStatus &s)
{
    QString r = QStringLiteral("开机显示静止图文序号：") + QString::number(s.powerOnPage) + kBreak;
    r += currentPageLine(s) + kBreak;
    r += QStringLiteral("开机显示静止图文时间：") +
         (s.powerOnSeconds == 0 ? QStringLiteral("保持显示")
                                : QString::number(s.powerOnSeconds) + QStringLiteral("秒")) +
         kBreak;
    r += QStringLiteral("开机滚动组合快捷序号：") + QString::number(s.powerOnShortcut) + kBreak +
         kBreak;
    return r;
}

QString sizeText(const PicturePlacement &p)
{
    return QString::number(p.width) + QStringLiteral(" x ") + QString::number(p.height);
}

QString logoLines(const PicturePlacement &logo)
{
    // A height above 480 marks just the size as invalid; the other logo lines still follow.
    QString r = logo.height > 480 ? QStringLiteral("台标图文尺寸：无效") + kBreak
                                  : QStringLiteral("台标图文尺寸：") + sizeText(logo) + kBreak;
    r += QStringLiteral("台标水平偏移：") + QString::number(logo.horizontalOffset) + kBreak;
    r += QStringLiteral("台标图文垂直位置：") + QString::number(logo.verticalPosition) + kBreak;
    r += QStringLiteral("台标图文背景效果：") + backgroundName(logo.background) + kBreak;
    // The blank line that parts the logo from the page belongs to the brightness line, so both are
    // absent when no brightness is reported.
    if (logo.brightness)
        r += brightness(QStringLiteral("台标亮度："), *logo.brightness) + kBreak + kBreak;
    return r;
}

QString pageLines(const PicturePlacement &page)
{
    QString r = QStringLiteral("静止图文尺寸：") + sizeText(page) + kBreak;
    r += QStringLiteral("静止图文水平偏移：") + QString::number(page.horizontalOffset) + kBreak;
    r += QStringLiteral("静止图文垂直位置：") + QString::number(page.verticalPosition) + kBreak;
    r += QStringLiteral("静止图文背景效果：") + backgroundName(page.background) + kBreak;
    if (page.brightness)
        r += brightness(QStringLiteral("静止图文亮度："), *page.brightness) + kBreak;
    return r;
}

} // namespace

QString statusReportText(const QString &addressText, const DeviceStatus &status)
{
    return QStringLiteral("          以下是地址码为 ") + addressText +
           QStringLiteral(" 的字幕信息") + kBreak + kBreak + lastOperationLines(status) +
           messageLines(status) + repetitionsLine(status) + intervalLine(status) +
           scrollSettingLines(status) + powerOnLines(status) + logoLines(status.logo) +
           pageLines(status.page);
}

std::optional<QString> statusReportText(const QString &addressText, const QByteArray &head,
                                        const QByteArray &body)
{
    const std::optional<DeviceStatus> status = decodeDeviceStatus(head, body);
    if (!status)
        return std::nullopt;
    return statusReportText(addressText, *status);
}

// Every failure shows its message, stores its reason through `fail` when the caller gave a place
// for it, and returns nothing. On success *failure is not touched, so it has a meaning only when
// the result is empty.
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
    // The broadcast address is a valid entry, so it needs its own test and message. An empty
    // check.value does not equal it and falls to the next test.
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
    // The request is written only on an open port; a failure of either step is handled below under
    // one code.
    if (code == PortError::None)
        code = session.writeAndDrain(statusRequestFrame(*check.value));
    if (code != PortError::None) {
        // Closed before the message is shown, so the port is not held while the user reads it.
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
    // High byte first, as decodeDeviceStatus reads it. The casts matter because char may be
    // signed: without them a byte from 0x80 up would turn negative. A head starting 00 0A
    // announces 10 message bytes, so 49 are read next.
    const int length = quint8(headBytes.at(0)) << 8 | quint8(headBytes.at(1));
    const link::ReplyRead body = session.readReply(length + DeviceStatus::kBlockSize, kBodyLimitMs);
    // Nothing more is read from the device, so the port is closed whether or not the body was
    // complete.
    session.closeQuietly();
    const QByteArray &bodyBytes = body.bytes;
    // A reply the report cannot be drawn from is incomplete, whoever reads it.
    const std::optional<DeviceStatus> status =
        body.answered() ? decodeDeviceStatus(headBytes, bodyBytes) : std::nullopt;
    if (!status) {
        dialogs.showMessage(QStringLiteral("设备回复的字幕信息不完整，请检查通信是否正常！"),
                            base::emptyTitle(), base::MessageIcon::Error);
        return fail(StatusFailure::Incomplete);
    }
    // The report names the address as it was typed in the field.
    return StatusReply{*status, statusReportText(addressField, *status)};
}

std::optional<QString> readStatusReport(const OperationContext &context,
                                        const QString &addressField)
{
    // No reason is asked for: readStatusReply has already told the user what went wrong.
    const std::optional<StatusReply> reply = readStatusReply(context, addressField);
    if (!reply)
        return std::nullopt;
    return reply->report;
}

} // namespace caption::settings
