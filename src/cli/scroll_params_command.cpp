/*
 * Sends a complete set of scroll parameters, built from the stored values with the given options
 * laid over them. List options are checked here against the length of their list, while the
 * vertical position and the interval are handed on as text. The outcome of the send and that of
 * writing the settings file are kept apart, so the exit status can tell a failed send from one
 * that was only not recorded.
 */
#include "cli/scroll_params_command.h"

#include "cli/argument_checks.h"
#include "cli/captionctl.h"
#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/panel_options.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"
#include "link/serial_session.h"
#include "settings/scroll_params.h"
#include "store/app_paths.h"

#include <QTemporaryDir>

namespace caption::cli {

namespace {

using settings::ScrollList;

struct ListOption
{
    const char *name;
    ScrollList list;
};

// Ties each option name to its index in ScrollParams::lists; the loop in runScrollParams() reads
// only the options listed here.
constexpr ListOption kListOptions[] = {
    {"repetitions", settings::Repetitions}, {"brightness", settings::Brightness},
    {"background", settings::Background},   {"bar-top", settings::BarTop},
    {"bar-bottom", settings::BarBottom},    {"speed", settings::Speed},
    {"offset", settings::HorizontalOffset},
};

// A list option: the position of an entry of the panel's list.
int listPosition(const Invocation &invocation, const ListOption &option, int current)
{
    // An empty value is treated like an absent option and keeps the current position, which is not
    // checked against the list.
    const QString text = invocation.value(QLatin1String(option.name));
    if (text.isEmpty())
        return current;
    // Positions start at 0, so a list of five entries accepts 0 to 4; 5, -1 and "x" are all
    // refused.
    const int last = int(settings::scrollListItems(option.list).size()) - 1;
    bool isNumber = false;
    const int position = text.toInt(&isNumber);
    if (!isNumber || position < 0 || position > last)
        throw UsageError{QStringLiteral("--%1 must be a list position 0-%2, not \"%3\"")
                             .arg(QLatin1String(option.name))
                             .arg(last)
                             .arg(text)};
    return position;
}

} // namespace

QString scrollParamsHelp()
{
    return QStringLiteral(
        R"(    滚动参数设置的“设置参数”（0x20）。未给出的列表取面板打开时的值（GDCS.txt，
    没有时为内置默认值）；列表选项为列表位置（从 0 起）。
    The scroll-parameter panel's "设置参数" (0x20). A list not given takes the value the
    panel opens with (GDCS.txt, or the built-in defaults); a list option is the position
    of the entry in the panel's list, from 0.

    --repetitions N    滚动次数 0-24（0 = 1次 … 19 = 20次，20-23 = 30/40/50/100次，
                       24 = 不停滚动；默认 24）/ repetitions (default 24, endless)
    --position N       滚动垂直位置，最大 590（默认 400）/ vertical position (default 400)
    --brightness N     字符亮度 0-4（最亮、较亮、较暗、最暗、黄色字符；默认 2）
    --background N     背景条效果 0-16（默认 0 = ⒈蓝透明背景A）/ background bar
    --bar-top N        背景条上部高度 0-45（默认 8）/ bar top height
    --bar-bottom N     背景条下部高度 0-45（默认 22）/ bar bottom height
    --speed N          滚动速度 0-15（0 最快 … 15 最慢，默认 8）/ speed
    --offset N         水平偏移 0-63（默认 1；发送 N×4）/ horizontal offset, sent as N x 4
    --interval S       循环间歇时间 0-60000 秒（默认 30）/ cycle interval in seconds
    --save             “保存”：写入 GDCS.txt，设备也保存 / "保存": writes GDCS.txt and
                       tells the devices to keep them (else they are not kept)

    --dry-run 打印两帧，不写 GDCS.txt / prints both frames and writes no GDCS.txt.

    退出状态 / exit status: 0 已发送 / sent;  1 被拒绝 / refused;  2 串口错误 /
    port error;  4 已发送但 GDCS.txt 未写入 / sent, but GDCS.txt could not be written;
    64 用法错误 / usage.
)");
}

int runScrollParams(const CommandContext &c)
{
    requireNoArguments(c);
    // Loaded before the options are read, so an option replaces a stored value and the rest are
    // sent as they were.
    settings::ScrollParams params =
        settings::loadScrollParams(c.operation.paths, settings::ScrollParams{});
    for (const ListOption &o : kListOptions)
        params.lists[o.list] = listPosition(c.invocation, o, params.lists[o.list]);
    // Tested with isSet(), so unlike a list option an empty value here replaces the loaded one.
    if (c.invocation.isSet("position"))
        params.verticalPosition = c.invocation.value("position");
    if (c.invocation.isSet("interval"))
        params.cycleInterval = c.invocation.value("interval");
    params.save = c.invocation.isSet("save");
    // A dry run sends the same frames and keeps GDCS.txt out of the program folder.
    const QTemporaryDir scratch;
    const store::AppPaths paths = recordPaths(c, scratch.path());
    // Starts as true, so that only a failure reported by applyScrollParams() leads to NotRecorded.
    bool saved = true;
    if (!settings::applyScrollParams(recordingContext(c, paths), c.addressing, params, &saved))
        return notSentStatus(c);
    if (saved)
        return Exit::Sent;
    c.dialogs.showMessage(notRecordedMessage(settings::scrollParamsFile(paths)), {},
                          base::MessageIcon::Error);
    return Exit::NotRecorded;
}

} // namespace caption::cli
