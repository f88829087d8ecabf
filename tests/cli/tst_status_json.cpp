// The status reply decoded once into named fields; `status --json` and the report text are
// both views of that one value. Each byte of the block below differs from its neighbours, so
// a field read one offset off shows.
#include "cli/status_json.h"
#include "hex.h"
#include "settings/device_status.h"
#include "settings/status_report.h"

#include <QJsonDocument>
#include <QTest>

using namespace caption;
using test::hex;

namespace {

// The first two bytes are the message length, high byte first, and must match kMessage: 0004 is 4.
// The third is the font.
const QByteArray kHead = hex("000401"); // four message bytes, the small font
// B9FA is the GBK code of 国, so four bytes make two characters.
const QByteArray kMessage = hex("B9FAB9FA");
// Spaces between fields; fromHex skips them.
const QByteArray kBlock = hex("1A 0190 02 05 06 07 03 09 0F" // 0-9
                              "000000 000E 0000 04 02 003C"  // 10-20
                              "0C 0030 0A 0064 4D"           // 21-27: the logo
                              "3C 0050 0B 012C 90"           // 28-34: the static page
                              "03 8402 01");                 // 35-38

} // namespace

class StatusJsonTest : public QObject
{
    Q_OBJECT

private slots:
    void decodedFields();
    void shortReplies_data();
    void shortReplies();
    void jsonOfTheFields();
};

// Numbers of two bytes are read high byte first: 0190 is 400 and 003C is 60.
void StatusJsonTest::decodedFields()
{
    const std::optional<settings::DeviceStatus> s =
        settings::decodeDeviceStatus(kHead, kMessage + kBlock);
    QVERIFY(s);
    QCOMPARE(s->font, 1);
    QCOMPARE(s->messageCodes, kMessage);
    QCOMPARE(s->repetitions, 26);
    QVERIFY(s->endless());
    QCOMPARE(s->verticalPosition, 400);
    QCOMPARE(s->brightness, 2);
    QCOMPARE(s->background, 5);
    QCOMPARE(s->barTop, 6);
    QCOMPARE(s->barBottom, 7);
    QCOMPARE(s->displayItems, 3);
    QVERIFY(s->staticPagesShown());
    QCOMPARE(s->speed, 9);
    QCOMPARE(s->horizontalOffset, 3);
    QCOMPARE(s->interval, 14);
    // The block counts these two from 0 and the fields from 1: byte 17 is 04 and reads as 5, byte
    // 18 is 02 and reads as 3.
    QCOMPARE(s->powerOnPage, 5);
    QCOMPARE(s->powerOnShortcut, 3);
    QCOMPARE(s->powerOnSeconds, 60);
    // Widths travel in units of eight dots: 0C is 12, giving 96, and the page's 3C is 60, giving
    // 480. Heights are plain dots.
    QCOMPARE(s->logo.width, 96);
    QCOMPARE(s->logo.height, 48);
    QCOMPARE(s->logo.horizontalOffset, 10);
    QCOMPARE(s->logo.verticalPosition, 100);
    // Two values share byte 27: 4D is 010 01101 in binary, so the low five bits give background 13
    // and the top three brightness 2.
    QCOMPARE(s->logo.background, 13);
    QCOMPARE(s->logo.brightness, std::optional<int>(2));
    QCOMPARE(s->page.width, 480);
    QCOMPARE(s->page.height, 80);
    QCOMPARE(s->page.horizontalOffset, 11);
    QCOMPARE(s->page.verticalPosition, 300);
    QCOMPARE(s->page.background, 16);
    // Byte 34, 90, is 100 10000: background 16, and a 4 in the top bits, which yields no
    // brightness.
    QCOMPARE(s->page.brightness, std::nullopt);
    QCOMPARE(s->currentPage, 3);
    QCOMPARE(s->lastOperation, 0x8402);
    QVERIFY(s->intervalEnabled);
    QCOMPARE(s->block, kBlock);
}

void StatusJsonTest::shortReplies_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("head of two bytes") << hex("0004") << kMessage + kBlock;
    // The block has 39 bytes, so only the last one, the interval flag, is cut off here.
    QTest::newRow("block one byte short") << kHead << kMessage + kBlock.left(38);
    // The head still announces four message bytes; taking them from the block leaves 35 of its 39.
    QTest::newRow("message missing") << kHead << kBlock;
}

void StatusJsonTest::shortReplies()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QCOMPARE(settings::decodeDeviceStatus(head, body).has_value(), false);
    QCOMPARE(settings::statusReportText("7", head, body), std::nullopt);
}

void StatusJsonTest::jsonOfTheFields()
{
    const std::optional<settings::DeviceStatus> s =
        settings::decodeDeviceStatus(kHead, kMessage + kBlock);
    QVERIFY(s);
    const QByteArray json =
        QJsonDocument(cli::statusJson(7, *s, QStringLiteral("R"))).toJson(QJsonDocument::Compact);
    // QJsonObject keeps its keys sorted, so the whole text can be compared. Four message bytes
    // count as 2 characters, 33794 is 0x8402, and the absent brightness is written as null, not
    // left out.
    QCOMPARE(QString::fromUtf8(json),
             QStringLiteral(
                 R"({"address":7,"background":5,"barBottom":7,"barTop":6,"brightness":2,)"
                 R"("characters":2,"currentPage":3,"displayItems":3,"font":"small",)"
                 R"("horizontalOffset":3,"interval":14,"intervalEnabled":true,)"
                 R"("lastOperation":33794,"logo":{"background":13,"brightness":2,"height":48,)"
                 R"("horizontalOffset":10,"verticalPosition":100,"width":96},"message":"国国",)"
                 R"("page":{"background":16,"brightness":null,"height":80,"horizontalOffset":11,)"
                 R"("verticalPosition":300,"width":480},"powerOnPage":5,"powerOnSeconds":60,)"
                 R"("powerOnShortcut":3,"repetitions":26,"report":"R","speed":9,)"
                 R"("verticalPosition":400})"));
    // The report is drawn from the same value as from the bytes.
    QCOMPARE(settings::statusReportText("7", *s),
             settings::statusReportText("7", kHead, kMessage + kBlock).value_or(QString()));
}

QTEST_GUILESS_MAIN(StatusJsonTest)
#include "tst_status_json.moc"
