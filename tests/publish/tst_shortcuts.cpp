/*
 * Turns a list of text segments and picture numbers into a stored shortcut, tested from the plain
 * functions up to the clicks of the panel. A list is text with one "Chr:" or "Pic:" line for each
 * item; it is built by adds and undos, encoded as a payload, sent behind a header, and then noted
 * in the record file. Tests that send read the frames back from the fixture's line and the
 * messages from its scripted dialogs. Each test makes its own objects, so none depends on another
 * having run.
 */
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "publish/shortcut_panel.h"
#include "publish/shortcuts.h"
#include "store/slot_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace caption;
using namespace caption::publish;
using test::hex;

class ShortcutsTest : public QObject
{
    Q_OBJECT

private slots:
    void payloadExample();
    void items();
    void storeThroughTheDevice();
    void panel();
    void payloadLimit();
    void panelRefusesAnOverlongPayload();
    void undoAfterMoreThanAThousandAdds();
    void segmentCountsCharacters_data();
    void segmentCountsCharacters();
};

void ShortcutsTest::payloadExample()
{
    // An item is FE, a kind byte and a two-byte number, high byte first. For characters (00) the
    // number is the byte count of the codes that follow, here 4; for a picture (01) it is the
    // picture number itself and nothing follows.
    const ShortcutPayload built = buildShortcutPayload("Chr:字幕\r\nPic:4\r\n", 0);
    QCOMPARE(built.payload, hex("FE000004 D7D6C4BB FE010004"));
    QCOMPARE(built.record, QStringLiteral("大号>> [字幕] [图文：4] "));
    // Case does not matter; other lines are skipped; trailing blanks are not sent.
    const ShortcutPayload small = buildShortcutPayload("cHR:A \r\nnote\r\nPIC:29\r\n", 1);
    // The blank after A is missing from the payload (length 2, the full-width code A3C1) but kept
    // in the record's [A ]. Picture 29 goes out as 1D.
    QCOMPARE(small.payload, hex("FE000002A3C1 FE01001D"));
    QCOMPARE(small.record, QStringLiteral("小号>> [A ] [图文：29] "));
}

void ShortcutsTest::items()
{
    ShortcutItems items;
    using Entry = ShortcutItems::Entry;
    QCOMPARE(items.add(Entry::PictureNumber, "31").refusal,
             QStringLiteral("添加的图文短信编号必须为1-30的十进制数"));
    QCOMPARE(items.add(Entry::PictureNumber, "x").refusal,
             QStringLiteral("添加的图文短信编号必须为1-30的十进制数"));
    QCOMPARE(items.add(Entry::Characters, "").refusal, QStringLiteral("没有要添加的字符，请输入"));
    const auto tooLong = items.add(Entry::Characters, QString(511, 'x'));
    QCOMPARE(tooLong.refusal, QStringLiteral("每段字符数不能大于510个，请安排分段插入"));
    QCOMPARE(tooLong.entryText.size(), 511);
    QVERIFY(items.add(Entry::Characters, QString(510, 'x')).refusal.isEmpty());
    // Takes the 510 characters out of the history too, so that the undos below have just two items
    // to deal with.
    items.undo();
    // A line break would end the item's line in the list, so it is replaced by one blank.
    QCOMPARE(items.add(Entry::Characters, "a\r\nb").item, QStringLiteral("Chr:a b\r\n"));
    // Pictures are typed from 1 to 30 but listed from 0 to 29: a typed 5 becomes Pic:4.
    QCOMPARE(items.add(Entry::PictureNumber, "5").item, QStringLiteral("Pic:4\r\n"));
    QCOMPARE(items.list(), QStringLiteral("Chr:a b\r\nPic:4\r\n"));
    // Clear all keeps the history: an undo rebuilds the list without the last item.
    items.clear();
    QCOMPARE(items.list(), QString());
    items.undo();
    QCOMPARE(items.list(), QStringLiteral("Chr:a b\r\n"));
    items.undo();
    items.undo(); // nothing left to undo: stays empty
    QCOMPARE(items.list(), QString());
}

