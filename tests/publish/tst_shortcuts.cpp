#include "hex.h"
#include "line_fixture.h"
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
};

void ShortcutsTest::payloadExample()
{
    const ShortcutPayload built = buildShortcutPayload("Chr:字幕\r\nPic:4\r\n", 0);
    QCOMPARE(built.payload, hex("FE000004 D7D6C4BB FE010004"));
    QCOMPARE(built.record, QStringLiteral("大号>> [字幕] [图文：4] "));
    // Case does not matter; other lines are skipped; trailing blanks are not sent.
    const ShortcutPayload small = buildShortcutPayload("cHR:A \r\nnote\r\nPIC:29\r\n", 1);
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
    items.undo();
    QCOMPARE(items.add(Entry::Characters, "a\r\nb").item, QStringLiteral("Chr:a b\r\n"));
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
    QVERIFY(!saveShortcut(*f.session, f.dialogs, f.paths, {}, QString(), 0, 1, false));
    QCOMPARE(f.dialogs.texts().last(), QStringLiteral("还没有添加滚动信息"));

    const auto list =
        saveShortcut(*f.session, f.dialogs, f.paths, {}, "Chr:字幕\r\nPic:4\r\n", 0, 3, true);
    QVERIFY(list);
    QVERIFY(f.line->waitForFrames(1));
    QCOMPARE(f.line->frames().first().bytes, hex("5A5BFF80 02 00 000C 00 01"
                                                 "FE000004D7D6C4BBFE010004"));
    QCOMPARE(f.line->deviceState(0).powerOnShortcut, quint8(2));
    QCOMPARE(list->lines.at(2), QStringLiteral("[03]:大号>> [字幕] [图文：4] "));
    QCOMPARE(f.dialogs.shown().last().text, QStringLiteral("OK！"));
    QCOMPARE(f.dialogs.shown().last().seconds, 2);

    // A queue goes in a write of its own between the header and the payload.
    const QList<QByteArray> writes = storeShortcutWrites(link::AddressTarget::queued(hex("0307")),
                                                         16, 1, false, hex("FE010000"));
    QCOMPARE(writes, (QList<QByteArray>{hex("5A5BFF800F01000402"
                                            "00"),
                                        hex("0307"), hex("FE010000")}));
}

void ShortcutsTest::panel()
{
    test::LineFixture f;
    QVERIFY(f.started);
    ShortcutPanel panel(*f.session, f.dialogs, f.paths);
    QSignalSpy recorded(&panel, &ShortcutPanel::recorded);
    auto *entry = panel.findChild<QPlainTextEdit *>("Text15");
    auto *list = panel.findChild<QPlainTextEdit *>("Text14");
    entry->setPlainText("AB");
    panel.findChild<QPushButton *>("Command40")->click();
    panel.findChild<QPushButton *>("Command39_1")->click();
    QVERIFY(panel.findChild<QPushButton *>("Command39_1")->font().bold());
    entry->setPlainText("2");
    panel.findChild<QPushButton *>("Command40")->click();
    QCOMPARE(list->toPlainText(), QStringLiteral("Chr:AB\nPic:1\n"));
    QVERIFY(entry->toPlainText().isEmpty());
    panel.findChild<QComboBox *>("Combo19")->setCurrentIndex(15);
    panel.findChild<QPushButton *>("Command41")->click();
    QVERIFY(f.line->waitForFrames(1));
    QCOMPARE(f.line->frames().first().bytes.left(10), hex("5A5BFF800F00000C0000"));
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(store::loadSlotList(f.paths, store::kShortcuts).lines.last(),
             QStringLiteral("[16]:大号>> [AB] [图文：1] "));
}

QTEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
