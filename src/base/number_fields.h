#pragma once

#include <QString>

#include <optional>

// The number fields of every panel and of captionctl, checked one way: a typed text in, the
// number the builders send or the exact message out.
namespace caption::base {

// A typed number: trimmed, full-width digits, signs and point (as a Chinese input method types
// them) read as ASCII, then toDouble; finite. Nothing for an empty text or anything that is not
// such a number. The checks hold this value against their limits, so 255.4 is above 255.
std::optional<double> typedValue(const QString &text);
// A number as it is sent: rounded to a whole number, halves to even; never a negative zero.
double wholeNumber(double value);
// The typed value as it is sent.
std::optional<double> typedNumber(const QString &text);

// The outcome of a field check. An empty text has neither a value nor a message: it passes
// while the operator types, and the sending step decides (see `requireValue`).
struct FieldCheck
{
    std::optional<int> value; // what the builders send
    QString message;          // the refusal to show (error icon, title "错误"); empty if none

    bool refused() const { return !message.isEmpty(); }
};

// At the moment of sending an empty field is refused with `emptyMessage`.
FieldCheck requireValue(const FieldCheck &check, const QString &emptyMessage);

// Which panel a vertical position field stands on: the static panel words its limit apart.
enum class PositionField { StaticPanel, SendPanel, ScrollParameters };
// Which dot-size field: the static panel's or send mode 6's, each with its own limit.
enum class DotSizeField { StaticPanel, SendPanel };

constexpr int kMaxVerticalPosition = 590;
constexpr int kMaxSeconds = 60000;
constexpr int kMaxCycleInterval = 60000;

// 0-590; reset "70".
FieldCheck checkVerticalPosition(const QString &text, PositionField field);
// At least 1, its square within the field's limit; reset "32".
FieldCheck checkDotSize(const QString &text, DotSizeField field);
// 0-60000 seconds; reset "0".
FieldCheck checkCycleInterval(const QString &text);
// Auto-close seconds, at most 60000; a negative number is accepted and means none (-1).
// Reset "0".
FieldCheck checkSeconds(const QString &text);
// The main address field: 0-255; reset "0".
FieldCheck checkAddressField(const QString &text);
// The address writer: 0-254, and an empty text is refused too.
FieldCheck checkWriterAddress(const QString &text);
// The address book's entry while typing: a number below 256 (the add step checks the rest);
// reset "0".
FieldCheck checkAddressBookEntry(const QString &text);

namespace FieldMessages {
const QString NotNumber = QStringLiteral("输入应为数字");
const QString PositionTooLarge =
    QStringLiteral("Pal制式时，垂直位置的取值范围最大值为590，Ntsc制式时，取值范围最大值为490");
const QString StaticPositionTooLarge =
    QStringLiteral("Pal制式取值范围最大值为590，Ntsc制式取值范围最大值为490");
const QString PositionRequired = QStringLiteral("垂直位置必须为0-590的十进制数");
const QString ScrollPositionRequired = QStringLiteral("滚动垂直位置的参数不能为空");
const QString StaticDotSizeTooLarge =
    QStringLiteral("字符原形最大点阵不能超过310*310，最大像素不能超过96256");
const QString SendDotSizeTooLarge =
    QStringLiteral("字符原形最大点阵不能超过360*360，最大像素不能超过133120");
const QString DotSizeRequired = QStringLiteral("字符点阵必须为1以上的十进制数");
const QString IntervalInvalid = QStringLiteral("循环间隔时间必须为0-60000的十进制数");
const QString IntervalTooLarge = QStringLiteral("循环间隔时间不能大于60000秒(16.6小时)");
const QString SecondsInvalid = QStringLiteral("定时时间必须为十进制数");
const QString SecondsTooLarge = QStringLiteral("定时时间不能大于60000秒(16.6小时)");
const QString AddressInvalid = QStringLiteral("地址码必须为0-255的十进制数");
const QString AddressTooLarge = QStringLiteral("地址码不能大于255");
const QString DeviceAddressInvalid = QStringLiteral("地址码必须为0-254的十进制数");
const QString DeviceAddressTooLarge = QStringLiteral("地址码不能大于254");
const QString ErrorTitle = QStringLiteral("错误");
} // namespace FieldMessages

// What each field shows again after a refusal.
namespace FieldResets {
const QString VerticalPosition = QStringLiteral("70");
const QString DotSize = QStringLiteral("32");
const QString CycleInterval = QStringLiteral("0");
const QString Seconds = QStringLiteral("0");
const QString Address = QStringLiteral("0");
} // namespace FieldResets

} // namespace caption::base
