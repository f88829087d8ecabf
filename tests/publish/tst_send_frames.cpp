/*
 * Checks the byte sequences built for sending captions, and the rules applied to text and settings
 * before a send. The frame tests pass a target, content and options to a builder function and
 * compare the returned list of writes, so they fix both the bytes and how these are divided
 * between writes. The other tests cover wrapping and refusing static text, counting scroll
 * characters, parsing the seconds field, the countdown, and saving and loading settings. The
 * settings test works in a temporary folder.
 */
#include "hex.h"
#include "publish/auto_close.h"
#include "publish/send_dispatch.h"
#include "publish/send_frames.h"
#include "publish/static_settings.h"
#include "publish/static_text.h"
#include "store/app_paths.h"
#include "store/text_files.h"

#include <QTemporaryDir>
#include <QTest>

using namespace caption;
using namespace caption::publish;
using link::AddressTarget;
using test::hex;

// Qt Test runs the private slots in declaration order. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name without the suffix, so the two must be
// renamed together.
class SendFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void scrollText();
    void autoClose();
    void storedCalls();
    void staticTextFrame();
    void staticTextCheck_data();
    void staticTextCheck();
    void scrollLimitCountsGroups();
    void secondsField_data();
    void secondsField();
    void countdownForThreeSeconds();
    void staticSettingsFiles();
};

void SendFramesTest::scrollText()
{
    // A frame opens with 5A 5B, the address byte (FF for broadcast) and the command. ASCII letters
    // travel as full-width GB codes, A as A3 C1, so AB takes four bytes and the second write ends
    // in the length 00 04.
    QCOMPARE(scrollTextWrites(AddressTarget::broadcast(), "AB", false, 0, false),
             (QList<QByteArray>{hex("5A5BFF220000"), hex("000004"), hex("A3C1A3C2")}));
    // Small font, power-on, appended: the first write ends 00 01, the second 21 00 04.
    QCOMPARE(scrollTextWrites(AddressTarget::broadcast(), "AB", true, 1, true),
             (QList<QByteArray>{hex("5A5BFF220001"), hex("210004"), hex("A3C1A3C2")}));
    // For a queue, the byte after the command counts the addresses, here 02, and the addresses 03
    // and 07 follow the power-on byte within the same write.
    QCOMPARE(scrollTextWrites(AddressTarget::queued(hex("0307")), "AB", false, 0, false).first(),
             hex("5A5BFF22020003"
                 "07"));
}

void SendFramesTest::autoClose()
{
    // The seconds are two bytes, high byte first: 10 is 00 0A and 60000 is EA 60. The last
    // argument becomes the byte after them, and the queue addresses come at the end.
    QCOMPARE(autoCloseWrites(AddressTarget::queued(hex("0307")), 10, true),
             QList<QByteArray>{hex("5A5BFF2402000A010307")});
    QCOMPARE(autoCloseWrites(AddressTarget::broadcast(), 60000, false),
             QList<QByteArray>{hex("5A5BFF2400EA6000")});
}

void SendFramesTest::storedCalls()
{
    QCOMPARE(storedMessageWrites(AddressTarget::broadcast(), 0, 2, false),
             QList<QByteArray>{hex("5A5BFF8300020000")});
    // A refresh to a queue ends its first write with the address count and sends the addresses as
    // a second write, whereas the append below puts everything into one write under command 85.
    QCOMPARE(storedMessageWrites(AddressTarget::queued(hex("0509")), 0, 2, false),
             (QList<QByteArray>{hex("5A5BFF8300020002"), hex("0509")}));
    QCOMPARE(storedMessageWrites(AddressTarget::queued(hex("0509")), 0, 2, true),
             QList<QByteArray>{hex("5A5BFF85000200020509")});
    // A single target puts its own number, 07, in the address byte, so no address list follows.
    QCOMPARE(shortcutWrites(AddressTarget::single(7), 15, true),
             QList<QByteArray>{hex("5A5B07870F0001")});
    QCOMPARE(storedPictureWrites(AddressTarget::broadcast(), 0, false, 300),
             QList<QByteArray>{hex("5A5BFF89000000012C")});
}

