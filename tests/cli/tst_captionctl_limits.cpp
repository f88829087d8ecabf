// captionctl's refusals and limits, written out: every command's argument checks with the exit
// status and the first line on standard error, every limit at its value and one past it, the
// rates and their codes, and the line time a transfer is judged by.
#include "captionctl_run.h"
#include "cli/dry_run_line.h"
#include "hex.h"
#include "link/baud_rates.h"
#include "link/serial_session.h"
#include "scripted_dialogs.h"
#include "store/app_paths.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace caption;
using test::hex;
using test::runCaptionctl;

namespace {

// In both tables below, status 64 goes with a message that starts with "captionctl: ", for
// arguments the tool cannot take. Status 1 goes with the bare text of a refusal by the command's
// own checks. Changing a check from one kind to the other changes the status and the text
// together.
constexpr int kUsage = 64;
constexpr int kRefused = 1;
// Under --dry-run this means that the arguments were accepted; refusals() branches on it and then
// ignores the error column.
constexpr int kSent = 0;

// "PICTURE:WxH" in the arguments becomes a picture of that size in the folder.
QStringList withPictures(QStringList arguments, const QString &folder)
{
    // The list is the function's own copy, and the reference lets each placeholder be replaced in
    // it by the path of a file.
    for (QString &a : arguments) {
        if (!a.startsWith(QLatin1String("PICTURE:")))
            continue;
        // Eight characters, "PICTURE:", are cut off, so "PICTURE:816x117" leaves 816 and 117.
        const QStringList size = a.mid(8).split('x');
        QImage image(size.at(0).toInt(), size.at(1).toInt(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels until it is filled. The single black dot keeps the
        // picture from being blank.
        image.fill(Qt::white);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        // The size is part of the file name, as in picture-816x117.png, so two sizes in one folder
        // do not overwrite each other and a size already there is not saved again.
        a = folder + QStringLiteral("/picture-%1.png").arg(a.mid(8));
        if (!QFile::exists(a))
            image.save(a);
    }
    return arguments;
}

// The unit is decoded from UTF-8 first, so "字" repeated 510 times is 510 characters long and not
// three times that.
QString repeated(const char *unit, int times)
{
    return QString::fromUtf8(unit).repeated(times);
}

// Lines of the given lengths, each of "字".
QString lines(const QList<int> &lengths)
{
    // The lengths become lines joined by line breaks: {2, 1} gives "字字", a break and "字". There is
    // one break fewer than there are lines, which matters where the code bytes are counted.
    QStringList all;
    for (const int n : lengths)
        all << repeated("字", n);
    return all.join('\n');
}

// Builds text items for shortcut-store: as many full segments of 510 characters as asked, then one
// shorter segment unless lastCharacters is 0. The payload's size can so be set close to its limit
// without breaking the limit of a segment.
QStringList shortcutItems(int segments, int lastCharacters)
{
    QStringList items;
    for (int i = 0; i < segments; ++i)
        items << QStringLiteral("text:") + repeated("字", 510);
    if (lastCharacters > 0)
        items << QStringLiteral("text:") + repeated("字", lastCharacters);
    return items;
}

QString queue(int count)
{
    QStringList addresses;
    // The remainder keeps the addresses within 0-254, the range a queue takes. queue(255) has each
    // of them once; queue(256) goes back to 0 for its last, so it is refused for its length and
    // not for an address out of range.
    for (int i = 0; i < count; ++i)
        addresses << QString::number(i % 255);
    return QStringLiteral("queue:") + addresses.join(',');
}

// The order and types here must match the columns that refusals_data and limits_data declare. The
// QStringList parameter lets the tables write their arguments as plain brace lists.
void addRow(const char *name, const QStringList &arguments, int exit, const QString &error)
{
    QTest::newRow(name) << arguments << exit << error;
}

} // namespace

// Two tables of command lines share one body, which runs each as a dry run and compares the exit
// status and the first error line. The rate and line time tests go further down: they compare the
// frames of a dry run with the codes, and ask a SerialSession over a DryRunLine for its timing, so
// no port is opened for them. Each data row gets its own temporary folder, so settings or stored
// pages left by one row cannot change the result of the next.
class CaptionctlLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void limits_data();
    // Qt Test finds limits_data by the name of this slot, and QFETCH reads the table of the test
    // that is running, so the same body serves both. Both tables must therefore declare the
    // columns arguments, exit and error.
    void limits() { refusals(); }
    void rates_data();
    void rates();
    void lineTimes_data();
    void lineTimes();
    void progressFromOneSecondOfLineTime_data();
    void progressFromOneSecondOfLineTime();
};

void CaptionctlLimitsTest::refusals_data()
{
    // Each run is a dry run: nothing would be sent, and nothing is printed on standard output.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("error"); // the first line on standard error

    // The tool's own arguments.
    addRow("no command", {}, kUsage, "captionctl: no command given");
    addRow("unknown command", {"bogus"}, kUsage, "captionctl: unknown command \"bogus\"");
    // This message names the option without its dashes, while the one for a missing value keeps
    // them.
    addRow("unknown option", {"scroll", "--loud", "x"}, kUsage,
           "captionctl: Unknown option 'loud'.");
    addRow("option without its value", {"scroll", "x", "--close-after"}, kUsage,
           "captionctl: Missing value after '--close-after'.");
    addRow("empty port", {"--port", "", "restart"}, kUsage, "captionctl: --port must not be empty");
    addRow("empty rate", {"--baud", "", "restart"}, kUsage, "captionctl: --baud must not be empty");
    addRow("empty folder", {"--data-dir", "", "restart"}, kUsage,
           "captionctl: --data-dir must not be empty");
    addRow("empty log", {"--log", "", "restart"}, kUsage, "captionctl: --log must not be empty");
    addRow("rate 300", {"--baud", "300", "restart"}, kUsage,
           "captionctl: --baud must be one of 1200 2400 4800 9600 19200 38400 57600 115200");
    // The rate is matched as it is written: 9600.0 has the value of a listed rate and is still
    // refused.
    addRow("rate 9600.0", {"--baud", "9600.0", "restart"}, kUsage,
           "captionctl: --baud must be one of 1200 2400 4800 9600 19200 38400 57600 115200");
    addRow("port COM13", {"--port", "COM13", "restart"}, kUsage,
           "captionctl: --port COMn must be a number 1-12, not \"13\"");
    addRow("port URL without a port", {"--port", "tcp://127.0.0.1", "restart"}, kUsage,
           "captionctl: --port tcp://127.0.0.1: not HOST:PORT (an IPv6 address goes in "
           "brackets)");
    addRow("address 300", {"--to", "300", "restart"}, kUsage,
           "captionctl: --to \"300\": 地址码不能大于255");
    // An address that is no number, and a negative one as well, gets the text about decimal
    // numbers 0-255; one that is too large, such as 300, gets the text about the maximum.
    addRow("address abc", {"--to", "abc", "restart"}, kUsage,
           "captionctl: --to \"abc\": 地址码必须为0-255的十进制数");
    addRow("address -1", {"--to", "-1", "restart"}, kUsage,
           "captionctl: --to \"-1\": 地址码必须为0-255的十进制数");
    // Addresses in a queue end at 254, one below what --to takes alone, because 255 addresses all
    // devices.
    addRow("queued address x", {"--to", "queue:1,x", "restart"}, kUsage,
           "captionctl: a queued address must be a number 0-254, not \"x\"");

    // Surplus and missing arguments.
    addRow("scroll without TEXT", {"scroll"}, kUsage, "captionctl: scroll takes TEXT");
    addRow("scroll with two", {"scroll", "a", "b"}, kUsage, "captionctl: scroll takes TEXT");
    addRow("static-text with two", {"static-text", "a", "b"}, kUsage,
           "captionctl: static-text takes TEXT");
    addRow("call-page without SLOT", {"call-page"}, kUsage, "captionctl: call-page takes SLOT");
    addRow("call-shortcut with two", {"call-shortcut", "1", "2"}, kUsage,
           "captionctl: call-shortcut takes SLOT");
    addRow("restart with one", {"restart", "now"}, kUsage,
           "captionctl: restart takes no arguments");
    // --yes answers the question beforehand, so the surplus argument is the one thing left to
    // refuse. The status row below gives a valid --to for the same reason.
    addRow("delete-power-on with one", {"--yes", "delete-power-on", "all"}, kUsage,
           "captionctl: delete-power-on takes no arguments");
    addRow("identify with one", {"identify", "1"}, kUsage,
           "captionctl: identify takes no arguments");
    addRow("scroll-params with one", {"scroll-params", "1"}, kUsage,
           "captionctl: scroll-params takes no arguments");
    addRow("status with one", {"--to", "1", "status", "1"}, kUsage,
           "captionctl: status takes no arguments");
    addRow("baud without one", {"baud"}, kUsage, "captionctl: baud takes INDEX");
    addRow("display without one", {"display"}, kUsage, "captionctl: display takes FUNCTION");
    addRow("display-items with two", {"display-items", "1", "2"}, kUsage,
           "captionctl: display-items takes INDEX");
    addRow("write-address without one", {"write-address"}, kUsage,
           "captionctl: write-address takes NEW");
    addRow("page-store without TEXT", {"page-store", "1"}, kUsage,
           "captionctl: page-store takes LOCATION and TEXT or --picture FILE");
    // TEXT and --picture exclude each other, and giving both is answered with the same line as
    // giving neither.
    addRow("page-store picture and TEXT", {"page-store", "1", "x", "--picture", "PICTURE:16x16"},
           kUsage, "captionctl: page-store takes LOCATION and TEXT or --picture FILE");
    addRow("page-params without LOCATION", {"page-params"}, kUsage,
           "captionctl: page-params takes LOCATION");
    addRow("message-store without TEXT", {"message-store", "--large", "1"}, kUsage,
           "captionctl: message-store takes SLOT and TEXT or --picture FILE");
    addRow("shortcut-store without SLOT", {"shortcut-store"}, kUsage,
           "captionctl: shortcut-store takes SLOT and ITEM…");

    // Sizes: exactly one of --large and --small where the command needs it.
    addRow("call-message without a size", {"call-message", "1"}, kUsage,
           "captionctl: call-message takes --large or --small");
    addRow("call-message with both sizes", {"call-message", "--large", "--small", "1"}, kUsage,
           "captionctl: call-message takes --large or --small");
    addRow("message-store without a size", {"message-store", "1", "x"}, kUsage,
           "captionctl: message-store takes --large or --small");
    addRow("message-store with both sizes", {"message-store", "--large", "--small", "1", "x"},
           kUsage, "captionctl: message-store takes --large or --small");
    // A shortcut may be stored with neither size, as the row "store shortcut 16" in limits_data
    // shows, so here it is just the pair that is refused. The two commands above need exactly one.
    addRow("shortcut-store with both sizes",
           {"shortcut-store", "--large", "--small", "1", "text:x"}, kUsage,
           "captionctl: shortcut-store takes --large or --small, not both");

    // Slots, pages and locations.
    addRow("call-message slot x", {"call-message", "--small", "x"}, kUsage,
           "captionctl: SLOT must be a number 1-30, not \"x\"");
    addRow("page-store location x", {"page-store", "x", "中"}, kUsage,
           "captionctl: LOCATION must be a page 1-12, logo or temporary, not \"x\"");
    // "logo" is a location the tool knows, so this is not a usage error: the command itself
    // refuses it, with status 1. The unknown location "x" above ends with 64.
    addRow("page-params of the logo", {"page-params", "logo"}, kRefused,
           "台标、角标不能单独修改显示参数。");
    addRow("shortcut item of no kind", {"shortcut-store", "1", "x"}, kUsage,
           "captionctl: ITEM must be text:TEXT or message:N, not \"x\"");
    // The item has the right form and its number is out of range, which the command's own check
    // refuses with status 1. A SLOT of 31 for call-message is a usage error, although the range
    // 1-30 is the same.
    addRow("shortcut message 31", {"shortcut-store", "1", "message:31"}, kRefused,
           "添加的图文短信编号必须为1-30的十进制数");
    addRow("shortcut without items", {"shortcut-store", "1"}, kRefused, "还没有添加滚动信息");
    addRow("shortcut empty text", {"shortcut-store", "1", "text:"}, kRefused,
           "没有要添加的字符，请输入");

    // Display functions and items, captions.
    addRow("display 11", {"display", "11"}, kUsage,
           "captionctl: FUNCTION 11 is not a display function");
    // Both this and display 11 above lie inside the accepted range, 0-16 for the items and 8-17
    // for the functions. They are gaps within it, so a check of the two ends alone would let them
    // through.
    addRow("display-items 8", {"display-items", "8"}, kUsage,
           "captionctl: INDEX 8 is the list's cancel entry");
    addRow("captions maybe", {"captions", "maybe"}, kUsage, "captionctl: captions takes on or off");
    addRow("captions without one", {"captions"}, kUsage, "captionctl: captions takes on or off");

    // Lists and fields of the drawing commands.
    addRow("layout diagonal", {"page-store", "1", "--layout", "diagonal", "中"}, kUsage,
           "captionctl: --layout must be horizontal or vertical, not \"diagonal\"");
    addRow("font not installed", {"page-store", "1", "--font", "No Such Font", "中"}, kUsage,
           "captionctl: --font \"No Such Font\" is not an installed font family (fc-list : "
           "family lists them)");
    // The folder is fresh and names no device model, so message-store holds the zoom at 20 and
    // refuses 21. page-store has no such tie: limits_data has it take a vertical shift of 40.
    addRow("message vertical shift off VX32",
           {"message-store", "--large", "1", "--zoom", "21", "中"}, kUsage,
           "captionctl: --vertical-shift and --zoom are for the device model VX32 (xinghao.txt "
           "\"0\"); other models keep 20 (原形)");
    // A negative position and a dot size of 0 get the same text, which asks for digits.
    addRow("static position -5", {"static-text", "--position", "-5", "AB"}, kRefused,
           "输入应为数字");
    addRow("page dot size 0", {"page-store", "1", "--size", "0", "中"}, kRefused, "输入应为数字");

    // Seconds, addressing and questions.
    addRow("close-after -5", {"scroll", "--close-after", "-5", "x"}, kUsage,
           "captionctl: --close-after must be whole seconds 0-60000, not \"-5\"");
    // Three texts answer a bad --close-after. A negative or fractional number gets the range, as
    // here; "abc" gets the one about decimal numbers; and anything above 60000, even 60000.4, gets
    // the one about the maximum in limits_data.
    addRow("close-after 1.5", {"call-page", "--close-after", "1.5", "1"}, kUsage,
           "captionctl: --close-after must be whole seconds 0-60000, not \"1.5\"");
    addRow("close-after abc", {"call-shortcut", "--close-after", "abc", "1"}, kUsage,
           "captionctl: --close-after \"abc\": 定时时间必须为十进制数");
    addRow("status without --to", {"status"}, kUsage,
           "captionctl: status reads one device: give its address with --to ADDR (0-254)");
    addRow("status of a queue", {"--to", "queue:1,2", "status"}, kUsage,
           "captionctl: status takes --to ADDR (one device)");
    // 255 is a valid address for --to, so the line parses and the command refuses it with status
    // 1: a status query has to name one device. A missing --to or a queue is a usage error.
    addRow("status of 255", {"--to", "255", "status"}, kRefused,
           "这个操作不能为广播地址，只能指定特定设备，请修改指定地址码！");
    addRow("scan without --to", {"scan"}, kUsage,
           "captionctl: scan takes --to book or --to queue:A,B,…");
    // The data folder was just made, so the address book has no addresses. The request is well
    // formed and ends with status 1.
    addRow("empty address book", {"--to", "book", "restart"}, kRefused,
           "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！");
    // --yes is given, so it is --to that is refused here and not an unanswered question. The new
    // address goes out to all devices, which is why one device alone may be connected.
    addRow("write-address with --to", {"--to", "1", "--yes", "write-address", "2"}, kUsage,
           "captionctl: write-address goes to every device (255) and takes no --to; connect "
           "only the device to renumber");
    // The console's question, its lines as the console breaks them.
    addRow("write-address not confirmed", {"write-address", "2"}, kRefused,
           "向设备写入地址码时不能有多台设备连接\r");
    // Without --yes the question counts as answered No, and its text is the first line on standard
    // error.
    addRow("delete-power-on not confirmed", {"delete-power-on"}, kRefused,
           "这个操作将删除所有的开机显示信息，确定吗？");
    addRow("baud index x", {"baud", "x"}, kUsage,
           "captionctl: INDEX must be a number 0-7 or a rate 1200-115200, not \"x\"");
}

// Runs one command line as a dry run and checks where its output went: an accepted one prints on
// standard output, a refused one prints its reason on standard error and nothing on standard
// output.
void CaptionctlLimitsTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, error);
    QTemporaryDir dir;
    // --dry-run goes before the command name. The pictures are made in the folder that also serves
    // as the data folder, and the temporary directory removes both at the end of the row.
    const test::CaptionctlRun run =
        runCaptionctl(QStringList{"--dry-run"} + withPictures(arguments, dir.path()), dir.path());
    QCOMPARE(run.exit, exit);
    if (exit == kSent) {
        // Accepted: the dry run printed what it would send (a store's notice is on stderr).
        QVERIFY(!run.out.isEmpty());
        // Standard error is not compared for an accepted run, since a store may have put its
        // notice there.
        return;
    }
    // The text is split at '\n' alone, so a '\r' before the break stays at the end of the line;
    // the write-address row expects it there.
    QCOMPARE(run.err.split('\n').first(), error);
    QCOMPARE(run.out, QString());
}

