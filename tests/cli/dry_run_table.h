/*
 * Registers the rows of a Qt Test data table that pair a captionctl argument list with the byte
 * strings the command should write. It has to run inside a _data function, where Qt Test accepts
 * columns and rows. A list element stands for one write, so the table fixes where a frame is split
 * as well as its bytes; a test that cares just for the stream joins the elements first.
 */
#pragma once

#include "hex.h"

#include <QStringList>
#include <QTest>

namespace caption::test {

// The dry-run table: captionctl arguments and the bytes of each write they make.
inline void addDryRunRows()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<QByteArray>>("writes");
    // The last byte before the text is its length in bytes: A and B take two bytes apiece, hence
    // 04.
    QTest::newRow("scroll AB") << QStringList{"scroll", "AB"}
                               << QList<QByteArray>{hex("5A5BFF220000"), hex("000004"),
                                                    hex("A3C1A3C2")};
    QTest::newRow("small power-on append")
        << QStringList{"scroll", "--small", "--power-on", "--append", "AB"}
        << QList<QByteArray>{hex("5A5BFF220001"), hex("210004"), hex("A3C1A3C2")};
    // A queue puts its address count, 02, after the command byte and the addresses 03 07 later in
    // the frame, while the third byte stays FF. The auto-close carries both again around 000A, 10
    // seconds.
    QTest::newRow("queue 3, 7 and 10 s")
        << QStringList{"--to", "queue:3,7", "scroll", "--close-after", "10", "AB"}
        << QList<QByteArray>{hex("5A5BFF2202000307"), hex("000004"), hex("A3C1A3C2"),
                             hex("5A5BFF2402000A010307")};
    // 60000 is EA60, high byte first.
    QTest::newRow("60000 s") << QStringList{"scroll", "--close-after", "60000", "AB"}
                             << QList<QByteArray>{hex("5A5BFF220000"), hex("000004"),
                                                  hex("A3C1A3C2"), hex("5A5BFF2400EA6001")};
    // Message numbers are sent counted from zero, so 3 goes out as 02; shortcut 16 below likewise
    // becomes 0F.
    QTest::newRow("large message 3") << QStringList{"call-message", "--large", "3"}
                                     << QList<QByteArray>{hex("5A5BFF8300020000")};
    QTest::newRow("message to queue 5, 9")
        << QStringList{"--to", "queue:5,9", "call-message", "--large", "3"}
        << QList<QByteArray>{hex("5A5BFF8300020002"), hex("0509")};
    QTest::newRow("in front") << QStringList{"--to",    "queue:5,9", "call-message",
                                             "--large", "3",         "--in-front"}
                              << QList<QByteArray>{hex("5A5BFF85000200020509")};
    QTest::newRow("shortcut 16 power-on to 7")
        << QStringList{"--to", "7", "call-shortcut", "16", "--power-on"}
        << QList<QByteArray>{hex("5A5B07870F0001")};
    // 300 is 012C, carried by the page call and again by the auto-close. The auto-close ends in 00
    // here and in 01 after scrolling text.
    QTest::newRow("page 1 for 300 s")
        << QStringList{"call-page", "1", "--close-after", "300"}
        << QList<QByteArray>{hex("5A5BFF89000000012C"), hex("5A5BFF2400012C00")};
    QTest::newRow("static AB") << QStringList{"static-text", "AB"}
                               << QList<QByteArray>{hex("5A5BFF230000050300963004"),
                                                    hex("A3C1A3C2")};
    QTest::newRow("static style 0x60")
        << QStringList{"static-text", "--small", "--background", "0", "--brightness", "3", "A"}
        << QList<QByteArray>{hex("5A5BFF230001050300966002"), hex("A3C1")};
    QTest::newRow("display 10") << QStringList{"display", "10"}
                                << QList<QByteArray>{hex("5A5BFF13000A00")};
    QTest::newRow("display-items 16")
        << QStringList{"display-items", "16"} << QList<QByteArray>{hex("5A5BFF13000700")};
    QTest::newRow("captions off to 1, 2") << QStringList{"--to", "queue:1,2", "captions", "off"}
                                          << QList<QByteArray>{hex("5A5BFF190002"), hex("0102")};
    QTest::newRow("restart") << QStringList{"restart"} << QList<QByteArray>{hex("5A5BFF150500")};
    QTest::newRow("delete-power-on --yes")
        << QStringList{"--yes", "delete-power-on"} << QList<QByteArray>{hex("5A5BFF150600")};
}

} // namespace caption::test
