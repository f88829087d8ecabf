/*
 * Checks how text becomes the hex digits of GBK codes, and how those digits become bytes. ASCII is
 * widened to its full-width form, so A, 0x41, turns into A3C1. Two encoders run on the same input:
 * the scrolling one turns an inner line break into a space and drops trailing blanks, the other
 * writes a break as the single byte FF and keeps what trails. The trimming rule and the width
 * count in code page 936 are tested separately.
 */
#include "convert/gb_codes.h"
#include "hex.h"
#include "store/gbk.h"

#include <QTest>

using namespace caption::convert;
using caption::test::hex;

class GbCodesTest : public QObject
{
    Q_OBJECT

private slots:
    void encoders_data();
    void encoders();
    void bytesOfCodes();
    void trimming_data();
    void trimming();
    void widths();
};

// Each row gives one text and the result of both encoders, so a row where the columns differ shows
// exactly what the break form adds.
void GbCodesTest::encoders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scrolling");
    QTest::addColumn<QString>("withBreaks");

    QTest::newRow("AB") << "AB"
                        << "A3C1A3C2"
                        << "A3C1A3C2";
    QTest::newRow("A B") << "A B"
                         << "A3C1A1A1A3C2"
                         << "A3C1A1A1A3C2";
    QTest::newRow("啊") << "啊"
                        << "B0A1"
                        << "B0A1";
    QTest::newRow("字幕 A") << "字幕 A"
                            << "D7D6C4BBA1A1A3C1"
                            << "D7D6C4BBA1A1A3C1";
    QTest::newRow("A CRLF B") << "A\r\nB"
                              << "A3C1A1A1A3C2"
                              << "A3C1FFA3C2";
    // The scrolling form drops both spaces and the break; the other keeps two A1A1 and the FF.
    QTest::newRow("AB, two spaces, CRLF") << "AB  \r\n"
                                          << "A3C1A3C2"
                                          << "A3C1A3C2A1A1A1A1FF";
    QTest::newRow("leading space") << " 1"
                                   << "A1A1A3B1"
                                   << "A1A1A3B1";
    // Text made only of blanks is not trimmed to nothing, even in the scrolling form.
    QTest::newRow("three spaces") << "   "
                                  << "A1A1A1A1A1A1"
                                  << "A1A1A1A1A1A1";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("z ~ !") << "z~!"
                           << "A3FAA3FEA3A1"
                           << "A3FAA3FEA3A1";
    QTest::newRow("GBK outside GB2312") << "丂"
                                        << "8140"
                                        << "8140";
    // The one character that the two encoders treat differently without being a line break: its
    // own code A8C5 in one, the break byte FF in the other.
    QTest::newRow("U+3105") << QString(QChar(0x3105)) + "A"
                            << "A8C5A3C1"
                            << "FFA3C1";
    // A3BF is the full-width question mark. The emoji is two UTF-16 units in the QString but must
    // give one mark, not two.
    QTest::newRow("outside code page 936") << "A😀₩"
                                           << "A3C1A3BFA3BF"
                                           << "A3C1A3BFA3BF";
    // One encoder for the whole text: an unknown character leaves the next ones as they are.
    QTest::newRow("known after unknown") << "😀字A"
                                         << "A3BFD7D6A3C1"
                                         << "A3BFD7D6A3C1";
    QTest::newRow("euro sign") << "€"
                               << "A3BF"
                               << "A3BF";
    QTest::newRow("TAB is a space") << "A\tB"
                                    << "A3C1A1A1A3C2"
                                    << "A3C1A1A1A3C2";
    QTest::newRow("other controls dropped") << QString("A") + QChar(1) + QChar(16) + "B"
                                            << "A3C1A3C2"
                                            << "A3C1A3C2";
    QTest::newRow("trailing break kept as FF") << "A\r\n\r\n"
                                               << "A3C1"
                                               << "A3C1FFFF";
}

void GbCodesTest::encoders()
{
    QFETCH(QString, text);
    QFETCH(QString, scrolling);
    QFETCH(QString, withBreaks);
    QCOMPARE(encodeGbCodes(text), scrolling);
    QCOMPARE(encodeGbCodesWithBreaks(text), withBreaks);
    // Two hex digits make a byte, so an odd count would break gbCodeBytes.
    QCOMPARE(encodeGbCodes(text).size() % 2, 0);
}

void GbCodesTest::bytesOfCodes()
{
    QCOMPARE(gbCodeBytes(QStringLiteral("A3C1FFA3C2")), hex("A3C1FFA3C2"));
    QCOMPARE(gbCodeBytes(QString()), QByteArray());
}

void GbCodesTest::trimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("spaces and breaks") << "ab \r\n \n"
                                       << "ab";
    QTest::newRow("leading kept") << "  ab"
                                  << "  ab";
    // The exception that lets the three spaces above survive.
    QTest::newRow("blanks only stay") << " \r\n "
                                      << " \r\n ";
    QTest::newRow("empty") << ""
                           << "";
}

void GbCodesTest::trimming()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trimTrailingBlanks(text), trimmed);
}

void GbCodesTest::widths()
{
    // The five ASCII characters of "[01]:" take one byte each, the two Chinese ones two each, and
    // the last letter one: 10.
    QCOMPARE(caption::store::codePage936Width(QStringLiteral("[01]:中文a")), 5 + 4 + 1);
    // One byte, unlike the encoders, which write the replacement full-width in two.
    QCOMPARE(caption::store::codePage936Width(QStringLiteral("😀")), 1); // becomes "?"
}

QTEST_GUILESS_MAIN(GbCodesTest)
#include "tst_gb_codes.moc"