void CaptionctlLimitsTest::limits_data()
{
    // Each limit at its value, accepted, and one past it, refused (a dry run either way).
    // The picture limits are checked on the size as read, before the width is fitted.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("error");
    const QString none;

    // Addressing.
    addRow("address 255", {"--to", "255", "restart"}, kSent, none);
    addRow("address 256", {"--to", "256", "restart"}, kUsage,
           "captionctl: --to \"256\": 地址码不能大于255");
    // The number is compared as typed and not rounded first: 255.4 would round to 255 and is
    // refused as too large. -0.4 below would round to 0 and is refused as well.
    addRow("address 255.4", {"--to", "255.4", "restart"}, kUsage,
           "captionctl: --to \"255.4\": 地址码不能大于255");
    addRow("address 0", {"--to", "0", "restart"}, kSent, none);
    addRow("address -0.4", {"--to", "-0.4", "restart"}, kUsage,
           "captionctl: --to \"-0.4\": 地址码必须为0-255的十进制数");
    addRow("queued address 254", {"--to", "queue:254", "restart"}, kSent, none);
    // The first address of the pair is valid, so the row shows that the later addresses of a queue
    // are checked too, and that the message names the one at fault.
    addRow("queued address 255", {"--to", "queue:254,255", "restart"}, kUsage,
           "captionctl: a queued address must be a number 0-254, not \"255\"");
    addRow("255 queued", {"--to", queue(255), "restart"}, kSent, none);
    // The last of the 256 addresses is 0 for the second time. Repeats count towards the limit, and
    // going past it ends with status 1.
    addRow("256 queued", {"--to", queue(256), "restart"}, kRefused, "地址队列最多只能有255个地址");
    addRow("port COM12", {"--port", "COM12", "restart"}, kSent, none);
    addRow("port COM13", {"--port", "COM13", "restart"}, kUsage,
           "captionctl: --port COMn must be a number 1-12, not \"13\"");
    addRow("write address 254", {"--yes", "write-address", "254"}, kSent, none);
    // The new address is checked by the command and not as an option of the tool, so these two end
    // with status 1, where --to 256 ends with 64. 254 is the highest because 255 stands for all
    // devices.
    addRow("write address 254.4", {"--yes", "write-address", "254.4"}, kRefused,
           "地址码不能大于254");
    addRow("write address 255", {"--yes", "write-address", "255"}, kRefused, "地址码不能大于254");

    // Slots and pages.
    addRow("message slot 1", {"call-message", "--large", "1"}, kSent, none);
    // Slots are counted from 1, so 0 is one below the range, here and for the pages further down.
    addRow("message slot 0", {"call-message", "--large", "0"}, kUsage,
           "captionctl: SLOT must be a number 1-30, not \"0\"");
    addRow("message slot 30", {"call-message", "--small", "30"}, kSent, none);
    addRow("message slot 31", {"call-message", "--small", "31"}, kUsage,
           "captionctl: SLOT must be a number 1-30, not \"31\"");
    addRow("shortcut slot 16", {"call-shortcut", "16"}, kSent, none);
    addRow("shortcut slot 17", {"call-shortcut", "17"}, kUsage,
           "captionctl: SLOT must be a number 1-16, not \"17\"");
    addRow("page slot 12", {"call-page", "12"}, kSent, none);
    addRow("page slot 13", {"call-page", "13"}, kUsage,
           "captionctl: SLOT must be a number 1-12, not \"13\"");
    addRow("page slot 0", {"call-page", "0"}, kUsage,
           "captionctl: SLOT must be a number 1-12, not \"0\"");
    addRow("store message 30", {"message-store", "--small", "30", "中"}, kSent, none);
    addRow("store message 31", {"message-store", "--small", "31", "中"}, kUsage,
           "captionctl: SLOT must be a number 1-30, not \"31\"");
    addRow("store shortcut 16", {"shortcut-store", "16", "text:x"}, kSent, none);
    addRow("store shortcut 17", {"shortcut-store", "17", "text:x"}, kUsage,
           "captionctl: SLOT must be a number 1-16, not \"17\"");
    addRow("store page 12", {"page-store", "12", "中"}, kSent, none);
    // page-store and page-params also take the words logo and temporary, so their message lists
    // them; call-page takes a number alone and says 1-12.
    addRow("store page 13", {"page-store", "13", "中"}, kUsage,
           "captionctl: LOCATION must be a page 1-12, logo or temporary, not \"13\"");
    addRow("store page 0", {"page-store", "0", "中"}, kUsage,
           "captionctl: LOCATION must be a page 1-12, logo or temporary, not \"0\"");
    addRow("page params 12", {"page-params", "12"}, kSent, none);
    addRow("page params 13", {"page-params", "13"}, kUsage,
           "captionctl: LOCATION must be a page 1-12, logo or temporary, not \"13\"");

    // Display functions and items, rate indexes.
    addRow("display 8", {"display", "8"}, kSent, none);
    // The numbers of the display functions start at 8, so the lower end is tested as well as the
    // upper.
    addRow("display 7", {"display", "7"}, kUsage,
           "captionctl: FUNCTION must be a number 8-17, not \"7\"");
    addRow("display 17", {"display", "17"}, kSent, none);
    addRow("display 18", {"display", "18"}, kUsage,
           "captionctl: FUNCTION must be a number 8-17, not \"18\"");
    addRow("display item 16", {"display-items", "16"}, kSent, none);
    addRow("display item 17", {"display-items", "17"}, kUsage,
           "captionctl: INDEX must be a number 0-16, not \"17\"");
    addRow("rate index 7", {"baud", "7"}, kSent, none);
    // The argument may be an index or a rate. The indexes end at 7 and the rates begin at 1200, so
    // the two cannot be confused, and 8 is neither.
    addRow("rate index 8", {"baud", "8"}, kUsage,
           "captionctl: INDEX must be a number 0-7 or a rate 1200-115200, not \"8\"");

    // Seconds and intervals.
    addRow("close after 60000", {"scroll", "--close-after", "60000", "x"}, kSent, none);
    addRow("close after 60001", {"scroll", "--close-after", "60001", "x"}, kUsage,
           "captionctl: --close-after \"60001\": 定时时间不能大于60000秒(16.6小时)");
    // The fraction counts: 60000.4 is past the maximum although it would round down to it.
    addRow("close after 60000.4", {"scroll", "--close-after", "60000.4", "x"}, kUsage,
           "captionctl: --close-after \"60000.4\": 定时时间不能大于60000秒(16.6小时)");
    // 0 is the lower end of the range and is accepted; -5 is refused in the other table.
    addRow("close after 0", {"scroll", "--close-after", "0", "x"}, kSent, none);
    addRow("interval 60000", {"scroll-params", "--interval", "60000"}, kSent, none);
    // The interval has the same maximum as --close-after, but scroll-params checks it itself, so
    // the refusal has status 1 and no "captionctl: " in front.
    addRow("interval 60000.4", {"scroll-params", "--interval", "60000.4"}, kRefused,
           "循环间隔时间不能大于60000秒(16.6小时)");
    addRow("interval 60001", {"scroll-params", "--interval", "60001"}, kRefused,
           "循环间隔时间不能大于60000秒(16.6小时)");

    // Vertical positions.
    const QString sendPosition =
        "Pal制式时，垂直位置的取值范围最大值为590，Ntsc制式时，取值范围最大值为490";
    // One maximum has two wordings. static-text, scroll-params and the temporary page answer with
    // the first; a numbered page and page-params answer with this one. The tests go by the larger
    // maximum, 590, which belongs to Pal.
    const QString staticPosition = "Pal制式取值范围最大值为590，Ntsc制式取值范围最大值为490";
    addRow("static text at 590", {"static-text", "--position", "590", "AB"}, kSent, none);
    addRow("static text at 590.4", {"static-text", "--position", "590.4", "AB"}, kRefused,
           sendPosition);
    addRow("static text at 591", {"static-text", "--position", "591", "AB"}, kRefused,
           sendPosition);
    addRow("scroll position 590", {"scroll-params", "--position", "590"}, kSent, none);
    addRow("scroll position 591", {"scroll-params", "--position", "591"}, kRefused, sendPosition);
    addRow("page at 590", {"page-store", "1", "--position", "590", "中"}, kSent, none);
    addRow("page at 591", {"page-store", "1", "--position", "591", "中"}, kRefused, staticPosition);
    addRow("temporary at 590", {"page-store", "temporary", "--position", "590", "中"}, kSent, none);
    addRow("temporary at 591", {"page-store", "temporary", "--position", "591", "中"}, kRefused,
           sendPosition);
    addRow("page params at 590", {"page-params", "1", "--position", "590"}, kSent, none);
    addRow("page params at 591", {"page-params", "1", "--position", "591"}, kRefused,
           staticPosition);

    // Lists of the static panels.
    addRow("spacing 16", {"static-text", "--spacing", "16", "AB"}, kSent, none);
    // static-text calls these values "a number", while page-store and scroll-params call theirs "a
    // list position"; the wording differs by command even where the range is the same.
    addRow("spacing 17", {"static-text", "--spacing", "17", "AB"}, kUsage,
           "captionctl: --spacing must be a number 0-16, not \"17\"");
    addRow("offset 72", {"static-text", "--offset", "72", "AB"}, kSent, none);
    addRow("offset 73", {"static-text", "--offset", "73", "AB"}, kUsage,
           "captionctl: --offset must be a number 0-72, not \"73\"");
    addRow("background 16", {"static-text", "--background", "16", "AB"}, kSent, none);
    addRow("background 17", {"static-text", "--background", "17", "AB"}, kUsage,
           "captionctl: --background must be a number 0-16, not \"17\"");
    addRow("brightness 3", {"static-text", "--brightness", "3", "AB"}, kSent, none);
    addRow("brightness 4", {"static-text", "--brightness", "4", "AB"}, kUsage,
           "captionctl: --brightness must be a number 0-3, not \"4\"");
    addRow("page offset 72", {"page-store", "1", "--offset", "72", "中"}, kSent, none);
    // The offset has a range for each kind of panel: 0-72 here and for static-text, but 0-63 for
    // scroll-params below.
    addRow("page offset 73", {"page-store", "1", "--offset", "73", "中"}, kUsage,
           "captionctl: --offset must be a list position 0-72, not \"73\"");
    addRow("extra height 20", {"page-store", "1", "--extra-height", "20", "中"}, kSent, none);
    addRow("extra height 21", {"page-store", "1", "--extra-height", "21", "中"}, kUsage,
           "captionctl: --extra-height must be a list position 0-20, not \"21\"");
    addRow("vertical shift 40", {"page-store", "1", "--vertical-shift", "40", "中"}, kSent, none);
    addRow("vertical shift 41", {"page-store", "1", "--vertical-shift", "41", "中"}, kUsage,
           "captionctl: --vertical-shift must be a list position 0-40, not \"41\"");

    // Lists of the scroll parameters.
    addRow("repetitions 24", {"scroll-params", "--repetitions", "24"}, kSent, none);
    addRow("repetitions 25", {"scroll-params", "--repetitions", "25"}, kUsage,
           "captionctl: --repetitions must be a list position 0-24, not \"25\"");
    addRow("scroll brightness 4", {"scroll-params", "--brightness", "4"}, kSent, none);
    // The scroll list has one brightness more than the static one, 0-4 against 0-3.
    addRow("scroll brightness 5", {"scroll-params", "--brightness", "5"}, kUsage,
           "captionctl: --brightness must be a list position 0-4, not \"5\"");
    addRow("bar background 16", {"scroll-params", "--background", "16"}, kSent, none);
    addRow("bar background 17", {"scroll-params", "--background", "17"}, kUsage,
           "captionctl: --background must be a list position 0-16, not \"17\"");
    addRow("bar top 45", {"scroll-params", "--bar-top", "45"}, kSent, none);
    addRow("bar top 46", {"scroll-params", "--bar-top", "46"}, kUsage,
           "captionctl: --bar-top must be a list position 0-45, not \"46\"");
    addRow("bar bottom 45", {"scroll-params", "--bar-bottom", "45"}, kSent, none);
    addRow("bar bottom 46", {"scroll-params", "--bar-bottom", "46"}, kUsage,
           "captionctl: --bar-bottom must be a list position 0-45, not \"46\"");
    addRow("speed 15", {"scroll-params", "--speed", "15"}, kSent, none);
    addRow("speed 16", {"scroll-params", "--speed", "16"}, kUsage,
           "captionctl: --speed must be a list position 0-15, not \"16\"");
    addRow("scroll offset 63", {"scroll-params", "--offset", "63"}, kSent, none);
    addRow("scroll offset 64", {"scroll-params", "--offset", "64"}, kUsage,
           "captionctl: --offset must be a list position 0-63, not \"64\"");

    // Dot sizes.
    addRow("page dot size 310", {"page-store", "1", "--size", "310", "中"}, kSent, none);
    // The maximum in pixels gives the same border: 310 x 310 is 96100, within 96256, and 311 x 311
    // is 96721, past it.
    addRow("page dot size 311", {"page-store", "1", "--size", "311", "中"}, kRefused,
           "字符原形最大点阵不能超过310*310，最大像素不能超过96256");
    addRow("temporary dot size 364", {"page-store", "temporary", "--size", "364", "中"}, kSent,
           none);
    // The border lies where the pixel maximum puts it: 364 x 364 is 132496, within 133120, and 365
    // x 365 is 133225, past it.
    addRow("temporary dot size 365", {"page-store", "temporary", "--size", "365", "中"}, kRefused,
           "字符原形最大点阵不能超过360*360，最大像素不能超过133120");

    // Text lengths.
    addRow("scroll 2000 characters", {"scroll", repeated("字", 2000)}, kSent, none);
    addRow("scroll 2001 characters", {"scroll", repeated("字", 2001)}, kRefused,
           "超出范围，最多能发送2000个字符");
    // Small font, no spacing: twelve lines, ten of 10 characters and two of 11, are
    // 2 x 122 + 11 breaks = 255 code bytes; eleven lines, two of 12 and nine of 11, 256.
    addRow("static text of 255 code bytes",
           {"static-text", "--small", "--spacing", "0",
            lines({11, 11, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10})},
           kSent, none);
    // Two lines of 12 and nine of 11 are 123 characters, 246 bytes at two each, and the ten breaks
    // make 256. The spacing of 0 keeps the scan lines low enough that the code bytes are what is
    // refused.
    addRow("static text of 256 code bytes",
           {"static-text", "--small", "--spacing", "0",
            lines({12, 12, 11, 11, 11, 11, 11, 11, 11, 11, 11})},
           kRefused, "输入的字符太多，内置字库静止字幕最多只能发送255个字节的代码");
    // Fifteen lines of the small font fill the 480 scan lines exactly at 32 each, with no spacing;
    // a sixteenth makes 512. One character a line keeps the code bytes far from their own maximum.
    addRow("static text of 480 scan lines",
           {"static-text", "--small", "--spacing", "0", lines(QList<int>(15, 1))}, kSent, none);
    addRow("static text of 512 scan lines",
           {"static-text", "--small", "--spacing", "0", lines(QList<int>(16, 1))}, kRefused,
           "输入的字符加上行距结果扫描线大于480，请调整输入字符行数或行距");
    // Large font, spacing 16: three lines of 16 need exactly the 16896 bytes the device holds.
    addRow("static text filling the buffer",
           {"static-text", "--spacing", "16", lines({16, 16, 16})}, kSent, none);
    // Characters of 48 dots make a line of 16 of them 96 bytes per scan line. Three lines and two
    // spacings of 16 are 176 scan lines, 16896 bytes. Four lines without spacing are 192, or 18432
    // bytes, past the buffer but under the 480 scan lines and, with 131, under the 255 code bytes.
    addRow("static text over the buffer",
           {"static-text", "--spacing", "0", lines({16, 16, 16, 16})}, kRefused,
           "输入的字符加上行距所占的点阵数据超出设备缓存容量，请调整输入字符或行距");
    addRow("large message of 41 characters", {"message-store", "--large", "1", repeated("字", 41)},
           kSent, none);
    // The message states both the maximum and the count found, so it changes with the text and not
    // just with the limit.
    addRow("large message of 42 characters", {"message-store", "--large", "1", repeated("字", 42)},
           kRefused, "大号字不能存入超过41个字符，当前共有42字符");
    addRow("small message of 94 characters", {"message-store", "--small", "1", repeated("字", 94)},
           kSent, none);
    addRow("small message of 95 characters", {"message-store", "--small", "1", repeated("字", 95)},
           kRefused, "小号字不能存入超过94个字符，当前共有95字符");
    addRow("shortcut segment of 510", {"shortcut-store", "1", "text:" + repeated("字", 510)}, kSent,
           none);
    // 510 is the maximum for one segment; longer text has to be split over several items, as
    // shortcutItems does.
    addRow("shortcut segment of 511", {"shortcut-store", "1", "text:" + repeated("字", 511)},
           kRefused, "每段字符数不能大于510个，请安排分段插入");
    // A segment is 4 bytes and 2 a character: 63 full ones and one of 509 are 65534 bytes.
    addRow("shortcut payload of 65534 bytes",
           QStringList{"shortcut-store", "1"} + shortcutItems(63, 509), kSent, none);
    // 64 full segments of 4 + 1020 bytes are 65536, one more than allowed. Text segments have an
    // even size, so 65535 itself cannot be reached with them and 65534 is the nearest accepted
    // value.
    addRow("shortcut payload of 65536 bytes",
           QStringList{"shortcut-store", "1"} + shortcutItems(64, 0), kRefused,
           "组合信息太长，最多65535个字节");
    addRow("shortcut message 30", {"shortcut-store", "1", "message:30"}, kSent, none);
    // Message numbers start at 1. As with message:31, the item's form is right and the command
    // refuses the number with status 1.
    addRow("shortcut message 0", {"shortcut-store", "1", "message:0"}, kRefused,
           "添加的图文短信编号必须为1-30的十进制数");

    // Picture sizes: width, height and pixels of each picture import.
    addRow("page picture 816 wide", {"page-store", "1", "--picture", "PICTURE:816x117"}, kSent,
           none);
    // The width is one past its maximum while the height is small, 13072 pixels in all, so the
    // width is the one limit broken. The accepted picture above, 816 x 117, has 95472 pixels and
    // stays within 96256 too.
    addRow("page picture 817 wide", {"page-store", "1", "--picture", "PICTURE:817x16"}, kRefused,
           "图片的宽度不能大于816像素");
    addRow("page picture 520 high", {"page-store", "1", "--picture", "PICTURE:176x520"}, kSent,
           none);
    // A narrow picture again leaves one limit to break, here the height; 176 x 520 above is 91520
    // pixels and passes all three.
    addRow("page picture 521 high", {"page-store", "1", "--picture", "PICTURE:16x521"}, kRefused,
           "图片的高度不能大于520线");
    // 752 x 128 is 96256, the maximum itself, with both sides below their own limits. One column
    // more adds 128 pixels and makes the 96384 of the next row.
    addRow("page picture of 96256 pixels", {"page-store", "1", "--picture", "PICTURE:752x128"},
           kSent, none);
    addRow("page picture of 96384 pixels", {"page-store", "1", "--picture", "PICTURE:753x128"},
           kRefused, "这张图片太大了，图片的最大像素不能大于96256像素");
    // The temporary page has limits of its own: 768 wide, 480 high and 133120 pixels. 768 x 173 is
    // 132864, so it reaches the width without passing the pixel count.
    addRow("temporary picture 768 wide",
           {"page-store", "temporary", "--picture", "PICTURE:768x173"}, kSent, none);
    addRow("temporary picture 769 wide", {"page-store", "temporary", "--picture", "PICTURE:769x16"},
           kRefused, "图片的宽度不能大于768像素");
    addRow("temporary picture 480 high",
           {"page-store", "temporary", "--picture", "PICTURE:272x480"}, kSent, none);
    addRow("temporary picture 481 high", {"page-store", "temporary", "--picture", "PICTURE:16x481"},
           kRefused, "图片的高度不能大于480线");
    // 520 x 256 is exactly 133120. Both sides are well below 768 and 480, so the pixel count is
    // the one limit tested here.
    addRow("temporary picture of 133120 pixels",
           {"page-store", "temporary", "--picture", "PICTURE:520x256"}, kSent, none);
    addRow("temporary picture of 133121 pixels",
           {"page-store", "temporary", "--picture", "PICTURE:521x256"}, kRefused,
           "这张图片太大了，图片的最大像素不能大于133120像素");
    addRow("large message picture 48 high",
           {"message-store", "--large", "1", "--picture", "PICTURE:96x48"}, kSent, none);
    // The width is 96 in all four message rows, so the height alone decides: up to 48 for the
    // large size and up to 32 for the small. The message also gives the height of the picture that
    // was refused.
    addRow("large message picture 49 high",
           {"message-store", "--large", "1", "--picture", "PICTURE:96x49"}, kRefused,
           "选择大号字符时图片的高度不能大于48像素，当前图片高度为49像素");
    addRow("small message picture 32 high",
           {"message-store", "--small", "1", "--picture", "PICTURE:96x32"}, kSent, none);
    addRow("small message picture 33 high",
           {"message-store", "--small", "1", "--picture", "PICTURE:96x33"}, kRefused,
           "选择小号字符时图片的高度不能大于32像素，当前图片高度为33像素");
}

