/*
 * Keeps a schedule of cues, each a captionctl command with a time rule, and edits, lists, checks
 * or runs it. runSchedule picks the subcommand from the first argument. The editing ones load the
 * whole file, change the list in memory and write the whole list back, so a file with a fault is
 * refused and not overwritten. Before a new cue is saved it passes the same checkCue that the
 * check subcommand applies to stored ones. Usage faults are thrown; other faults go to the
 * dialogs' error stream and come back as an exit status.
 */
#include "cli/schedule_command.h"

#include "cli/command_context.h"
#include "cli/cue_invocation.h"
#include "cli/exit_status.h"
#include "cli/schedule_run.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"
#include "link/operation_context.h"
#include "schedule/next_firing.h"
#include "schedule/schedule_file.h"
#include "store/app_paths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimeZone>

namespace caption::cli {

namespace {

using schedule::Cue;
using schedule::Rule;

QString scheduleFile(const CommandContext &c)
{
    return c.operation.paths.saveFile(QStringLiteral("schedule.json"));
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The schedule, or the fault that refuses it (said on standard error).
std::optional<QList<Cue>> loadSchedule(const CommandContext &c, QTextStream &err)
{
    // No cues and a fault are different results: an empty schedule returns an empty list, while
    // nullopt means the fault has been printed and the caller need only return.
    const schedule::ScheduleLoad load = schedule::readSchedule(scheduleFile(c));
    if (load.ok())
        return load.cues;
    err << QStringLiteral("captionctl: %1: %2").arg(shownPath(scheduleFile(c)), load.fault)
        << Qt::endl;
    return std::nullopt;
}

int saveSchedule(const CommandContext &c, const QList<Cue> &cues, QTextStream &err)
{
    // The save folder has to be there before writeSchedule can put the file into it.
    c.operation.paths.ensureSaveFolder();
    const QString why = schedule::writeSchedule(scheduleFile(c), cues);
    if (why.isEmpty())
        return Exit::Sent;
    err << QStringLiteral("captionctl: %1 cannot be written: %2")
               .arg(shownPath(scheduleFile(c)), why)
        << Qt::endl;
    return Exit::Refused;
}

QString nextText(const Cue &cue)
{
    // A disabled cue shows no next firing, whatever its rule; "-" also stands for a rule with none
    // left. cueJson tests for this exact text.
    if (!cue.enabled)
        return QStringLiteral("-");
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The search starts from the current time in UTC and gets the zone separately; the answer is
    // turned back into local time for display.
    const std::optional<QDateTime> next =
        schedule::nextFiring(cue, QDateTime::currentDateTimeUtc(), zone);
    return next ? next->toTimeZone(zone).toString(Qt::ISODate) : QStringLiteral("-");
}

QString timeOption(const CommandContext &c, const QString &name)
{
    const std::optional<QTime> time = schedule::parseTimeOfDay(c.invocation.value(name));
    if (!time)
        throw UsageError{QStringLiteral("--%1 takes a time of day HH:MM or HH:MM:SS").arg(name)};
    // The text is rebuilt from a parsed time. ruleOf parses it again and dereferences the result
    // untested, so this must return only text that parseTimeOfDay accepts.
    return schedule::timeOfDayText(*time);
}

// The rule of `add` and how many arguments after the subcommand it took (--weekly's time).
std::pair<Rule, int> ruleOf(const CommandContext &c)
{
    const Invocation &i = c.invocation;
    const QStringList kinds{QStringLiteral("at"), QStringLiteral("daily"), QStringLiteral("weekly"),
                            QStringLiteral("every")};
    int given = 0;
    for (const QString &kind : kinds)
        given += i.isSet(kind) ? 1 : 0;
    // Both none and two kinds fail here, so below the first kind found is the only one.
    if (given != 1)
        throw UsageError{
            QStringLiteral("schedule add takes one of --at, --daily, --weekly, --every")};
    Rule rule;
    if (i.isSet(QStringLiteral("at"))) {
        const auto at = schedule::parseLocalDateTime(i.value(QStringLiteral("at")));
        if (!at)
            throw UsageError{QStringLiteral(
                "--at takes a local date and time YYYY-MM-DDTHH:MM[:SS] (a space for the T)")};
        rule.kind = Rule::Kind::Once;
        rule.date = at->first;
        rule.time = at->second;
        return {rule, 0};
    }
    if (i.isSet(QStringLiteral("daily"))) {
        rule.kind = Rule::Kind::Daily;
        rule.time = *schedule::parseTimeOfDay(timeOption(c, QStringLiteral("daily")));
        return {rule, 0};
    }
    if (i.isSet(QStringLiteral("weekly"))) {
        const auto days = schedule::parseWeekdays(i.value(QStringLiteral("weekly")));
        if (!days)
            throw UsageError{QStringLiteral("--weekly takes weekdays MON,TUE,WED,THU,FRI,SAT,SUN "
                                            "and a time: --weekly MON,FRI 19:58")};
        // Only the days are the option's value; the time is a separate argument right after "add".
        // value(1) gives empty text when it is missing, so the index needs no test.
        const auto time = schedule::parseTimeOfDay(i.arguments.value(1));
        if (!time)
            throw UsageError{QStringLiteral("--weekly %1 needs a time of day HH:MM[:SS] after it")
                                 .arg(i.value(QStringLiteral("weekly")))};
        rule.kind = Rule::Kind::Weekly;
        rule.weekdays = *days;
        rule.time = *time;
        // The 1 tells add() to skip the time as well before the command begins.
        return {rule, 1};
    }
    // No isSet test is needed: one kind was given and the other three have returned.
    const auto step = schedule::parseStep(i.value(QStringLiteral("every")));
    if (!step)
        throw UsageError{
            QStringLiteral("--every takes a step like 30s, 10m or 2h (a day at most)")};
    // A --to earlier than --from isn't refused here, as such a span runs through midnight: 22:00
    // to 02:00 lasts four hours.
    if (!i.isSet(QStringLiteral("from")) || !i.isSet(QStringLiteral("to")))
        throw UsageError{QStringLiteral("--every needs --from and --to")};
    rule.kind = Rule::Kind::Every;
    rule.everySeconds = *step;
    rule.from = *schedule::parseTimeOfDay(timeOption(c, QStringLiteral("from")));
    rule.to = *schedule::parseTimeOfDay(timeOption(c, QStringLiteral("to")));
    return {rule, 0};
}

int add(const CommandContext &c, QTextStream &err)
{
    const auto [rule, taken] = ruleOf(c);
    if (!c.invocation.isSet(QStringLiteral("name")))
        throw UsageError{QStringLiteral("schedule add needs --name")};
    // ruleOf ignores these two for the other kinds, so without this test they would be dropped
    // silently.
    if ((c.invocation.isSet(QStringLiteral("from")) || c.invocation.isSet(QStringLiteral("to"))) &&
        !c.invocation.isSet(QStringLiteral("every")))
        throw UsageError{QStringLiteral("--from and --to go with --every")};
    // Skips "add" and what the rule took: for "--weekly MON,FRI 07:00" taken is 1 and the command
    // starts at index 2, for the other kinds at index 1.
    const CueCommand what = cueCommand(c.invocation.arguments.mid(1 + taken));
    if (!what.ok()) {
        err << what.refusal.err;
        return what.refusal.exit;
    }
    Cue cue;
    cue.name = c.invocation.value(QStringLiteral("name"));
    cue.when = rule;
    cue.command = what.command;
    cue.arguments = what.arguments;
    cue.options = what.options;
    cue.port = what.port;
    cue.to = what.to;
    // Runs once the cue is filled in, since it judges the whole cue; its fault text becomes the
    // usage message.
    if (const QString fault = schedule::cueFault(cue); !fault.isEmpty())
        throw UsageError{fault};

    std::optional<QList<Cue>> cues = loadSchedule(c, err);
    if (!cues)
        return Exit::Refused;
    // change() finds a cue by name and stops at the first match, so a second cue of that name
    // would be out of its reach.
    for (const Cue &other : *cues)
        if (other.name == cue.name)
            throw UsageError{
                QStringLiteral("a cue named \"%1\" is already in the schedule").arg(cue.name)};
    // A cue that would be refused is refused now, with the command's own message.
    const CommandResult checked = checkCue(cue, RunHost(c.operation.paths.programFolder()));
    // Comes before append, so a refused cue leaves the file as it was; the exit status is the one
    // the check gave.
    if (!checked.accepted()) {
        err << checked.err;
        return checked.exit;
    }
    cues->append(cue);
    if (const int exit = saveSchedule(c, *cues, err); exit != Exit::Sent)
        return exit;
    // Printed only after the save succeeded, so the line confirms what is in the file.
    c.out << QStringLiteral("%1: %2, next %3")
                 .arg(cue.name, schedule::ruleText(cue.when), nextText(cue))
          << Qt::endl;
    return Exit::Sent;
}

QJsonObject cueJson(const Cue &cue)
{
    // The "-" of nextText becomes a JSON null, so a reader gets either an ISO time or null.
    const QString next = nextText(cue);
    return {{QStringLiteral("name"), cue.name},
            {QStringLiteral("enabled"), cue.enabled},
            {QStringLiteral("when"), schedule::ruleText(cue.when)},
            {QStringLiteral("next"), next == QLatin1String("-") ? QJsonValue() : QJsonValue(next)},
            {QStringLiteral("command"), QJsonArray::fromStringList(schedule::commandLine(cue))}};
}

int list(const CommandContext &c, QTextStream &err)
{
    // The subcommand itself is argument 0, so one argument is the full count.
    if (c.invocation.arguments.size() > 1)
        throw UsageError{QStringLiteral("schedule list takes no arguments")};
    const std::optional<QList<Cue>> cues = loadSchedule(c, err);
    if (!cues)
        return Exit::Refused;
    // All cues go out as one array, so an empty schedule still prints valid JSON.
    if (c.invocation.isSet(QStringLiteral("json"))) {
        QJsonArray all;
        for (const Cue &cue : *cues)
            all.append(cueJson(cue));
        c.out << QString::fromUtf8(QJsonDocument(all).toJson());
        return Exit::Sent;
    }
    for (const Cue &cue : *cues) {
        // "on " is padded so that both states take the same width.
        c.out << QStringLiteral("%1  %2  %3  next %4  -- %5")
                     .arg(cue.name, cue.enabled ? QStringLiteral("on ") : QStringLiteral("off"),
                          schedule::ruleText(cue.when), nextText(cue),
                          schedule::commandLine(cue).join(' '))
              << Qt::endl;
    }
    return Exit::Sent;
}

// remove, enable, disable NAME.
int change(const CommandContext &c, QTextStream &err, const QString &how)
{
    if (c.invocation.arguments.size() != 2)
        throw UsageError{QStringLiteral("schedule %1 takes the name of one cue").arg(how)};
    const QString name = c.invocation.arguments.at(1);
    std::optional<QList<Cue>> cues = loadSchedule(c, err);
    if (!cues)
        return Exit::Refused;
    // found points into the list, so the change below is made in place and the whole list is
    // saved.
    const auto found = std::find_if(cues->begin(), cues->end(),
                                    [&name](const Cue &cue) { return cue.name == name; });
    if (found == cues->end()) {
        err << QStringLiteral("captionctl: no cue named \"%1\" in the schedule").arg(name)
            << Qt::endl;
        return Exit::Refused;
    }
    // erase invalidates found, which isn't used again. The other branch sets true for "enable" and
    // false for any other word, so runSchedule must pass on only the three words handled here.
    if (how == QLatin1String("remove"))
        cues->erase(found);
    else
        found->enabled = how == QLatin1String("enable");
    return saveSchedule(c, *cues, err);
}

int check(const CommandContext &c, QTextStream &err)
{
    if (c.invocation.arguments.size() > 1)
        throw UsageError{QStringLiteral("schedule check takes no arguments")};
    const std::optional<QList<Cue>> cues = loadSchedule(c, err);
    if (!cues)
        return Exit::Refused;
    // Stops at the first refused cue and returns its status. The message counts from 1, so index 0
    // is shown as cue 1. The port of this invocation goes along with each check, which add()
    // leaves out.
    for (int i = 0; i < cues->size(); ++i) {
        const Cue &cue = cues->at(i);
        const CommandResult checked =
            checkCue(cue, RunHost(c.operation.paths.programFolder()), c.invocation.port);
        if (!checked.accepted()) {
            err << QStringLiteral("captionctl: %1: cue %2 (\"%3\"):")
                       .arg(shownPath(scheduleFile(c)))
                       .arg(i + 1)
                       .arg(cue.name)
                << Qt::endl
                << checked.err;
            return checked.exit;
        }
    }
    c.out
        << QStringLiteral("%1: %2 cues, no fault").arg(shownPath(scheduleFile(c))).arg(cues->size())
        << Qt::endl;
    return Exit::Sent;
}

} // namespace

int runSchedule(const CommandContext &c)
{
    QTextStream &err = c.dialogs.errorStream();
    // value(0) gives empty text when no subcommand was typed, which matches nothing and ends in
    // the UsageError at the bottom.
    const QString what = c.invocation.arguments.value(0);
    if (what == QLatin1String("add"))
        return add(c, err);
    if (what == QLatin1String("list"))
        return list(c, err);
    if (what == QLatin1String("remove") || what == QLatin1String("enable") ||
        what == QLatin1String("disable"))
        return change(c, err, what);
    if (what == QLatin1String("check"))
        return check(c, err);
    // Returns only when the loop ends, with the loop's status as the command's.
    if (what == QLatin1String("run")) {
        if (c.invocation.arguments.size() > 1)
            throw UsageError{QStringLiteral("schedule run takes no arguments")};
        return runScheduleLoop(c, err);
    }
    throw UsageError{
        QStringLiteral("schedule takes add, list, remove, enable, disable, check or run")};
}

} // namespace caption::cli

namespace caption::cli {

QString scheduleHelp()
{
    // A raw string, so line breaks and indentation are printed as typed here; the option names and
    // the 60-second default are plain text and have to follow the code by hand.
    return QStringLiteral(R"(    定时播出：到点运行一条 captionctl 命令。节目单保存在程序文件夹的
    savefiles/schedule.json（UTF-8 JSON，整体写入）；手工改错的文件会被拒绝，并指出行号或
    哪一条、哪个字段，文件原样保留。
    Cues on the clock: each runs one captionctl command at its time. The schedule is
    savefiles/schedule.json in the program folder (UTF-8 JSON, written whole); a hand-edited
    file with a fault is refused with its line, or the cue and field, named, and left as it is.

        add       新增一条 / add a cue. The command after "--" is checked as captionctl would
                  run it; a cue it would refuse is refused now, with the command's own message.
                  Options that name a file (--picture) and those of the runner (--baud,
                  --data-dir, --log) are not taken into a cue.
          --name NAME           名称（唯一）/ the cue's name, one of a kind
          --at DATE-TIME        一次：本地时间 2026-12-24T19:58:00（T 可写作空格）
                                once, local time; a space in place of the T is taken too
          --daily HH:MM[:SS]    每天 / every day
          --weekly DAYS HH:MM   每周几：MON,TUE,WED,THU,FRI,SAT,SUN / on those weekdays
          --every STEP          每隔 30s、10m、2h，在 --from 与 --to 之间（含两端；--to 早于
          --from HH:MM          --from 则跨过午夜）/ every STEP from --from up to and
          --to HH:MM            including --to (before --from: through midnight)
        list      每条及其下次时间 / each cue and its next firing (--json)
        remove | enable | disable NAME
        check     检查节目单与每条命令；退出码 0 或首个错误的退出码
                  validates the file and each cue's command: exit 0, or the first fault
        run       在前台运行节目单，每次播出打印一行 / runs the schedule in the foreground,
                  one line per firing, until stopped
          --for SECONDS         运行这么久后退出 / stop after SECONDS
          --grace SECONDS       宽限（默认 60）/ the grace period (default 60)

    时间按本机时区的墙上时间。时钟被拨快：跳过的时刻在宽限内立即播出，超过宽限记为
    “missed”；时钟被拨慢：同一时刻不会播出两次。夏令时跳过的时刻在跳变后立即播出，重复的
    时刻只播出一次。重启后不重播已播出的时刻（savefiles/schedule-state.json）。发送失败（串口
    不在、设备无应答）在宽限内每秒重试，之后记为 failed。
    The wall clock of the local time zone. Stepped forward: skipped times fire at once if less
    than the grace period late, else they are reported missed; stepped back: no time fires twice.
    A time a daylight-saving change skips fires when the clocks jump; one that occurs twice fires
    once. A restart does not fire again what fired (savefiles/schedule-state.json). A send that
    fails for want of the line or an answer is tried each second until its grace period ends, then
    reported failed with the message.

    每个程序文件夹只允许一个运行者（程序文件夹中的 schedule.lock）；第二个会说明由哪个进程
    （pid、主机）持有并以 1 退出。
    One runner per program folder (schedule.lock in it): a second one names the process (pid,
    host) that holds it and exits with 1.

        captionctl schedule add --name 赞助 --daily 19:58 -- --to 3 scroll "今晚八点"
        captionctl schedule add --name 提示 --every 10m --from 18:00 --to 22:00 -- captions on
        captionctl schedule add --name 台标 --weekly MON,FRI 07:00 -- call-page 2
        captionctl --port COM2 schedule run
)");
}

} // namespace caption::cli