void ShortcutsTest::storeThroughTheDevice()
{
    test::LineFixture f;
    QVERIFY(f.started);
    QVERIFY(!saveShortcut({*f.session, f.dialogs, f.paths}, {}, QString(), 0, 1, false));
    QCOMPARE(f.dialogs.texts().last(), QStringLiteral("还没有添加滚动信息"));

    // After the list come the character size, the slot counted from 1 and the power-on flag.
    const auto list =
        saveShortcut({*f.session, f.dialogs, f.paths}, {}, "Chr:字幕\r\nPic:4\r\n", 0, 3, true);
    QVERIFY(list);
    QVERIFY(f.line->waitForFrames(1));
    // Slot 3 is sent as 02, then come size 00, the payload length 000C (4 + 4 bytes for the
    // characters, 4 for the picture), queue length 00 and power-on flag 01.
    QCOMPARE(f.line->frames().first().bytes, hex("5A5BFF80 02 00 000C 00 01"
                                                 "FE000004D7D6C4BBFE010004"));
    QCOMPARE(f.line->deviceState(0).powerOnShortcut, quint8(2));
    QCOMPARE(list->lines.at(2), QStringLiteral("[03]:大号>> [字幕] [图文：4] "));
    QCOMPARE(f.dialogs.shown().last().text, QStringLiteral("OK！"));
    QCOMPARE(f.dialogs.shown().last().seconds, 2);

    // A queue goes in a write of its own between the header and the payload.
    const QList<QByteArray> writes = storeShortcutWrites(link::AddressTarget::queued(hex("0307")),
                                                         16, 1, false, hex("FE010000"));
    // The slot comes before the size in this call, the other way round from saveShortcut: 16 gives
    // 0F and 1 gives 01. The 02 near the end of the header is the number of queue bytes, 03 and
    // 07.
    QCOMPARE(writes, (QList<QByteArray>{hex("5A5BFF800F01000402"
                                            "00"),
                                        hex("0307"), hex("FE010000")}));
}

void ShortcutsTest::panel()
{
    test::LineFixture f;
    QVERIFY(f.started);
    ShortcutPanel panel(f.context());
    QSignalSpy recorded(&panel, &ShortcutPanel::recorded);
    auto *entry = panel.findChild<QPlainTextEdit *>("Text15");
    auto *list = panel.findChild<QPlainTextEdit *>("Text14");
    entry->setPlainText("AB");
    panel.findChild<QPushButton *>("Command40")->click();
    // Switches the entry from characters to picture numbers, and the bold font marks the kind in
    // force. Without this click the 2 below would be added as text.
    panel.findChild<QPushButton *>("Command39_1")->click();
    QVERIFY(panel.findChild<QPushButton *>("Command39_1")->font().bold());
    entry->setPlainText("2");
    panel.findChild<QPushButton *>("Command40")->click();
    QCOMPARE(list->toPlainText(), QStringLiteral("Chr:AB\nPic:1\n"));
    QVERIFY(entry->toPlainText().isEmpty());
    // Index 15 is slot 16, which the header carries as 0F. The length is 12 again: 4 + 4 bytes for
    // AB and 4 for the picture.
    panel.findChild<QComboBox *>("Combo19")->setCurrentIndex(15);
    panel.findChild<QPushButton *>("Command41")->click();
    QVERIFY(f.line->waitForFrames(1));
    QCOMPARE(f.line->frames().first().bytes.left(10), hex("5A5BFF800F00000C0000"));
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(store::loadSlotList(f.paths, store::kShortcuts).lines.last(),
             QStringLiteral("[16]:大号>> [AB] [图文：1] "));
}

namespace {

// Segments of 510 characters: 1024 bytes each (FE 00, the length, 1020 code bytes).
QString fullSegments(int count)
{
    // Sixty-three of them take 64512 bytes; a sixty-fourth makes 65536, one more than a two-byte
    // length can hold.
    QString list;
    for (int i = 0; i < count; ++i)
        list += QStringLiteral("Chr:") + QString(kMaxSegmentCharacters, 'x') + "\r\n";
    return list;
}

} // namespace

