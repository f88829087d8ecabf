/*
 * Checks the report that turns a device's status reply into lines of Chinese text, and the reading
 * of that reply over a simulated line. statusReportText takes a three-byte head and a body, which
 * is the scroll message followed by a 39-byte status block; the tests without a device build these
 * by hand. The others go through a serial session and also check the dialogs and that the port
 * ends closed.
 */
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "settings/status_report.h"
#include "store/gbk.h"
#include "store/text_files.h"

#include <QTest>

using namespace caption;
using namespace caption::settings;
using test::hex;

namespace {

// A status block with the fields the report reads; everything else 0.
QByteArray block(std::initializer_list<std::pair<int, int>> bytes)
{
    // Offsets 36 and 37 hold the last-operation code, high byte first. They start as FFFF because
    // a small code such as 3 is read as a sent shortcut. A test's own pairs are stored afterwards
    // and replace them; offsets must stay below 39.
    QByteArray b(39, '\0');
    b[36] = char(0xFF);
    b[37] = char(0xFF);
    for (const auto &[offset, value] : bytes)
        b[offset] = char(value);
    return b;
}

// A refused report becomes a list with one empty string, so a test that looks for a line fails at
// its own check.
QStringList reportLines(const QByteArray &head, const QByteArray &body)
{
    return statusReportText("5", head, body).value_or(QString()).split("\r\n");
}

} // namespace

class StatusReportTest : public QObject
{
    Q_OBJECT

private slots:
    void requestFrame();
    void headAndMessage();
    void wholeReport();
    void emptyMessage();
    void unreadableCodes_data();
    void unreadableCodes();
    void repetitions_data();
    void repetitions();
    void intervals_data();
    void intervals();
    void lastOperation_data();
    void lastOperation();
    void logoAndPage();
    void throughTheDevice();
    void shortHeadOrBody_data();
    void shortHeadOrBody();
    void refusedAndMissing();
    void faultyReplies_data();
    void faultyReplies();
};

void StatusReportTest::requestFrame()
{
    // The third byte is the address, and 84 is the command that faultyReplies ties its fault to.
    QCOMPARE(statusRequestFrame(5), hex("5A5B0584FE"));
}

void StatusReportTest::headAndMessage()
{
    const QStringList lines =
        reportLines(hex("000600"), store::toGbk("字幕机") + block({{0, 2}, {9, 40}}));
    QCOMPARE(lines.at(0), QStringLiteral("          以下是地址码为 5 的字幕信息"));
    QVERIFY(lines.contains(QStringLiteral("滚动字体尺寸：大号")));
    QVERIFY(lines.contains(QStringLiteral("滚动信息：字幕机")));
    QVERIFY(lines.contains(QStringLiteral("滚动字符总数：3")));
    QVERIFY(lines.contains(QStringLiteral("滚动次数：1")));
    QVERIFY(lines.contains(QStringLiteral("滚动条水平偏移：8"))); // 40 / 5
}