void SendFramesTest::staticTextFrame()
{
    // The last header byte, 04, is the length of the codes. It is a single byte, which is why
    // longer texts than 255 code bytes have to be refused.
    QCOMPARE(staticTextWrites(AddressTarget::broadcast(), "AB", SendMode::StaticLarge,
                              StaticTextParams{}),
             (QList<QByteArray>{hex("5A5BFF230000050300963004"), hex("A3C1A3C2")}));
    // Byte 10 holds background and brightness together: brightness 3 shifted left by five is 0x60,
    // and background 0 adds nothing to it.
    StaticTextParams darkest;
    darkest.background = 0;
    darkest.brightness = 3;
    QCOMPARE(
        quint8(staticTextWrites(AddressTarget::broadcast(), "A", SendMode::StaticSmall, darkest)
                   .first()
                   .at(10)),
        quint8(0x60));
    // Line breaks travel as FF.
    QCOMPARE(
        staticTextWrites(AddressTarget::broadcast(), "A\r\nB", SendMode::StaticSmall, {}).last(),
        hex("A3C1FFA3C2"));
}

// Modes 8 and 9 are the large and small static fonts. An empty refusal means the text is accepted
// in its wrapped form; a refused text comes back with an empty wrapped form.
void SendFramesTest::staticTextCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QString>("wrapped");
    QTest::addColumn<QString>("refusal");

    const QString scanLines = "输入的字符加上行距结果扫描线大于480，请调整输入字符行数或行距";
    const QString buffer = "输入的字符加上行距所占的点阵数据超出设备缓存容量，请调整输入字符或行距";
    const QString twenty = QString(20, QChar(0x5B57));
    QTest::newRow("20 characters wrap 16 + 4")
        << twenty << 8 << 5 << twenty.left(16) + "\r\n" + twenty.right(4) << "";
    // A character outside the basic plane is one character: 15 + the emoji fill a line and
    // the break comes after it, not between its halves.
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("an emoji counts one") << QString(15, QChar(0x5B57)) + emoji + "AB" << 8 << 5
                                         << QString(15, QChar(0x5B57)) + emoji + "\r\nAB"
                                         << "";
    QTest::newRow("sixteen emoji fill one line")
        << emoji.repeated(17) << 8 << 0 << emoji.repeated(16) + "\r\n" + emoji << "";
    // Three lines of 16 emoji in the large font fit the buffer only if each counts one.
    QTest::newRow("emoji lines measured in characters")
        << QStringList(2, emoji.repeated(16)).join("\r\n") << 8 << 0
        << QStringList(2, emoji.repeated(16)).join("\r\n") << "";
    const QString line16 = QString(16, 'x');
    QTest::newRow("four lines of 16 overflow the buffer")
        << QStringList(4, line16).join("\r\n") << 8 << 5 << "" << buffer;
    // Without spacing a small-font line takes 32 scan lines, so 15 lines make exactly 480 and
    // pass, and 16 make 512.
    QTest::newRow("15 one-character lines fill 480")
        << QStringList(15, "a").join("\r\n") << 9 << 0 << QStringList(15, "a").join("\r\n") << "";
    QTest::newRow("16 lines are 512")
        << QStringList(16, "a").join("\r\n") << 9 << 0 << "" << scanLines;
    QTest::newRow("one trailing break removed") << "AB\r\n"
                                                << 8 << 5 << "AB"
                                                << "";
    QTest::newRow("three trailing breaks keep one") << "AB\r\n\r\n\r\n"
                                                    << 8 << 5 << "AB\r\n"
                                                    << "";
    QTest::newRow("double breaks become one") << "A\r\n\r\nB" << 8 << 5 << "A\r\nB"
                                              << "";
    // Twelve lines of eleven small characters pass both checks but need 275 code bytes.
    QTest::newRow("more than 255 code bytes")
        << QStringList(12, QString(11, 'y')).join("\r\n") << 9 << 0 << ""
        << "输入的字符太多，内置字库静止字幕最多只能发送255个字节的代码";
}

void SendFramesTest::staticTextCheck()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(int, spacing);
    QFETCH(QString, wrapped);
    QFETCH(QString, refusal);
    const StaticTextCheck check = checkStaticText(text, SendMode(mode), spacing);
    QCOMPARE(check.refusal, refusal);
    QCOMPARE(check.wrapped, wrapped);
}