// The codes are the positions of the rates in rising order, 0 to 7, and the same numbers serve as
// INDEX on the command line. A rate put in between would shift the codes after it.
void CaptionctlLimitsTest::rates_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("code");
    QTest::newRow("1200") << "1200" << 0;
    QTest::newRow("2400") << "2400" << 1;
    QTest::newRow("4800") << "4800" << 2;
    QTest::newRow("9600") << "9600" << 3;
    QTest::newRow("19200") << "19200" << 4;
    QTest::newRow("38400") << "38400" << 5;
    QTest::newRow("57600") << "57600" << 6;
    QTest::newRow("115200") << "115200" << 7;
}

void CaptionctlLimitsTest::rates()
{
    // Each rate, by its value and by its index, goes out as its code; the code read back from
    // BTL.TXT is the rate the port opens at.
    QFETCH(QString, rate);
    QFETCH(int, code);
    QTemporaryDir dir;
    // The code is added as a single raw byte, so 9600 with its code 3 gives 5A5BFF17A503. The
    // constructor with a count also works for code 0, which a C string would take for its end.
    const QByteArray frame = hex("5A5BFF17A5") + QByteArray(1, char(code));
    const test::CaptionctlRun byRate = runCaptionctl({"--dry-run", "baud", rate}, dir.path());
    QCOMPARE(byRate.exit, 0);
    // The lists are compared whole, so the command has to make exactly one write.
    QCOMPARE(byRate.writes(), QList<QByteArray>{frame});
    const test::CaptionctlRun byIndex =
        runCaptionctl({"--dry-run", "baud", QString::number(code)}, dir.path());
    QCOMPARE(byIndex.writes(), QList<QByteArray>{frame});
    QCOMPARE(link::baudRateOf(code), rate.toInt());
    // The same rate is given as --baud, the speed of the port, and not as the rate to be sent to
    // the device; every rate in the table must be accepted there too.
    QCOMPARE(runCaptionctl({"--dry-run", "--baud", rate, "restart"}, dir.path()).exit, 0);
}