void StatusReportTest::wholeReport()
{
    // Several values are scaled or shifted: width 10 prints as 80, offset 40 as 8, background 16
    // as item 17. Offsets 27 and 34 pack two fields: in 0x24 the low four bits, 4, give background
    // 5, and the 2 above them gives the brightness. Offsets 32 and 33 join to 0x012C = 300.
    const QByteArray body =
        store::toGbk("字幕机") +
        block({{0, 2},     {2, 150},   {3, 1},     {4, 16},    {5, 3},     {6, 4},   {7, 7},
               {8, 5},     {9, 40},    {14, 30},   {17, 2},    {18, 1},    {21, 10}, {23, 48},
               {24, 12},   {26, 100},  {27, 0x24}, {28, 4},    {30, 200},  {31, 6},  {32, 0x01},
               {33, 0x2C}, {34, 0x6C}, {35, 3},    {36, 0x80}, {37, 0x00}, {38, 1}});
    const QString expected =
        QStringLiteral("          以下是地址码为 5 的字幕信息\r\n"
                       "\r\n"
                       "最后一次的滚动操作是：刷新发送滚动信息，使用设备内置大号字库\r\n"
                       "\r\n"
                       "滚动字体尺寸：大号\r\n"
                       "滚动信息：字幕机\r\n"
                       "滚动字符总数：3\r\n"
                       "\r\n"
                       "滚动次数：1\r\n"
                       "滚动间歇时间：30秒\r\n"
                       "滚动垂直位置：150\r\n"
                       "字符亮度：较亮\r\n"
                       "滚动背景条效果： ⒘无背景全透明\r\n"
                       "滚动背景条上端高度：3\r\n"
                       "滚动背景条下端高度：4\r\n"
                       "字幕显示项：全部显示\r\n"
                       "滚动速度：5\r\n"
                       "滚动条水平偏移：8\r\n"
                       "\r\n"
                       "开机显示静止图文序号：3\r\n"
                       "当前显示静止图文序号：2\r\n"
                       "开机显示静止图文时间：保持显示\r\n"
                       "开机滚动组合快捷序号：2\r\n"
                       "\r\n"
                       "台标图文尺寸：80 x 48\r\n"
                       "台标水平偏移：12\r\n"
                       "台标图文垂直位置：100\r\n"
                       "台标图文背景效果： ⒌绿透明背景A\r\n"
                       "台标亮度：较亮\r\n"
                       "\r\n"
                       "静止图文尺寸：32 x 200\r\n"
                       "静止图文水平偏移：6\r\n"
                       "静止图文垂直位置：300\r\n"
                       "静止图文背景效果： ⒔蓝背景覆盖\r\n"
                       "静止图文亮度：最暗\r\n");
    // Comparing the whole text also fixes the order of the lines and the blank lines between
    // groups.
    QCOMPARE(statusReportText("5", hex("000600"), body), expected);
}

void StatusReportTest::emptyMessage()
{
    // With length 0 the block starts the body, and the message line stays with nothing after its
    // colon.
    const QStringList lines = reportLines(hex("000001"), block({}));
    QVERIFY(lines.contains(QStringLiteral("滚动字体尺寸：小号")));
    QVERIFY(lines.contains(QStringLiteral("滚动信息：")));
    QVERIFY(lines.contains(QStringLiteral("滚动字符总数：0")));
}

// The message is read in pairs of bytes and counted as bytes / 2, so three bytes count as 1.5. An
// unreadable pair or a lone last byte gives one ？: D6D041 prints 中 and then ？.
void StatusReportTest::unreadableCodes_data()
{
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("count");
    QTest::newRow("odd length") << hex("D6D041") << "滚动信息：中？"
                                << "滚动字符总数：1.5";
    QTest::newRow("one byte") << hex("D6") << "滚动信息：？"
                              << "滚动字符总数：0.5";
    QTest::newRow("ASCII pair") << hex("4142D6D0") << "滚动信息：？中"
                                << "滚动字符总数：2";
    QTest::newRow("low byte outside") << hex("D641") << "滚动信息：？"
                                      << "滚动字符总数：1";
    // A character in GBK but outside GB2312, so it is refused although a GBK decoder would take
    // it.
    QTest::newRow("GBK, not GB2312") << hex("8140") << "滚动信息：？"
                                     << "滚动字符总数：1";
    // A1A1 is the full-width space, which must survive at the start of the message and not be
    // trimmed.
    QTest::newRow("full-width space") << hex("A1A1A3C1") << "滚动信息：\u3000Ａ"
                                      << "滚动字符总数：2";
}

void StatusReportTest::unreadableCodes()
{
    QFETCH(QByteArray, codes);
    QFETCH(QString, message);
    QFETCH(QString, count);
    const QByteArray head = hex("00") + char(codes.size()) + hex("00");
    const QStringList lines = reportLines(head, codes + block({{0, 2}}));
    // The message and the count directly follow the size line, so it serves as the anchor. indexOf
    // gives -1 when it is missing, and the check stops the test before the at() calls.
    const qsizetype at = lines.indexOf(QStringLiteral("滚动字体尺寸：大号"));
    QVERIFY(at > 0);
    QCOMPARE(lines.at(at + 1), message);
    QCOMPARE(lines.at(at + 2), count);
}

// Code 21 prints as 20, but 22 jumps to 30 and 26 means endless. These are the same bytes the
// scroll parameters send, 0x15, 0x16 and 0x1A.
void StatusReportTest::repetitions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("line");
    QTest::newRow("2") << 2 << "滚动次数：1";
    QTest::newRow("21") << 21 << "滚动次数：20";
    QTest::newRow("22") << 22 << "滚动次数：30";
    QTest::newRow("25") << 25 << "滚动次数：100";
    QTest::newRow("26") << 26 << "滚动次数：不停滚动";
}

