// The doors other front ends use: a request made into an invocation, checked without sending,
// and run on a line the front end lends, with captionctl's own output as the result.
#include "cli/command_table.h"
#include "cli/dry_run_line.h"
#include "cli/invocation.h"
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "store/slot_records.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

using namespace caption;
using test::hex;

// The scope column of scopes_data() and its QFETCH carry the enum by meta-type, which this
// declares. It stands outside the unnamed namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(cli::Scope)

namespace {

// Every file under a folder, to show that a run wrote nothing.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden files count too, so a run cannot leave a dot file behind unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order; sorting lets two listings of the same folder compare equal.
    files.sort();
    return files;
}

// Takes the request door for tests that expect it to be accepted. A refusal is only warned about,
// since QVERIFY cannot return from a function with a result; the caller's own comparisons then
// fail, with the reason in the log.
cli::Invocation request(const QString &command, const QStringList &args, const QVariantMap &options)
{
    const cli::ParsedInvocation parsed = cli::parseRequest(command, args, options);
    if (!parsed.ok())
        qWarning("refused: %s", qPrintable(parsed.refusal.err));
    return parsed.invocation;
}

} // namespace

// Qt runs each test once for every row of the function with the same name plus _data. The tests
// share no members: those that need a folder or a line make their own, so rows do not depend on
// order.
class InvocationTest : public QObject
{
    Q_OBJECT

private slots:
    void requestRefused_data();
    void requestRefused();
    void bothDoorsSendTheSame_data();
    void bothDoorsSendTheSame();
    void checkGivesTheRunsRefusal_data();
    void checkGivesTheRunsRefusal();
    void checkWritesNothing();
    void runsOnTheHostsLine();
    void scopes_data();
    void scopes();
    void everyCommandHasAPage();
};

// The message column holds only the middle of the error text; requestRefused() puts the program's
// name before it and the help hint after it.
void InvocationTest::requestRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown command") << "bogus" << QVariantMap{} << "unknown command \"bogus\"";
    QTest::newRow("unknown option")
        << "scroll" << QVariantMap{{"loud", true}} << "Unknown option 'loud'.";
    // The status and as-run commands take json, yet here it is refused in the same words as a
    // made-up name: options are looked up for the command, not for the whole program.
    QTest::newRow("another command's option")
        << "scroll" << QVariantMap{{"json", true}} << "Unknown option 'json'.";
    // A flag takes a boolean. A text is refused even when it reads like consent.
    QTest::newRow("flag with a text")
        << "scroll" << QVariantMap{{"small", "yes"}} << "Unexpected value after '--small'.";
    // The opposite case: an option that needs a value gets a bare true, which counts as no value.
    // A null and, for the address, a list end in the same message.
    QTest::newRow("value without one")
        << "scroll" << QVariantMap{{"close-after", true}} << "Missing value after '--close-after'.";
    QTest::newRow("value null") << "scroll" << QVariantMap{{"close-after", QVariant()}}
                                << "Missing value after '--close-after'.";
    QTest::newRow("addressing not a text")
        << "scroll" << QVariantMap{{"to", QVariantList{1, 2}}} << "Missing value after '--to'.";
    // The entries after "queue:" are checked one by one: 1 passes, x does not, and the message
    // quotes the entry at fault.
    QTest::newRow("queue address") << "scroll" << QVariantMap{{"to", "queue:1,x"}}
                                   << "a queued address must be a number 0-254, not \"x\"";
    // These four settle which line, folder and log a run uses, so they are refused by name
    // whatever the command. For the first row %1 becomes port, giving "--port is chosen by whoever
    // runs the command, not by a request".
    for (const char *host : {"port", "baud", "data-dir", "log"})
        QTest::newRow(host) << "restart" << QVariantMap{{host, "x"}}
                            << QStringLiteral("--%1 is chosen by whoever runs the command, not by "
                                              "a request")
                                   .arg(host);
    // The command line does take picture and preview; only the request door refuses them, as a
    // request could otherwise have the host read or write a path of the sender's choosing.
    QTest::newRow("picture file")
        << "page-store" << QVariantMap{{"picture", "/etc/passwd"}}
        << "--picture names a file on this machine and is not taken from a request";
    QTest::newRow("preview file")
        << "message-store" << QVariantMap{{"preview", "/tmp/x.png"}}
        << "--preview names a file on this machine and is not taken from a request";
}