void SendFramesTest::scrollLimitCountsGroups()
{
    QCOMPARE(scrollCharacterCount(QString(2000, QChar(0x5B57))), 2000);
    // The break counts as one although it is two characters in the string: A, space, B, break and
    // C make 5.
    QCOMPARE(scrollCharacterCount("A B\r\nC  \r\n"),
             5); // A, space, break, B... trailing blanks not
}

// Message and value come from two functions and need not agree: 60001 gives a message and is also
// held at 60000, while -5 gives no message and the value -1.
void SendFramesTest::secondsField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << ""
                           << "" << 0;
    QTest::newRow("10") << "10"
                        << "" << 10;
    QTest::newRow("60000") << "60000"
                           << "" << 60000;
    QTest::newRow("60001") << "60001"
                           << "定时时间不能大于60000秒(16.6小时)" << 60000;
    QTest::newRow("abc") << "abc"
                         << "定时时间必须为十进制数" << 0;
    QTest::newRow("2.5 to even") << "2.5"
                                 << "" << 2;
    QTest::newRow("negative") << "-5"
                              << "" << -1;
}

void SendFramesTest::secondsField()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, value);
    QCOMPARE(checkSecondsField(text).value_or(QString()), message);
    QCOMPARE(secondsValue(text), value);
}

void SendFramesTest::countdownForThreeSeconds()
{
    AutoCloseCountdown countdown;
    countdown.start(3);
    QVERIFY(countdown.running());
    QCOMPARE(countdown.tick(), QStringLiteral("2"));
    QCOMPARE(countdown.tick(), QStringLiteral("1"));
    QVERIFY(countdown.running());
    // Instead of showing 0, the third tick returns the starting value and stops the countdown.
    QCOMPARE(countdown.tick(), QStringLiteral("3"));
    QVERIFY(!countdown.running());
}

void SendFramesTest::staticSettingsFiles()
{
    QTemporaryDir dir;
    const store::AppPaths paths(dir.path());
    StaticSettings s;
    s.font = 2;
    s.brightness = 3;
    s.lineSpacing = 0;
    s.verticalPosition = "200";
    s.bold = true;
    QVERIFY(saveStaticSettings(paths, SendMode::StaticLarge, s));
    // The order of the eleven lines is fixed: font is the second, brightness the third, line
    // spacing the fifth, position the seventh and bold the last.
    QCOMPARE(store::readLines(paths.saveFile("jz_zkda_cs.txt"))->join("|"),
             QStringLiteral("255|2|3|32|0|3|200|20|0|16|1"));
    const StaticSettings loaded =
        loadStaticSettings(paths, SendMode::StaticLarge, StaticSettings{}, 5);
    QCOMPARE(loaded.font, 2);
    QCOMPARE(loaded.brightness, 3);
    QCOMPARE(loaded.verticalPosition, QStringLiteral("200"));
    QVERIFY(loaded.bold);

    // Ten lines: ignored. A line outside its list: that field stays.
    QVERIFY(store::writeLines(paths.saveFile("jz_zkxia_cs.txt"), QStringList(10, "1")));
    QCOMPARE(loadStaticSettings(paths, SendMode::StaticSmall, StaticSettings{}, 5).brightness, 1);
    QVERIFY(store::writeLines(paths.saveFile("jz_zkxia_cs.txt"),
                              {"255", "0", "9", "32", "4", "3", "150", "20", "0", "16", "0"}));
    const StaticSettings partly =
        loadStaticSettings(paths, SendMode::StaticSmall, StaticSettings{}, 5);
    // Brightness 9 is refused and the default 1 stays, while spacing 4 from the same file is
    // taken.
    QCOMPARE(partly.brightness, 1);
    QCOMPARE(partly.lineSpacing, 4);
    // No settings for the scrolling modes.
    QCOMPARE(staticSettingsFile(SendMode::ScrollSmallMessage), QString());
}

// No widgets are used, so an application object without a GUI is enough. The .moc include is
// needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(SendFramesTest)
#include "tst_send_frames.moc"
