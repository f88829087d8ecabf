/*
 * Implements the commands that switch displays, restart the device, delete power-on displays and
 * change the baud rate. Each runner follows one path: check the arguments, throw UsageError for a
 * bad one, then start the operation and let sentStatus() turn its result into the exit status.
 * Since the checks come first, a usage error is raised before anything is sent. The help functions
 * return fixed text that has to agree with the ranges checked in the runners.
 */
#include "cli/display_commands.h"

#include "admin/display_control.h"
#include "cli/argument_checks.h"
#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/panel_options.h"
#include "cli/saved_rate.h"
#include "cli/usage_error.h"
#include "link/port_choice.h"

namespace caption::cli {

int runDisplay(const CommandContext &c)
{
    // numberArgument() checks one unbroken range, so the gap at 11 needs the separate test below:
    // 10 and 12 pass both, 11 passes the first and fails the second.
    const int function = numberArgument(singleArgument(c, QStringLiteral("FUNCTION")), 8, 17,
                                        QStringLiteral("FUNCTION"));
    if (function == 11)
        throw UsageError{QStringLiteral("FUNCTION 11 is not a display function")};
    return sentStatus(c, admin::sendDisplayFunction(c.operation, c.addressing, function));
}

int runDisplayItems(const CommandContext &c)
{
    const int index =
        numberArgument(singleArgument(c, QStringLiteral("INDEX")), 0, 16, QStringLiteral("INDEX"));
    // Index 8 lies within 0-16 but sends nothing, so it is turned away here as a usage error.
    if (!admin::displayItemChoice(index).sends)
        throw UsageError{QStringLiteral("INDEX 8 is the list's cancel entry")};
    return sentStatus(c,
                      admin::chooseDisplayItems(c.operation, c.ports, c.addressing, index, false));
}

int runCaptions(const CommandContext &c)
{
    const QString state = singleArgument(c, QStringLiteral("on or off"));
    // The comparison is exact and case-sensitive, so "ON" is a usage error. After this test
    // anything that is not "on" must be "off", which lets the call below pass a single bool.
    if (state != QLatin1String("on") && state != QLatin1String("off"))
        throw UsageError{QStringLiteral("captions takes on or off")};
    return sentStatus(
        c, admin::sendCaptionSwitch(c.operation, c.addressing, state == QLatin1String("on")));
}

int runRestart(const CommandContext &c)
{
    requireNoArguments(c);
    return sentStatus(c, admin::restartDevice(c.operation, c.addressing));
}

int runDeletePowerOn(const CommandContext &c)
{
    requireNoArguments(c);
    return sentStatus(c, admin::deletePowerOnDisplays(c.operation, c.addressing));
}

int runBaud(const CommandContext &c)
{
    const QString choice = singleArgument(c, QStringLiteral("INDEX"));
    // Tests whether there is a value, not the value itself: code 0 is a valid choice (1200) and
    // must not count as missing.
    const std::optional<int> chosen = baudCodeOf(choice);
    if (!chosen)
        throw UsageError{
            QStringLiteral("INDEX must be a number 0-7 or a rate 1200-115200, not \"%1\"")
                .arg(choice)};
    // The second argument is false in a dry run.
    return sentStatus(c, c.ports.changeBaud(*chosen, !c.operation.dryRun));
}

QString displayHelp()
{
    // 11 is left out of the list because runDisplay() rejects it.
    return QStringLiteral(R"(    显示功能（不保存）/ display function, save flag 0 (0x13):
     8 取消间歇滚动   9 关滚动及其间歇功能   10 恢复间歇滚动/开滚动及其间歇功能
    12 关闭静止图文  13 打开静止图文  14 关闭台标/角标  15 打开台标/角标
    16 打开滚动      17 不停滚动
)");
}

QString displayItemsHelp()
{
    return QStringLiteral(
        R"(    设置字幕显示项目，INDEX 为列表位置 / the display-items list position (0x13):
     0-7  全部关闭 … 全部打开（保存 / saved）
     9-16 全部关闭 … 全部打开（不保存 / not saved)
)");
}

QString captionsHelp()
{
    return QStringLiteral(
        R"(    恢复字幕（on）或关闭字幕（off）/ restore or close the captions (0x19).
)");
}

QString restartHelp()
{
    return QStringLiteral(R"(    设备重启 / restart the devices (0x15, sub-code 5).
)");
}

QString deletePowerOnHelp()
{
    return QStringLiteral(R"(    删除所有开机显示信息；先询问，只有 --yes 时回答“是”。
    Deletes every power-on display (0x15, sub-code 6). Asks first; only --yes answers Yes.
)");
}

QString baudHelp()
{
    return QStringLiteral(
        R"(    让设备改用列表第 INDEX 个波特率（0=1200 … 7=115200，或直接写速率如 9600），
    以当前速率（--baud 或 BTL.TXT）发送，并写入 BTL.TXT；之后的命令默认使用新速率。
    Tells the devices to change to rate INDEX (0 = 1200 … 7 = 115200) or to RATE (9600),
    sent at the current rate (--baud, else BTL.TXT), and saves the choice in BTL.TXT as
    the console does; later commands then default to the new rate. 0x17.
)");
}

} // namespace caption::cli