void InvocationTest::requestRefused()
{
    QFETCH(QString, command);
    QFETCH(QVariantMap, options);
    QFETCH(QString, message);
    // The argument is the same for every row: the expected refusals all concern the command's name
    // or its options.
    const cli::ParsedInvocation parsed = cli::parseRequest(command, {"x"}, options);
    QVERIFY(!parsed.ok());
    // 64 marks a usage error. Elsewhere in these tests 1 is a refusal by the command's own checks
    // and 2 a port that could not be opened.
    QCOMPARE(parsed.refusal.exit, 64);
    QCOMPARE(parsed.refusal.out, QString());
    QCOMPARE(parsed.refusal.err,
             QStringLiteral("captionctl: ") + message + "\nTry 'captionctl --help'.\n");
}

// Each row says one thing twice, as a request (command, args, options) and as typed words
// (commandLine). The writes column lists the bytes write by write, so a frame split differently
// fails even if its bytes are the same.
void InvocationTest::bothDoorsSendTheSame_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("commandLine");
    QTest::addColumn<QList<QByteArray>>("writes");
    // A flag set to false counts as not given, so small does not clash with large. The queued
    // addresses 5 and 9 end the single write as 05 09.
    QTest::newRow("in front of queue 5, 9")
        << "call-message" << QStringList{"3"}
        << QVariantMap{{"large", true}, {"in-front", true}, {"small", false}, {"to", "queue:5,9"}}
        << QStringList{"--to", "queue:5,9", "call-message", "--large", "3", "--in-front"}
        << QList<QByteArray>{hex("5A5BFF85000200020509")};
    // The address may be a number as well as a text; 7 becomes the third byte, 07.
    QTest::newRow("shortcut 16 power-on to 7")
        << "call-shortcut" << QStringList{"16"} << QVariantMap{{"power-on", true}, {"to", 7}}
        << QStringList{"--to", "7", "call-shortcut", "16", "--power-on"}
        << QList<QByteArray>{hex("5A5B07870F0001")};
    // 300 is 0x012C, and both writes carry it high byte first, as 01 2C.
    QTest::newRow("seconds as a number")
        << "call-page" << QStringList{"1"} << QVariantMap{{"close-after", 300}}
        << QStringList{"call-page", "1", "--close-after", "300"}
        << QList<QByteArray>{hex("5A5BFF89000000012C"), hex("5A5BFF2400012C00")};
    // Option values may come as a number (0) or as a text ("3"); both must match what the command
    // line reads from words.
    QTest::newRow("static style 0x60")
        << "static-text" << QStringList{"A"}
        << QVariantMap{{"small", true}, {"background", 0}, {"brightness", "3"}}
        << QStringList{"static-text", "--small", "--background", "0", "--brightness", "3", "A"}
        << QList<QByteArray>{hex("5A5BFF230001050300966002"), hex("A3C1")};
    // The command line needs "--" so that -5 is not read as an option. A request keeps arguments
    // apart from options and needs no such mark. The two characters go out full width as four
    // bytes, matching the 04 before them.
    QTest::newRow("a text beginning with a dash")
        << "scroll" << QStringList{"-5"} << QVariantMap{} << QStringList{"scroll", "--", "-5"}
        << QList<QByteArray>{hex("5A5BFF220000"), hex("000004"), hex("A3ADA3B5")};
    // Here the queued addresses follow as a write of their own, 01 02, unlike call-message above,
    // which carries them inside its frame.
    QTest::newRow("captions off to 1, 2")
        << "captions" << QStringList{"off"} << QVariantMap{{"to", "queue:1,2"}}
        << QStringList{"--to", "queue:1,2", "captions", "off"}
        << QList<QByteArray>{hex("5A5BFF190002"), hex("0102")};
    // The yes option answers the command's question beforehand; without it the same command is
    // refused, as checkGivesTheRunsRefusal() shows.
    QTest::newRow("question answered yes")
        << "delete-power-on" << QStringList{} << QVariantMap{{"yes", true}}
        << QStringList{"--yes", "delete-power-on"} << QList<QByteArray>{hex("5A5BFF150600")};
}