void ShortcutsTest::payloadLimit()
{
    test::LineFixture f;
    QVERIFY(f.started);
    // 63 full segments and one of 509 characters and a lone line feed (one byte, A1): 65535.
    const QString longest =
        fullSegments(63) + "Chr:" + QString(254, 'x') + "\n" + QString(255, 'x') + "\r\n";
    QVERIFY(saveShortcut({*f.session, f.dialogs, f.paths}, {}, longest, 0, 2, false));
    QCOMPARE(f.dialogs.texts().last(), QStringLiteral("OK！"));
    const QList<QByteArray> stored = test::framesThroughMarker(f);
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.first().left(10), hex("5A5BFF800100FFFF0000"));
    QCOMPARE(stored.first().size(), 10 + 65535);
    // The last segment's length is 03FB, or 1019: 254 × 2 + 1 + 255 × 2. With its four header
    // bytes it fills the 1023 that 63 × 1024 leaves of 65535.
    QCOMPARE(stored.first().mid(10 + 63 * 1024, 4), hex("FE0003FB"));
    // The lone line feed stays inside its segment, since list lines end at \r\n; the next x
    // follows one byte later as A3F8.
    QCOMPARE(stored.first().mid(10 + 63 * 1024 + 4 + 254 * 2, 3), hex("A1A3F8"));

    // One byte more would wrap the length field: refused before anything is written.
    f.line->clearFrames();
    f.dialogs.clear();
    const QStringList recordedBefore = store::loadSlotList(f.paths, store::kShortcuts).lines;
    QVERIFY(!saveShortcut({*f.session, f.dialogs, f.paths}, {}, fullSegments(64), 0, 3, false));
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("组合信息太长，最多65535个字节")});
    QCOMPARE(f.dialogs.shown().last().title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.shown().last().icon, base::MessageIcon::Error);
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    QCOMPARE(store::loadSlotList(f.paths, store::kShortcuts).lines, recordedBefore);
}

void ShortcutsTest::panelRefusesAnOverlongPayload()
{
    test::LineFixture f;
    QVERIFY(f.started);
    ShortcutPanel panel(f.context());
    QSignalSpy recorded(&panel, &ShortcutPanel::recorded);
    auto *entry = panel.findChild<QPlainTextEdit *>("Text15");
    auto *add = panel.findChild<QPushButton *>("Command40");
    for (int i = 0; i < 64; ++i) {
        entry->setPlainText(QString(kMaxSegmentCharacters, QChar(0x5B57)));
        QTest::mouseClick(add, Qt::LeftButton);
    }
    // Adding checks each segment alone, so all 64 pass; the total of 65536 bytes is refused only
    // when the shortcut is stored.
    QVERIFY(f.dialogs.shown().isEmpty());
    QTest::mouseClick(panel.findChild<QPushButton *>("Command41"), Qt::LeftButton);
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("组合信息太长，最多65535个字节")});
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    QCOMPARE(recorded.size(), 0);
}

void ShortcutsTest::undoAfterMoreThanAThousandAdds()
{
    test::LineFixture f;
    ShortcutPanel panel(f.context());
    auto *entry = panel.findChild<QPlainTextEdit *>("Text15");
    auto *list = panel.findChild<QPlainTextEdit *>("Text14");
    auto *add = panel.findChild<QPushButton *>("Command40");
    QTest::mouseClick(panel.findChild<QPushButton *>("Command39_1"), Qt::LeftButton);
    for (int i = 1; i <= 1003; ++i) {
        entry->setPlainText(QString::number(i % 30 + 1));
        QTest::mouseClick(add, Qt::LeftButton);
    }
    QCOMPARE(list->toPlainText().count('\n'), 1003);
    // Each undo removes exactly the last add.
    auto *undo = panel.findChild<QPushButton *>("Command39_2");
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(list->toPlainText().count('\n'), 1002);
    // The add taken back was i = 1003 (Pic:13). With it gone the list ends with i = 1002, and 1002
    // % 30 is 12.
    QVERIFY(list->toPlainText().endsWith(QStringLiteral("Pic:%1\n").arg(1002 % 30)));
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(list->toPlainText().count('\n'), 1001);
}

void ShortcutsTest::segmentCountsCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // One character but two UTF-16 units: 509 x and the face are 511 units and still 510
    // characters, which must pass. A check by QString::size() would refuse them.
    const QString face = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("509 and one outside the BMP") << QString(509, 'x') + face << QString();
    QTest::newRow("510 and one outside the BMP")
        << QString(510, 'x') + face << QStringLiteral("每段字符数不能大于510个，请安排分段插入");
}

void ShortcutsTest::segmentCountsCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    test::LineFixture f;
    ShortcutPanel panel(f.context());
    panel.show();
    auto *entry = panel.findChild<QPlainTextEdit *>("Text15");
    entry->setPlainText(typed);
    // Clicking into the entry checks the length as the add does.
    QTest::mouseClick(entry->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    const QStringList clickMessage =
        message.isEmpty() ? QStringList{} : QStringList{"每段字符数不能大于510个，请分段插入"};
    QCOMPARE(f.dialogs.texts(), clickMessage);
    f.dialogs.clear();
    QTest::mouseClick(panel.findChild<QPushButton *>("Command40"), Qt::LeftButton);
    QCOMPARE(f.dialogs.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(panel.findChild<QPlainTextEdit *>("Text14")->toPlainText().isEmpty(),
             !message.isEmpty());
}

QTEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
