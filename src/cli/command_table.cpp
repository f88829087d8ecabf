/*
 * Turns a hand-written list of rows into one constant table in which a command's name, texts,
 * options, permissions and function pointers sit together. Small makers build the option specs,
 * presets bundle the reach values, and row() flattens both into a CommandSpec. The table is built
 * on the first call of commandTable() and does not change afterwards, so findCommand() and
 * CommandSpec::option() can hand out plain pointers into it. Help functions and runners are stored
 * as pointers and called later, the help by page(). The options that come before a command live in
 * a second list with the same lifetime.
 */
#include "cli/command_table.h"

#include "cli/as_run_command.h"
#include "cli/device_reads.h"
#include "cli/display_commands.h"
#include "cli/message_store_command.h"
#include "cli/page_store_command.h"
#include "cli/schedule_command.h"
#include "cli/scroll_params_command.h"
#include "cli/send_commands.h"
#include "cli/shortcut_store_command.h"
#include "cli/write_address_command.h"

namespace caption::cli {

namespace {

// The empty value name is what makes takesValue() return false, so "small" built here is an on/off
// option and a cue stores it as true rather than as text.
OptionSpec flag(const char *name)
{
    return {QLatin1String(name), {}};
}

// valueName must not be empty, or takesValue() would report a flag. Both strings go through
// QLatin1String, so they must stay within Latin-1; the bilingual summaries use QStringLiteral
// instead.
OptionSpec value(const char *name, const char *valueName)
{
    return {QLatin1String(name), QLatin1String(valueName)};
}

// The third initializer sets namesFile, which marks --picture, --preview, --data-dir and --log as
// paths. Built with value() they would still take a value but lose that mark.
OptionSpec file(const char *name, const char *valueName)
{
    return {QLatin1String(name), QLatin1String(valueName), true};
}

// What each command does to the device, the program folder and who may run it.
struct Reach
{
    // The presets below fill these fields by position, and neighbouring bools can be swapped
    // without a compile error, so a new field or a new order has to be carried through each
    // preset.
    bool talksToDevice;
    bool changesDevice;
    bool changesProgramFolder;
    Scope scope;
    // Defaulted so that a preset with four initializers means no drawing; kStoreDrawn and
    // kSchedule set it.
    bool drawsOrReadsPictures = false;
};

// Asking counts as talking to the device but not as changing it; status and scan use this. A read
// that also leaves something behind, like identify, needs a wider preset.
constexpr Reach kRead{true, false, false, Scope::Read};
constexpr Reach kSend{true, true, false, Scope::Send};
// The scope and the folder flag are independent: scroll and static-text change the program folder
// and still need no more than Send.
constexpr Reach kSendAndRecord{true, true, true, Scope::Send};
constexpr Reach kAdmin{true, true, false, Scope::Admin};
constexpr Reach kAdminAndRecord{true, true, true, Scope::Admin};
// Differs from kAdminAndRecord in the last flag alone. page-store and message-store accept a font
// or a picture; shortcut-store stores content too but has neither option, so it uses the plain
// preset.
constexpr Reach kStoreDrawn{true, true, true, Scope::Admin, true};
// Reads the program folder's logs; prune (--before) removes old rows.
constexpr Reach kLogs{false, false, true, Scope::Read};
// Keeps cues in the program folder and runs them, any command of this table among them.
constexpr Reach kSchedule{true, true, true, Scope::Admin, true};

// options is taken by value and moved into the row. help and run are stored without being called,
// so building the table runs no command code.
CommandSpec row(const char *name, const char *arguments, const QString &summary,
                const QString &synopsis, QList<OptionSpec> options, QString (*help)(),
                const Reach &reach, int (*run)(const CommandContext &))
{
    // Aggregate initialization follows the declaration order of CommandSpec. A field added in the
    // middle of that struct must be added here at the same place, since neighbours of the same
    // type would otherwise take each other's values silently.
    return {QLatin1String(name),
            QLatin1String(arguments),
            summary,
            synopsis,
            std::move(options),
            help,
            reach.talksToDevice,
            reach.changesDevice,
            reach.changesProgramFolder,
            reach.scope,
            reach.drawsOrReadsPictures,
            run};
}

// Makes the power-on display or scroll: a choice the device keeps.
OptionSpec powerOn()
{
    // Raising the option's scope leaves the command's own alone: scroll needs Send, while scroll
    // with --power-on needs Admin. On a row that is Admin already, such as page-store, it adds
    // nothing.
    OptionSpec o = flag("power-on");
    o.scope = Scope::Admin;
    return o;
}

// Removes rows of the as-run log: the program folder's to keep.
OptionSpec pruneBefore()
{
    // The as-run row itself has the Read scope, so the higher requirement of pruning rests on this
    // option alone.
    OptionSpec o = value("before", "DATE");
    o.scope = Scope::Admin;
    return o;
}

// Names must be unique: findCommand() returns the first match, so a second row with the same name
// would never be found.
QList<CommandSpec> makeTable()
{
    // One spec is copied into each row that lists it, so a change here reaches scroll, static-text
    // and the three call commands together.
    const OptionSpec closeAfter = value("close-after", "S");
    // The bindings below name these by position: spacing is n[0], brightness is n[4]. Reordering
    // one of the two lists still compiles, but a row listing offset would then accept a different
    // option name.
    const OptionSpec n[] = {value("spacing", "N"), value("offset", "N"), value("position", "N"),
                            value("background", "N"), value("brightness", "N")};
    const auto &[spacing, offset, position, background, brightness] = n;
    const OptionSpec json = flag("json");
    // An option string here must match the one its runner asks for, as status does with
    // isSet("json"). The schedule row's --to is an end time and belongs to the command; the global
    // --to, a target, stands before the command name.
    return {
        row("scroll", "", QStringLiteral("滚动字幕（内置字库）/ scrolling text (send modes 0, 1)"),
            QStringLiteral(
                "captionctl scroll [--small] [--append] [--power-on] [--close-after S] TEXT"),
            {flag("small"), flag("append"), powerOn(), closeAfter}, scrollHelp, kSendAndRecord,
            runScroll),
        row("static-text", "",
            QStringLiteral("静止字幕（内置字库）/ static text (send modes 8, 9)"),
            QStringLiteral(
                "captionctl static-text [--small] [--spacing N] [--offset N] [--position N]\n"
                "                       [--background N] [--brightness N] [--close-after S] TEXT"),
            {flag("small"), spacing, offset, position, background, brightness, closeAfter},
            staticTextHelp, kSendAndRecord, runStaticText),
        row("call-message", "",
            QStringLiteral("调用图文短信 / call a stored picture message (0x83, 0x85)"),
            QStringLiteral(
                "captionctl call-message --large|--small SLOT [--in-front] [--close-after S]"),
            {flag("large"), flag("small"), flag("in-front"), closeAfter}, callMessageHelp, kSend,
            runCallMessage),
        row("call-shortcut", "",
            QStringLiteral("调用组合快捷 / play a combination shortcut (0x87)"),
            QStringLiteral("captionctl call-shortcut SLOT [--power-on] [--close-after S]"),
            {powerOn(), closeAfter}, callShortcutHelp, kSend, runCallShortcut),
        row("call-page", "", QStringLiteral("调用预存图片 / show a stored static page (0x89)"),
            QStringLiteral("captionctl call-page SLOT [--power-on] [--close-after S]"),
            {powerOn(), closeAfter}, callPageHelp, kSend, runCallPage),
        row("display", "", QStringLiteral("显示功能 8-17 / display function 8-17 (0x13)"),
            QStringLiteral("captionctl display FUNCTION"), {}, displayHelp, kSend, runDisplay),
        row("display-items", "", QStringLiteral("设置字幕显示项目 / the display-items list (0x13)"),
            QStringLiteral("captionctl display-items INDEX"), {}, displayItemsHelp, kAdmin,
            runDisplayItems),
        row("captions", "on|off",
            QStringLiteral("恢复/关闭字幕 / restore or close the captions (0x19)"),
            QStringLiteral("captionctl captions on|off"), {}, captionsHelp, kSend, runCaptions),
        row("restart", "", QStringLiteral("设备重启 / restart the device (0x15)"),
            QStringLiteral("captionctl restart"), {}, restartHelp, kAdmin, runRestart),
        row("delete-power-on", "",
            QStringLiteral("删除开机显示（先询问）/ delete power-on displays (asks first)"),
            QStringLiteral("captionctl [--yes] delete-power-on"), {}, deletePowerOnHelp, kAdmin,
            runDeletePowerOn),
        row("baud", "INDEX|RATE",
            QStringLiteral("修改波特率 / change the devices' baud rate (0x17)"),
            QStringLiteral("captionctl [--baud OLD] baud INDEX|RATE"), {}, baudHelp,
            kAdminAndRecord, runBaud),
        row("status", "",
            QStringLiteral("指定设备当前字幕信息 / read one device's status (0x84; --json)"),
            QStringLiteral("captionctl --to ADDR status [--json]"), {json}, statusHelp, kRead,
            runStatus),
        row("page-store", "",
            QStringLiteral(
                "下载静止图文/台标 / store a page, the logo or the temporary page (0x88)"),
            QStringLiteral(
                "captionctl page-store LOCATION (TEXT | --picture FILE) [--offset N] [--position "
                "N]\n"
                "                      [--background N] [--brightness N] [--power-on]\n"
                "                      [--font FAMILY] [--size DOTS] [--bold] [--spacing N]\n"
                "                      [--extra-height N] [--vertical-shift N] [--layout HOW]\n"
                "                      [--preview FILE.png]"),
            {file("picture", "FILE"), offset, position, background, brightness, spacing,
             value("font", "FAMILY"), value("size", "DOTS"), value("extra-height", "N"),
             value("vertical-shift", "N"), value("layout", "HOW"), flag("bold"), powerOn(),
             file("preview", "FILE.png")},
            pageStoreHelp, kStoreDrawn, runPageStore),
        row("page-params", "",
            QStringLiteral("修改参数 / change a stored page's display parameters (0x8B)"),
            QStringLiteral(
                "captionctl page-params LOCATION [--offset N] [--position N] [--background N]\n"
                "                       [--brightness N] [--no-save]"),
            {offset, position, background, brightness, flag("no-save")}, pageParamsHelp, kAdmin,
            runPageParams),
        row("message-store", "",
            QStringLiteral("下载图文短信 / store a picture message from text or a picture (0x81)"),
            QStringLiteral("captionctl message-store --large|--small SLOT (TEXT | --picture FILE)\n"
                           "                         [--font FAMILY] [--bold] [--vertical-shift N]"
                           " [--zoom N]\n"
                           "                         [--no-show] [--preview FILE.png]"),
            {flag("large"), flag("small"), file("picture", "FILE"), value("font", "FAMILY"),
             flag("bold"), value("vertical-shift", "N"), value("zoom", "N"), flag("no-show"),
             file("preview", "FILE.png")},
            messageStoreHelp, kStoreDrawn, runMessageStore),
        row("shortcut-store", "",
            QStringLiteral("保存组合快捷 / store a combination shortcut (0x80)"),
            QStringLiteral("captionctl shortcut-store SLOT [--large|--small] [--power-on] ITEM…"),
            {flag("large"), flag("small"), powerOn()}, shortcutStoreHelp, kAdminAndRecord,
            runShortcutStore),
        row("write-address", "NEW",
            QStringLiteral("修改设备地址（先询问）/ write a device's address (asks first; 0x11)"),
            QStringLiteral("captionctl [--yes] write-address NEW"), {}, writeAddressHelp, kAdmin,
            runWriteAddress),
        row("scroll-params", "",
            QStringLiteral("滚动参数设置 / set the scroll parameters (0x20; --save: GDCS.txt)"),
            QStringLiteral(
                "captionctl scroll-params [--repetitions N] [--position N] [--brightness N]\n"
                "                         [--background N] [--bar-top N] [--bar-bottom N] "
                "[--speed N]\n"
                "                         [--offset N] [--interval S] [--save]"),
            {value("repetitions", "N"), brightness, background, value("bar-top", "N"),
             value("bar-bottom", "N"), value("speed", "N"), offset, position,
             value("interval", "S"), flag("save")},
            scrollParamsHelp, kAdminAndRecord, runScrollParams),
        // Tells the device found to keep its rate (0x17) and saves it, as the console does.
        row("identify", "",
            QStringLiteral("读出设备参数 / read the rate, address and version (--json)"),
            QStringLiteral("captionctl [--yes] identify [--json]"), {json}, identifyHelp,
            kAdminAndRecord, runIdentify),
        row("scan", "",
            QStringLiteral("扫描连接的设备 / which devices of --to book|queue answer (--json)"),
            QStringLiteral("captionctl --to book|queue:A,B,… scan [--json]"), {json}, scanHelp,
            kRead, runScan),
        row("as-run", "", QStringLiteral("播出记录 / the as-run log: list, verify, prune"),
            QStringLiteral("captionctl as-run [--since DATE] [--until DATE] [--source NAME] "
                           "[--json|--csv]\n"
                           "captionctl as-run verify\n"
                           "captionctl as-run prune --before DATE"),
            {value("since", "DATE"), value("until", "DATE"), value("source", "NAME"), json,
             flag("csv"), pruneBefore()},
            asRunHelp, kLogs, runAsRun),
        row("schedule", "",
            QStringLiteral("定时播出 / cues on the clock: add, list, remove, enable, disable, "
                           "check, run"),
            QStringLiteral(
                "captionctl schedule add --name NAME (--at DATE-TIME | --daily HH:MM[:SS] |\n"
                "                        --weekly DAYS HH:MM[:SS] | --every STEP --from HH:MM "
                "--to HH:MM)\n"
                "                        -- [--port P] [--to TARGET] COMMAND [options] [ARGS]\n"
                "captionctl schedule list [--json]\n"
                "captionctl schedule remove|enable|disable NAME\n"
                "captionctl schedule check\n"
                "captionctl schedule run [--for SECONDS] [--grace SECONDS]"),
            {value("name", "NAME"), value("at", "DATE-TIME"), value("daily", "HH:MM[:SS]"),
             value("weekly", "DAYS"), value("every", "STEP"), value("from", "HH:MM"),
             value("to", "HH:MM"), json, value("for", "SECONDS"), value("grace", "SECONDS")},
            scheduleHelp, kSchedule, runSchedule),
    };
}

} // namespace

// Compares the exact name without dashes: "json" finds its spec, "--json" gives null. The pointer
// leads into this object's own list, so it is valid as long as the row is; rows of commandTable()
// last for the whole run, a temporary copy does not.
const OptionSpec *CommandSpec::option(const QString &optionName) const
{
    for (const OptionSpec &o : options)
        if (o.name == optionName)
            return &o;
    return nullptr;
}

// Calls help() anew each time and joins it to the synopsis with one blank line. There is no null
// check, so a row must have a help function.
QString CommandSpec::page() const
{
    return synopsis + QStringLiteral("\n\n") + help();
}

const QList<CommandSpec> &commandTable()
{
    // A local static is initialized once, on the first call, even if several threads arrive
    // together. Later calls return the same list, which keeps the addresses of its rows stable.
    static const QList<CommandSpec> table = makeTable();
    return table;
}

// Case matters: "scroll" is found, "Scroll" gives null. The result belongs to the static table, so
// callers may keep it but must not delete it.
const CommandSpec *findCommand(const QString &name)
{
    // Iterating by reference matters here: &command is then the address of the row in the table
    // and not of a loop copy that ends with the iteration.
    for (const CommandSpec &command : commandTable())
        if (command.name == name)
            return &command;
    return nullptr;
}

const QList<GlobalOption> &globalOptions()
{
    // The second initializer is perRun, set for to, yes and dry-run and left false for the others.
    // An option added here without it counts as the host's own.
    static const QList<GlobalOption> options{
        {value("port", "COMn|PATH|URL")},
        {value("baud", "RATE")},
        {value("to", "TARGET"), true},
        {file("data-dir", "DIR")},
        {flag("yes"), true},
        {flag("dry-run"), true},
        {file("log", "FILE")},
    };
    return options;
}

} // namespace caption::cli