void InvocationTest::bothDoorsSendTheSame()
{
    QFETCH(QString, command);
    QFETCH(QStringList, args);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, commandLine);
    QFETCH(QList<QByteArray>, writes);
    QTemporaryDir dir;
    const cli::RunHost host(dir.path());
    // Both doors get dry-run, added here rather than in each row, so no row needs a port.
    options.insert("dry-run", true);
    const cli::CommandResult fromRequest =
        cli::runInvocation(request(command, args, options), host);
    const cli::ParsedInvocation parsed =
        cli::parseCommandLine(QStringList{"--dry-run"} + commandLine);
    QVERIFY(parsed.ok());
    const cli::CommandResult fromCommandLine = cli::runInvocation(parsed.invocation, host);
    QCOMPARE(fromRequest.exit, 0);
    // Each door is compared with the expected bytes, not just with the other, so a mistake common
    // to both still shows.
    QCOMPARE(fromRequest.writes, writes);
    QCOMPARE(fromCommandLine.writes, writes);
    // A dry run prints each write as captionctl does.
    QCOMPARE(fromRequest.out, fromCommandLine.out);
    QCOMPARE(fromRequest.err, fromCommandLine.err);
    // One printed line for each write: the row with 300 seconds has two writes and must print two
    // lines. The empty part after the last newline is skipped.
    QCOMPARE(fromRequest.out.split('\n', Qt::SkipEmptyParts).size(), writes.size());
}

// Only the first line of the error is given, as a usage error goes on with the help hint. An
// accepted row expects an empty one.
void InvocationTest::checkGivesTheRunsRefusal_data()
{
    QTest::addColumn<QStringList>("commandLine");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("firstErrorLine");
    QTest::newRow("accepted") << QStringList{"scroll", "AB"} << 0 << QString();
    QTest::newRow("a read passes") << QStringList{"--to", "5", "status"} << 0 << QString();
    // 2001 characters, one more than the limit the message names; the next row does the same with
    // position 591 against 590.
    QTest::newRow("the console's message") << QStringList{"scroll", QString(2001, QChar(0x5B57))}
                                           << 1 << QStringLiteral("超出范围，最多能发送2000个字符");
    QTest::newRow("a field check")
        << QStringList{"static-text", "--position", "591", "A"} << 1
        << QStringLiteral(
               "Pal制式时，垂直位置的取值范围最大值为590，Ntsc制式时，取值范围最大值为490");
    // With no yes given, the check does not wait for an answer: the question itself comes back as
    // the refusal, with exit 1.
    QTest::newRow("a question") << QStringList{"delete-power-on"} << 1
                                << QStringLiteral("这个操作将删除所有的开机显示信息，确定吗？");
    // Parsing lets this through, as the test verifies; the missing size is found only by the
    // check, and still counts as usage, 64.
    QTest::newRow("the command's arguments")
        << QStringList{"call-message", "3"} << 64
        << QStringLiteral("captionctl: call-message takes --large or --small");
    QTest::newRow("a page too large")
        << QStringList{"page-store", "3", "--size", "311", "A"} << 1
        << QStringLiteral("字符原形最大点阵不能超过310*310，最大像素不能超过96256");
}

void InvocationTest::checkGivesTheRunsRefusal()
{
    QFETCH(QStringList, commandLine);
    QFETCH(int, exit);
    QFETCH(QString, firstErrorLine);
    QTemporaryDir dir;
    const cli::ParsedInvocation parsed = cli::parseCommandLine(commandLine);
    QVERIFY(parsed.ok());
    const cli::CommandResult checked =
        cli::checkInvocation(parsed.invocation, cli::RunHost(dir.path()));
    QCOMPARE(checked.exit, exit);
    QCOMPARE(checked.accepted(), exit == 0);
    QCOMPARE(checked.err.split('\n').first(), firstErrorLine);
    QCOMPARE(checked.out, QString());
}

