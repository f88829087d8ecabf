/*
 * Checks the command line, leaves the question and the write to admin::writeDeviceAddress, and
 * turns the outcome into an exit status. Both usage checks throw before that call, so a wrong
 * command line neither asks nor sends anything.
 */
#include "cli/write_address_command.h"

#include "admin/device_identity.h"
#include "cli/captionctl.h"
#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/panel_options.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"

namespace caption::cli {

QString writeAddressHelp()
{
    return QStringLiteral(
        R"(    ⒈ 修改设备地址：把地址码 NEW（十进制 0-254）写入唯一连接的设备。发往所有设备
    （255），所以不接受 --to。先询问“确认只有单台设备连接吗？”，只有 --yes 时回答
    “是”；否则不写入，退出状态 1。0x11。
    Writes address NEW (0-254, decimal) into the one connected device, as the address
    writer does. The frame goes to every device (255), so --to is refused. Asks first
    whether only one device is connected; only --yes answers Yes, else nothing is written
    and the exit status is 1. 0x11.

    退出状态 / exit status: 0 已写入 / written;  1 被拒绝或未确认 / refused or not
    confirmed;  2 串口错误 / port error;  64 用法错误 / usage.
)");
}

int runWriteAddress(const CommandContext &c)
{
    const QStringList args = c.invocation.arguments;
    // Exactly one argument, which also makes args.first() valid further down.
    if (args.size() != 1)
        throw UsageError{QStringLiteral("write-address takes NEW")};
    // Every device on the line takes the frame: an address choice would only mislead.
    if (c.addressing.mode != link::AddressingMode::Broadcast)
        throw UsageError{QStringLiteral(
            "write-address goes to every device (255) and takes no --to; connect only the "
            "device to renumber")};
    // NEW is handed over as typed; its range is not checked in this function.
    if (admin::writeDeviceAddress(c.operation, args.first()))
        return Exit::Sent;
    // Has to come after the write attempt, because declinedAny() reports a No given during it.
    // Only that case gets the hint about --yes; other failures go straight to the status below.
    if (c.dialogs.declinedAny())
        c.dialogs.showMessage(
            QStringLiteral("captionctl: 地址未写入：须以 --yes 确认只连接了一台设备 / address not "
                           "written: confirm with --yes that only one device is connected"),
            {}, base::MessageIcon::Error);
    return notSentStatus(c);
}

} // namespace caption::cli