void CaptionctlLimitsTest::lineTimes_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<qint64>("ms");
    // Ten bits a byte (start, 8 data, stop), rounded up to the next millisecond.
    QTest::newRow("1 byte at 9600") << 9600 << 1 << qint64(2);
    QTest::newRow("960 bytes at 9600") << 9600 << 960 << qint64(1000);
    // 961 bytes are 9610 bits, which take 1001.04 ms at 9600 and are rounded up to 1002. The 17000
    // bytes below take 1475.69 ms and give 1476. Rounding to the nearest would fail the first of
    // these.
    QTest::newRow("961 bytes at 9600") << 9600 << 961 << qint64(1002);
    QTest::newRow("17000 bytes at 115200") << 115200 << 17000 << qint64(1476);
    QTest::newRow("11520 bytes at 115200") << 115200 << 11520 << qint64(1000);
    QTest::newRow("120 bytes at 1200") << 1200 << 120 << qint64(1000);
    // No bytes take no time; rounding up must not turn this into 1.
    QTest::newRow("0 bytes") << 9600 << 0 << qint64(0);
}

// Asks a session for its estimate without sending anything. DryRunLine and the scripted dialogs
// stand in for the port and the user.
void CaptionctlLimitsTest::lineTimes()
{
    QFETCH(int, rate);
    QFETCH(int, bytes);
    QFETCH(qint64, ms);
    QTemporaryDir dir;
    const store::AppPaths paths(dir.path());
    test::ScriptedDialogs dialogs;
    cli::DryRunLine line;
    link::SerialSession session(line, dialogs, paths);
    // The estimate depends on the rate, so the settings are made before it is asked for.
    session.setSettings(link::SerialSession::settingsFor(rate));
    QCOMPARE(session.lineTimeMs(bytes), ms);
}