void InvocationTest::checkWritesNothing()
{
    test::LineFixture f;
    QVERIFY(f.started);
    // Listed after the fixture has set up its own files, so that only what a check adds can make a
    // difference.
    const QStringList before = filesUnder(f.folder.path());
    const QString preview = f.folder.filePath("page.png");
    const QString log = f.folder.filePath("wire.log");
    // Commands that, when run, would send, keep a record, write a log or draw a preview. baud gets
    // --yes so that its question does not refuse it first.
    for (const QStringList &commandLine :
         {QStringList{"scroll", "AB"}, QStringList{"--yes", "baud", "9600"},
          QStringList{"static-text", "AB"}, QStringList{"scroll-params", "--save"},
          QStringList{"--log", log, "page-store", "temporary", "A"},
          QStringList{"page-store", "3", "--preview", preview, "A"},
          QStringList{"message-store", "--large", "1", "A"},
          QStringList{"shortcut-store", "1", "text:A"}}) {
        cli::ParsedInvocation parsed =
            cli::parseCommandLine(QStringList{"--port", f.line->portPath()} + commandLine);
        QVERIFY(parsed.ok());
        // The check is lent a working line on purpose: if it sent anything, the frames read at the
        // end would show it.
        const cli::CommandResult checked = cli::checkInvocation(
            parsed.invocation, cli::RunHost(f.folder.path(), nullptr, &f.serialLine));
        QVERIFY2(checked.accepted(), qPrintable(commandLine.join(' ') + ": " + checked.err));
        QCOMPARE(filesUnder(f.folder.path()), before);
    }
    // Only the marker reached the device.
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
}

void InvocationTest::runsOnTheHostsLine()
{
    test::LineFixture f;
    QVERIFY(f.started);
    QList<QByteArray> seenByHost;
    cli::RunHost host(f.folder.path(), nullptr, &f.serialLine);
    // Called with the session of the run, which lets a host follow the bytes as they are written
    // instead of waiting for the result. The list is captured by reference and must outlive the
    // runs made with this host.
    host.sessionReady = [&](link::SerialSession &session) {
        connect(&session, &link::SerialSession::wrote,
                [&](const QByteArray &bytes) { seenByHost << bytes; });
    };
    cli::Invocation scroll = request("scroll", {"AB"}, {{"to", "0"}});
    scroll.port = f.line->portPath();
    const cli::CommandResult sent = cli::runInvocation(scroll, host);
    QCOMPARE(sent.exit, 0);
    QCOMPARE(sent.out, QString());
    QCOMPARE(sent.err, QString());
    // Joined, the three writes are the one frame the device reports below: 5A5B00220000, then
    // 000004, then the text. The address "0" is the third byte, 00.
    const QList<QByteArray> writes{hex("5A5B00220000"), hex("000004"), hex("A3C1A3C2")};
    QCOMPARE(sent.writes, writes);
    QCOMPARE(seenByHost, writes);
    // The device reads at the other end of the line, so its frame may arrive after the run has
    // returned.
    QVERIFY(f.line->waitForFrames(1));
    QCOMPARE(f.line->frames().first().bytes, hex("5A5B00220000000004A3C1A3C2"));
    // The record goes to the host's folder and keeps the text as typed, not in the full width that
    // was sent.
    QCOMPARE(store::readTextRecord(f.paths, "Fszk_Gdd"), QStringLiteral("AB"));

    // The lent line is the one written to, whatever the port says.
    f.line->clearFrames();
    // The port still names the fixture's device, but this line takes the bytes. It is lent by
    // pointer, so it has to live until the run returns.
    cli::DryRunLine lent;
    scroll.arguments = QStringList{"CD"};
    const cli::CommandResult onLent =
        cli::runInvocation(scroll, cli::RunHost(f.folder.path(), nullptr, &lent));
    QCOMPARE(onLent.exit, 0);
    QCOMPARE(onLent.writes.last(), hex("A3C3A3C4"));
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});

    // A port error and a usage error come back as captionctl says them.
    scroll.port = f.folder.filePath("no-such-port");
    // Back on the fixture's serial line, which does open the port by name, so a path that does not
    // exist gives exit 2.
    const cli::CommandResult failed = cli::runInvocation(scroll, host);
    QCOMPARE(failed.exit, 2);
    QCOMPARE(failed.err, QStringLiteral("该串口不存在！\n设备：") + scroll.port + "\n");
    // The request parses, and the run itself refuses the number 11 before writing anything, so
    // this host needs no line.
    const cli::CommandResult usage =
        cli::runInvocation(request("display", {"11"}, {}), cli::RunHost(f.folder.path()));
    QCOMPARE(usage.exit, 64);
    QCOMPARE(usage.err, QStringLiteral("captionctl: FUNCTION 11 is not a display function\n"
                                       "Try 'captionctl --help'.\n"));
    QVERIFY(usage.writes.isEmpty());
}