void StatusReportTest::repetitions()
{
    QFETCH(int, code);
    QFETCH(QString, line);
    QVERIFY(reportLines(hex("000000"), block({{0, code}})).contains(line));
}

// The repetitions column holds codes, 2 for once and 26 for endless. A zero interval wins over
// endless scrolling: with both, the zero line is printed.
void StatusReportTest::intervals_data()
{
    QTest::addColumn<int>("repetitions");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("enabled");
    QTest::addColumn<QString>("line");
    // 40000 is 0x9C40, stored as 9C at offset 13 and 40 at 14. It lies above 32767, so a signed
    // 16-bit reading would turn it negative.
    QTest::newRow("40000 s") << 2 << 40000 << 1 << "滚动间歇时间：40000秒";
    QTest::newRow("cancelled") << 2 << 30 << 0 << "滚动间歇时间：30秒，但现已被取消了间歇功能";
    QTest::newRow("zero") << 2 << 0 << 1 << "滚动间歇时间：0秒，间歇功能无效";
    QTest::newRow("endless")
        << 26 << 30 << 1 << "滚动间歇时间：30秒，但由于滚动次数设置了不停滚动，所以间歇功能无效";
    QTest::newRow("endless zero") << 26 << 0 << 1 << "滚动间歇时间：0秒，间歇功能无效";
}

void StatusReportTest::intervals()
{
    QFETCH(int, repetitions);
    QFETCH(int, interval);
    QFETCH(int, enabled);
    QFETCH(QString, line);
    const QStringList lines = reportLines(hex("000000"), block({{0, repetitions},
                                                                {13, interval >> 8},
                                                                {14, interval & 0xFF},
                                                                {38, enabled},
                                                                {2, 150}}));
    const qsizetype at = lines.indexOf(line);
    QVERIFY(at > 0);
    // The vertical position starts a line of its own.
    QCOMPARE(lines.at(at + 1), QStringLiteral("滚动垂直位置：150"));
}

// Code 3 is a shortcut, printed one higher as 4. In 0x8405 the high byte picks the operation and
// font, and the low byte 5 prints as message 6.
void StatusReportTest::lastOperation_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("line");
    QTest::newRow("shortcut 3") << 3 << "最后一次的滚动操作是：发送滚动组合快捷，序号为 4";
    QTest::newRow("0x8405")
        << 0x8405 << "最后一次的滚动操作是：刷新发送滚动信息，调用大号图文短信，序号为：6";
    QTest::newRow("0x8300") << 0x8300
                            << "最后一次的滚动操作是：追加发送滚动信息，使用设备内置小号字库";
    QTest::newRow("0x9000 prints nothing") << 0x9000 << "滚动字体尺寸：大号";
}

void StatusReportTest::lastOperation()
{
    QFETCH(int, code);
    QFETCH(QString, line);
    const QStringList lines =
        reportLines(hex("000000"), block({{36, code >> 8}, {37, code & 0xFF}}));
    QCOMPARE(lines.at(2), line);
}

void StatusReportTest::logoAndPage()
{
    // Both heights are 0x01E1 = 481, which the logo refuses and the page prints. Offset 7 is 5,
    // binary 101: the clear middle bit switches the static page off and also changes the wording
    // of the current-page line. Offset 35 holds 3 and prints as page 2.
    const QStringList lines = reportLines(hex("000000"), block({{21, 10},
                                                                {22, 0x01},
                                                                {23, 0xE1},
                                                                {27, 0x8D},
                                                                {28, 4},
                                                                {29, 0x01},
                                                                {30, 0xE1},
                                                                {34, 0x4D},
                                                                {35, 3},
                                                                {7, 5}}));
    QVERIFY(lines.contains(QStringLiteral("台标图文尺寸：无效"))); // 481 lines
    QVERIFY(lines.contains(QStringLiteral("静止图文尺寸：32 x 481")));
    QVERIFY(lines.contains(QStringLiteral("台标图文背景效果： ⒕绿背景覆盖")));
    QVERIFY(!lines.join("|").contains(QStringLiteral("台标亮度"))); // bit 7 set
    QVERIFY(lines.contains(QStringLiteral("静止图文亮度：较暗")));  // 0x4D
    QVERIFY(lines.contains(QStringLiteral("当前应该显示的静止图文序号：2  但现已关闭显示")));
    QVERIFY(lines.contains(QStringLiteral("字幕显示项：关闭显示静止图文,显示滚动，显示台标")));
}