void CaptionctlLimitsTest::progressFromOneSecondOfLineTime_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("progress");
    QTest::newRow("960 bytes at 9600: one second") << 9600 << 960 << false;
    QTest::newRow("961 bytes at 9600") << 9600 << 961 << true;
    QTest::newRow("11520 bytes at 115200: one second") << 115200 << 11520 << false;
    // 115210 bits at 115200 take 1000.09 ms, just past a second. Taken down to whole milliseconds
    // this would be 1000 and show no progress, so the row guards the rounding as well as the
    // comparison.
    QTest::newRow("11521 bytes at 115200") << 115200 << 11521 << true;
}

void CaptionctlLimitsTest::progressFromOneSecondOfLineTime()
{
    // A write of more than one second of line time shows its progress; one of exactly a
    // second does not.
    QFETCH(int, rate);
    QFETCH(int, bytes);
    QFETCH(bool, progress);
    QTemporaryDir dir;
    const store::AppPaths paths(dir.path());
    test::ScriptedDialogs dialogs;
    cli::DryRunLine line;
    link::SerialSession session(line, dialogs, paths);
    session.setSettings(link::SerialSession::settingsFor(rate));
    // The spy has to be connected before the send, since it records just the signals that come
    // after it.
    QSignalSpy spy(&session, &link::SerialSession::transferProgress);
    // All the bytes go out as one write, because the progress is decided by the line time of a
    // write.
    QVERIFY(session.sendWrites({QByteArray(bytes, '\x5A')}));
    QCOMPARE(!spy.isEmpty(), progress);
    // The last signal has to report all bytes sent out of all bytes, so a progress display ends
    // full. last() needs at least one signal, so it is asked for just where progress was expected
    // and has been confirmed.
    if (progress)
        QCOMPARE(spy.last(), (QVariantList{qint64(bytes), qint64(bytes)}));
}

QTEST_MAIN(CaptionctlLimitsTest)
#include "tst_captionctl_limits.moc"