void InvocationTest::scopes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<cli::Scope>("scope");
    QTest::newRow("status") << "status" << QVariantMap{{"json", true}} << cli::Scope::Read;
    QTest::newRow("scan") << "scan" << QVariantMap{} << cli::Scope::Read;
    QTest::newRow("scroll") << "scroll" << QVariantMap{{"small", true}} << cli::Scope::Send;
    // An option can raise the scope of a command: power-on takes scroll from Send to Admin. Given
    // as false it must not, as the next row shows.
    QTest::newRow("scroll power-on")
        << "scroll" << QVariantMap{{"power-on", true}} << cli::Scope::Admin;
    QTest::newRow("scroll power-on false")
        << "scroll" << QVariantMap{{"power-on", false}} << cli::Scope::Send;
    QTest::newRow("call-page") << "call-page" << QVariantMap{} << cli::Scope::Send;
    QTest::newRow("call-page power-on")
        << "call-page" << QVariantMap{{"power-on", true}} << cli::Scope::Admin;
    QTest::newRow("captions") << "captions" << QVariantMap{} << cli::Scope::Send;
    QTest::newRow("message-store") << "message-store" << QVariantMap{} << cli::Scope::Admin;
    QTest::newRow("scroll-params") << "scroll-params" << QVariantMap{} << cli::Scope::Admin;
    QTest::newRow("baud") << "baud" << QVariantMap{} << cli::Scope::Admin;
    QTest::newRow("write-address") << "write-address" << QVariantMap{} << cli::Scope::Admin;
    QTest::newRow("as-run") << "as-run" << QVariantMap{{"json", true}} << cli::Scope::Read;
    // Pruning removes rows of the record: the program folder's keeper decides.
    QTest::newRow("as-run prune") << "as-run" << QVariantMap{{"before", "2026-12-01"}}
                                  << cli::Scope::Admin;
}

void InvocationTest::scopes()
{
    QFETCH(QString, command);
    QFETCH(QVariantMap, options);
    QFETCH(cli::Scope, scope);
    // No arguments are passed, even for commands that need some: the scope follows from the
    // command and its options alone and can be asked before anything is checked or run.
    QCOMPARE(request(command, {}, options).scope(), scope);
}

void InvocationTest::everyCommandHasAPage()
{
    QStringList names;
    // Taken by reference because findCommand() is compared by address below; a copy would never be
    // equal.
    for (const cli::CommandSpec &command : cli::commandTable()) {
        // Tested before the name is added, so a second entry with the same name fails here. Such
        // an entry could not be found by name.
        QVERIFY2(!names.contains(command.name), qPrintable(command.name));
        names << command.name;
        QVERIFY(command.run);
        // A page opens with the synopsis, a blank line and text indented by four spaces.
        QVERIFY(command.page().startsWith(command.synopsis + "\n\n    "));
        QCOMPARE(cli::findCommand(command.name), &command);
    }
    QCOMPARE(cli::findCommand("bogus"), nullptr);
}

QTEST_MAIN(InvocationTest)
#include "tst_invocation.moc"