// Each row lacks bytes the report needs: a head under three bytes, a body without a full block of
// 39, or a message length of 65535 that the body cannot hold.
void StatusReportTest::shortHeadOrBody_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("no head") << QByteArray() << block({});
    QTest::newRow("two-byte head") << hex("0000") << block({});
    QTest::newRow("no body") << hex("000000") << QByteArray();
    QTest::newRow("block cut short") << hex("000000") << block({}).chopped(1);
    QTest::newRow("message longer than the body") << hex("FFFF00") << block({});
}

void StatusReportTest::shortHeadOrBody()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    // No value at all, rather than a report with some fields missing.
    QCOMPARE(statusReportText("5", head, body), std::nullopt);
}

void StatusReportTest::throughTheDevice()
{
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{5, 115200, 0x10});
    test::LineFixture f(options);
    QVERIFY(f.started);
    // Sent by broadcast, then read back from device 5. The last four bytes are two full-width
    // letters, hence the count of 2 in the report.
    QVERIFY(f.session->sendWrites({hex("5A5BFF220000"
                                       "000004"
                                       "A3C1A3C2")}));
    const std::optional<QString> report = readStatusReport(f.context(), "5");
    QVERIFY2(report, qPrintable(f.dialogs.texts().join('|')));
    QVERIFY(report->contains(QStringLiteral("滚动信息：ＡＢ\r\n滚动字符总数：2")));
    QVERIFY(report->contains(QStringLiteral("刷新发送滚动信息，使用设备内置大号字库")));
    QVERIFY(!f.session->isOpen());
}

void StatusReportTest::refusedAndMissing()
{
    test::LineFixture f;
    // 255 is FF, the broadcast address. It is refused before anything is sent, so the marker is
    // the only frame on the line.
    QVERIFY(!readStatusReport(f.context(), "255"));
    QCOMPARE(f.dialogs.texts().last(),
             QStringLiteral("这个操作不能为广播地址，只能指定特定设备，请修改指定地址码！"));
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    // Nobody at address 9: the head never comes, and the port is closed again.
    QVERIFY(!readStatusReport(f.context(), "9"));
    QCOMPARE(f.dialogs.texts().last(),
             QStringLiteral("指定的设备不存在或没连接，请检查指定地址码是否有误或通信是否正常！"));
    QVERIFY(!f.session->isOpen());
}

// A reply that is absent or too late reads as a missing device; one of the wrong length reads as
// incomplete.
void StatusReportTest::faultyReplies_data()
{
    QTest::addColumn<sim::ReplyFault::Kind>("fault");
    QTest::addColumn<QString>("message");
    const QString missing =
        QStringLiteral("指定的设备不存在或没连接，请检查指定地址码是否有误或通信是否正常！");
    const QString incomplete = QStringLiteral("设备回复的字幕信息不完整，请检查通信是否正常！");
    QTest::newRow("silent") << sim::ReplyFault::Kind::Silent << missing;
    QTest::newRow("late") << sim::ReplyFault::Kind::Late << missing;
    QTest::newRow("short") << sim::ReplyFault::Kind::Short << incomplete;
    QTest::newRow("long") << sim::ReplyFault::Kind::Long << incomplete;
}

void StatusReportTest::faultyReplies()
{
    QFETCH(sim::ReplyFault::Kind, fault);
    QFETCH(QString, message);
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{5, 115200, 0x10});
    options.replyFaults.insert(5, {fault, 0x84});
    test::LineFixture f(options);
    QVERIFY(f.started);
    QVERIFY(!readStatusReport(f.context(), "5"));
    // Comparing the whole list makes sure that one failure shows exactly one dialog.
    QCOMPARE(f.dialogs.texts(), QStringList{message});
    QCOMPARE(f.dialogs.shown().last().icon, base::MessageIcon::Error);
    QVERIFY(!f.session->isOpen());
}

// No widgets are created here, so a main without a GUI is enough.
QTEST_GUILESS_MAIN(StatusReportTest)
#include "tst_status_report.moc"
