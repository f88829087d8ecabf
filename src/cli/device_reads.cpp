/*
 * Asks devices for their status, identity or presence and prints the answer as plain text or, with
 * --json, as one JSON object. Each runner checks its arguments before the operation starts, and
 * status and scan check the addressing too. The operation then returns an optional: an empty one
 * becomes an exit status with nothing printed here, a filled one is written to c.out and flushed.
 * The help functions return fixed text and touch no device.
 */
#include "cli/device_reads.h"

#include "admin/device_identity.h"
#include "cli/argument_checks.h"
#include "cli/captionctl.h"
#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/status_json.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"
#include "link/serial_session.h"
#include "settings/status_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace caption::cli {

namespace {

// Kept apart from statusHelp() and joined into the middle of its text. The names listed are what
// scripts read, so they have to stay in step with what statusJson() writes.
const QString kJsonFields = QStringLiteral(
    R"(    --json 字段 / fields:
      address, font ("large"|"small"), message, characters, lastOperation (code),
      repetitions (code), verticalPosition, brightness, background, barTop, barBottom,
      displayItems, speed, horizontalOffset, interval, intervalEnabled, powerOnPage,
      powerOnShortcut, powerOnSeconds, logo and page {width, height, horizontalOffset,
      verticalPosition, background, brightness (null: none)}, currentPage (0 none,
      1 temporary, n page n-1), report (the text above).
)");

// Takes its argument by value because replace() edits in place. Only the pair "\r\n" is changed; a
// lone "\r" stays.
QString asLines(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Why an operation ended without a result, from what it left behind.
int failureStatus(const CommandContext &c)
{
    // The port is checked first, so a communication error is reported as such even when a question
    // was also declined. With neither, the device simply did not answer.
    if (c.operation.session.lastCommError() != 0)
        return Exit::PortError;
    return c.dialogs.declinedAny() ? Exit::Refused : Exit::NoAnswer;
}

// toJson() yields UTF-8 bytes, which are decoded before they enter the text stream. The flush
// makes the whole object visible before the runner returns.
void print(const CommandContext &c, const QJsonObject &json)
{
    c.out << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    c.out.flush();
}

} // namespace

int runStatus(const CommandContext &c)
{
    requireNoArguments(c);
    // The report is for the address field, whatever the addressing: one device only.
    QString addressField;
    // Sorts out addressing before anything is sent. Broadcast has a message of its own because it
    // is what a missing --to leads to; the remaining modes share the general one.
    switch (c.addressing.mode) {
    case link::AddressingMode::Broadcast:
        // Without --to the console's wording ("请修改指定地址码") would name a window field.
        throw UsageError{QStringLiteral("status reads one device: give its address with --to "
                                        "ADDR (0-254)")};
    case link::AddressingMode::OneAddress:
        addressField = c.addressing.addressField;
        break;
    default:
        throw UsageError{QStringLiteral("status takes --to ADDR (one device)")};
    }
    // Starts as Refused, so that is the exit status if the read returns nothing and leaves this
    // untouched.
    settings::StatusFailure failure = settings::StatusFailure::Refused;
    const std::optional<settings::StatusReply> reply =
        settings::readStatusReply(c.operation, addressField, &failure);
    if (!reply) {
        // The default branch covers the remaining failures, which the help describes as no answer
        // or an incomplete reply, both with status 3.
        switch (failure) {
        case settings::StatusFailure::Refused:
            return Exit::Refused;
        case settings::StatusFailure::PortError:
            return Exit::PortError;
        default:
            return Exit::NoAnswer;
        }
    }
    const QString &report = reply->report;
    if (c.invocation.isSet(QStringLiteral("json"))) {
        // The address comes from the text field, trimmed before toInt(), so " 3 " is written as 3.
        // The report is line-ended the same way as in the plain output.
        print(c, statusJson(addressField.trimmed().toInt(), reply->status, asLines(report)));
        return Exit::Sent;
    }
    c.out << asLines(report);
    c.out.flush();
    return Exit::Sent;
}

int runIdentify(const CommandContext &c)
{
    requireNoArguments(c);
    const std::optional<admin::DeviceParameters> found =
        admin::readDeviceIdentity(c.operation, c.ports);
    if (!found)
        return failureStatus(c);
    // Printed as upper-case hexadecimal, so 26 becomes "1A". An empty string stands for a version
    // the device did not tell; a version of 0 gives "0" and is therefore still shown.
    const QString version =
        found->version ? QString::number(*found->version, 16).toUpper() : QString();
    if (c.invocation.isSet(QStringLiteral("json"))) {
        // An untold version is null here, where the text form prints "-", so a script need not
        // know the placeholder.
        print(c, QJsonObject{{"rate", int(found->baudRate)},
                             {"address", int(found->address)},
                             {"version", version.isEmpty() ? QJsonValue() : QJsonValue(version)}});
        return Exit::Sent;
    }
    c.out << "rate " << found->baudRate << '\n'
          << "address " << int(found->address) << '\n'
          << "version " << (version.isEmpty() ? QStringLiteral("-") : version) << '\n';
    c.out.flush();
    return Exit::Sent;
}

int runScan(const CommandContext &c)
{
    requireNoArguments(c);
    if (c.addressing.mode != link::AddressingMode::Queue)
        throw UsageError{QStringLiteral("scan takes --to book or --to queue:A,B,…")};
    // Two outcomes must be kept apart: no value means the scan could not be carried out, while an
    // empty list means it ran and no device answered.
    const std::optional<QList<quint8>> found =
        admin::scanConnectedDevices(c.operation, c.addressing.rows);
    // With no result there are two cases left, a port error or a refusal such as an empty address
    // book. Silence from the devices is not one of them; it is handled at the end.
    if (!found)
        return c.operation.session.lastCommError() != 0 ? Exit::PortError : Exit::Refused;
    if (c.invocation.isSet(QStringLiteral("json"))) {
        QJsonArray addresses;
        for (const quint8 address : *found)
            addresses.append(int(address));
        // Written even when nothing was found: the output is then an object with an empty "found"
        // array and the exit status is 3. The text form prints no line in that case.
        print(c, QJsonObject{{"found", addresses}});
    } else {
        for (const quint8 address : *found)
            c.out << int(address) << '\n';
        c.out.flush();
    }
    // One answering device is enough for success, so 1 of 5 addresses answering still gives 0.
    return found->isEmpty() ? Exit::NoAnswer : Exit::Sent;
}

QString statusHelp()
{
    return QStringLiteral(
               R"(    ⒎ 指定设备当前字幕信息：向地址 ADDR 的设备发送 0x84，打印其字幕信息报告。
    Reads the status of the device at ADDR (0x84) and prints the console's report, or with
    --json the fields below as one JSON object. One device only: without --to ADDR it is
    a usage error (64).
    --dry-run 打印请求；没有设备应答，退出状态 3。
    --dry-run prints the request; nothing answers it, exit status 3.

)") + kJsonFields +
           QStringLiteral(R"(
    退出状态 / exit status: 0 已读出 / read;  1 被拒绝 / refused;  2 串口错误 / port error;
    3 设备无应答 / no answer (or an incomplete reply);  64 用法错误 / usage.
)");
}

// The raw string starts directly after its opening bracket, because page() already puts a blank
// line before the help.
QString identifyHelp()
{
    return QStringLiteral(
        R"(    ⒋ 读出设备参数：逐个波特率（1200 … 115200）询问，直到唯一连接的设备应答；找到后
    如控制台一样让设备保持该速率并写入 BTL.TXT。先询问“确认只有单台设备连接吗？”，
    只有 --yes 时回答“是”。
    Tries every rate until the one connected device answers, then prints its rate, address
    and version (hexadecimal, "-" for an early version that does not tell). Like the console
    it then keeps that rate (0x17, BTL.TXT). Asks first whether only one device is
    connected; only --yes answers Yes.

    --json 字段 / fields: rate, address, version (null: not told).
    --dry-run 打印各速率下的请求；没有设备应答，退出状态 3。
    --dry-run prints the request at each rate; nothing answers it, exit status 3.

    退出状态 / exit status: 0 已读出 / read;  1 回答了“否” / answered No;  2 串口错误 /
    port error;  3 没有设备应答 / no device answered;  64 用法错误 / usage.
)");
}

QString scanHelp()
{
    return QStringLiteral(
        R"(    扫描连接的设备：向地址簿中勾选的每个地址（--to book）或队列中的每个地址读取地址码
    (0x12)，打印应答的地址，每行一个。
    Asks each checked address of the address book (--to book) or each address of the
    queue for its address (0x12) and prints those that answered, one a line.

    --json 字段 / fields: found (the addresses that answered, in order).
    --dry-run 打印各请求；没有设备应答，退出状态 3。
    --dry-run prints each request; nothing answers, exit status 3.

    退出状态 / exit status: 0 至少一台应答 / at least one answered;  1 被拒绝（地址簿为空）
    / refused (no address chosen);  2 串口错误 / port error;  3 无设备应答 / none
    answered;  64 用法错误 / usage.
)");
}

} // namespace caption::cli
