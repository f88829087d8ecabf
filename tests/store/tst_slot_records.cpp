/*
 * Checks the text files that remember what was sent to each numbered slot of a device.
 * loadSlotList() reads such a file, or creates it, and brings it to its fixed number of lines;
 * recordSlot() changes one line and writes the file back. Both return the full lines together with
 * a shortened text for display, and the two shorten it differently. Whole texts are kept as
 * separate records, and a lock file next to a slot record keeps two programs from writing it at
 * once.
 */
#include "store/app_paths.h"
#include "store/gbk.h"
#include "store/slot_records.h"
#include "store/text_files.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace caption;
using namespace caption::store;

namespace {

// Gives each test its own save folder, removed again at the end of the test. The order of the
// members matters: paths is built from dir.path(), so dir has to be declared first.
struct Folder
{
    Folder() : paths(dir.path()) { paths.ensureSaveFolder(); }
    QString file(const QString &name) const { return paths.saveFile(name + ".TXT"); }
    QByteArray bytes(const QString &name) const
    {
        QFile f(file(name));
        // The marker keeps a missing file distinct from an empty one in a failed comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
    AppPaths paths;
};

const QString kPlaceholder = QStringLiteral("计算机无信息记录(设备端未知)");

} // namespace

class SlotRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void firstLoadCreatesPlaceholders();
    void recordChangesOneLine();
    void listingRule_data();
    void listingRule();
    void listAfterRecordingTakes35Characters();
    void shortOrLongFiles();
    void contentKeepsOneLine();
    void anyLineEndKeepsSlots_data();
    void anyLineEndKeepsSlots();
    void wholeTextRecords();
    void lockedRecordIsLeftAlone();
};

void SlotRecordsTest::firstLoadCreatesPlaceholders()
{
    Folder f;
    // No record exists yet, so this load both builds the 30 placeholder lines and writes them to
    // the file.
    const SlotList list = loadSlotList(f.paths, kLargeMessages);
    QCOMPARE(list.lines.size(), 30);
    QCOMPARE(list.lines.first(), "[01]:" + kPlaceholder);
    QCOMPARE(list.lines.at(9), "[10]:" + kPlaceholder);
    QCOMPARE(list.lines.last(), "[30]:" + kPlaceholder);
    QVERIFY(list.saved);
    const QByteArray bytes = f.bytes(QStringLiteral("DXD"));
    QCOMPARE(bytes.count("\r\n"), 29); // no break after the last line
    QVERIFY(bytes.startsWith(QByteArray("[01]:") + toGbk(kPlaceholder) + "\r\n[02]:"));
    // Nothing is shortened here: a placeholder line takes 33 bytes in GBK, well under the 64 that
    // a list line may have.
    QCOMPARE(list.listText, list.lines.join("\r\n"));
}

void SlotRecordsTest::recordChangesOneLine()
{
    Folder f;
    loadSlotList(f.paths, kLargeMessages);
    const QByteArray before = f.bytes(QStringLiteral("DXD"));
    const SlotList list = recordSlot(f.paths, kLargeMessages, 7, QStringLiteral("欢迎光临"));
    QCOMPARE(list.lines.at(6), QStringLiteral("[07]:欢迎光临"));
    // The file is split at the line feed only, so each line except the last still ends in a
    // carriage return. That is why the expected line below has one added.
    const QList<QByteArray> oldLines = before.split('\n');
    const QList<QByteArray> newLines = f.bytes(QStringLiteral("DXD")).split('\n');
    QCOMPARE(newLines.size(), 30);
    for (int i = 0; i < 30; ++i) {
        if (i != 6)
            QCOMPARE(newLines.at(i), oldLines.at(i));
    }
    QCOMPARE(newLines.at(6), QByteArray("[07]:") + toGbk(QStringLiteral("欢迎光临")) + "\r");
    // This record was never loaded, so recordSlot() has to supply the other lines itself. Slots
    // count from 1 and lines from 0, which puts slot 10 at index 9.
    QCOMPARE(recordSlot(f.paths, kShortcuts, 10, QStringLiteral("x")).lines.at(9),
             QStringLiteral("[10]:x"));
}

void SlotRecordsTest::listingRule_data()
{
    // Length is counted in GBK bytes, two for a Chinese character. Up to 64 bytes a line stays as
    // it is; beyond that it is cut and marked. Forty characters make 5 + 80 = 85 bytes, of which 5
    // + 60 = 65 are kept. A line of exactly 65 ASCII bytes loses nothing but still gets the mark.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("listed");
    const QString chinese40 = QString(40, QChar(0x5B57)); // 字
    QTest::newRow("40 Chinese characters")
        << "[01]:" + chinese40 << "[01]:" + chinese40.left(30) + " …";
    QTest::newRow("64 ASCII") << "[01]:" + QString(59, 'a') << "[01]:" + QString(59, 'a');
    QTest::newRow("65 ASCII") << "[01]:" + QString(60, 'a') << "[01]:" + QString(60, 'a') + " …";
    QTest::newRow("cut after 66 bytes") << "[01]:" + QString(58, 'a') + "字字"
                                        << "[01]:" + QString(58, 'a') + "字 …";
}

void SlotRecordsTest::listingRule()
{
    QFETCH(QString, line);
    QFETCH(QString, listed);
    QCOMPARE(shortenForList(line), listed);
    Folder f;
    QVERIFY(writeLines(f.file("JzPic"), {line}));
    QCOMPARE(loadSlotList(f.paths, kStaticPictures).listText.split("\r\n").first(), listed);
}

void SlotRecordsTest::listAfterRecordingTakes35Characters()
{
    Folder f;
    const QString content = QString(40, QChar(0x5B57));
    const SlotList list = recordSlot(f.paths, kSmallMessages, 2, content);
    const QStringList shown = list.listText.split("\r\n");
    QCOMPARE(shown.size(), 30);
    // After recording, the list is cut by characters and gets no mark: 35 characters are the five
    // of "[02]:" and 30 of the content. A placeholder line has only 20 and stays whole.
    QCOMPARE(shown.at(1), ("[02]:" + content).left(35));
    QCOMPARE(shown.at(0), ("[01]:" + kPlaceholder).left(35));
}

void SlotRecordsTest::shortOrLongFiles()
{
    Folder f;
    QStringList lines;
    for (int n = 1; n <= 14; ++n)
        lines << QStringLiteral("[%1]:page %2").arg(n, 2, 10, QLatin1Char('0')).arg(n);
    // Three lines are filled up with placeholders to the 12 slots of this record. The 14 lines
    // written later are cut to 12 on loading, and recording a slot drops the surplus from the file
    // too.
    QVERIFY(writeLines(f.file("JzPic"), lines.mid(0, 3)));
    const SlotList shortFile = loadSlotList(f.paths, kStaticPictures);
    QCOMPARE(shortFile.lines.size(), 12);
    QCOMPARE(shortFile.lines.at(2), QStringLiteral("[03]:page 3"));
    QCOMPARE(shortFile.lines.at(11), "[12]:" + kPlaceholder);

    QVERIFY(writeLines(f.file("JzPic"), lines));
    QCOMPARE(loadSlotList(f.paths, kStaticPictures).lines.size(), 12);
    recordSlot(f.paths, kStaticPictures, 12, QStringLiteral("new"));
    const QStringList written = *readLines(f.file("JzPic"));
    QCOMPARE(written.size(), 12);
    QCOMPARE(written.last(), QStringLiteral("[12]:new"));
}

void SlotRecordsTest::contentKeepsOneLine()
{
    Folder f;
    // Each line break character becomes one space, so CR LF leaves two and a lone LF one.
    // Otherwise a single content would spread over several lines and shift all the slots after it.
    const SlotList list = recordSlot(f.paths, kLargeMessages, 1, QStringLiteral("a\r\nb\nc"));
    QCOMPARE(list.lines.first(), QStringLiteral("[01]:a  b c"));
    QCOMPARE(readLines(f.file("DXD"))->size(), 30);
}

void SlotRecordsTest::anyLineEndKeepsSlots_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
    QTest::newRow("CR LF") << QByteArray("\r\n");
}

void SlotRecordsTest::anyLineEndKeepsSlots()
{
    QFETCH(QByteArray, lineEnd);
    Folder f;
    // Each line gets the ending, the last one included. Reading must not count CR LF as two
    // breaks, nor the final ending as a thirteenth line. Whatever came in, the file is written
    // back with CR LF between lines and none at the end.
    QByteArray edited;
    for (int n = 1; n <= 12; ++n)
        edited += QByteArray("[") + QByteArray::number(n).rightJustified(2, '0') + "]:p" +
                  QByteArray::number(n) + lineEnd;
    QFile file(f.file("JzPic"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(edited);
    file.close();

    QCOMPARE(loadSlotList(f.paths, kStaticPictures).lines.at(11), QStringLiteral("[12]:p12"));
    recordSlot(f.paths, kStaticPictures, 2, QStringLiteral("new"));
    QCOMPARE(f.bytes(QStringLiteral("JzPic")),
             QByteArray("[01]:p1\r\n[02]:new\r\n[03]:p3\r\n[04]:p4\r\n[05]:p5\r\n[06]:p6\r\n"
                        "[07]:p7\r\n[08]:p8\r\n[09]:p9\r\n[10]:p10\r\n[11]:p11\r\n[12]:p12"));
}

void SlotRecordsTest::wholeTextRecords()
{
    Folder f;
    // A record that does not exist yet reads as an empty text.
    QCOMPARE(readTextRecord(f.paths, TextRecord::ScrollLarge), QString());
    QVERIFY(writeTextRecord(f.paths, TextRecord::ScrollLarge, QStringLiteral("字幕\r\nB")));
    QCOMPARE(f.bytes(QStringLiteral("Fszk_Gdd")), toGbk(QStringLiteral("字幕\r\nB")));
    QCOMPARE(readTextRecord(f.paths, TextRecord::ScrollLarge), QStringLiteral("字幕\r\nB"));
    // An empty text leaves the record.
    QVERIFY(writeTextRecord(f.paths, TextRecord::ScrollLarge, QString()));
    QCOMPARE(readTextRecord(f.paths, TextRecord::ScrollLarge), QStringLiteral("字幕\r\nB"));
    // A break at the very end is not read back.
    QVERIFY(writeTextRecord(f.paths, TextRecord::StaticSmall, QStringLiteral("A\r\n")));
    QCOMPARE(readTextRecord(f.paths, TextRecord::StaticSmall), QStringLiteral("A"));
    // A text written elsewhere keeps its own line breaks inside, and loses one at the end.
    QVERIFY(writeText(f.file(TextRecord::StaticLarge), QStringLiteral("A\nB\rC\n")));
    QCOMPARE(readTextRecord(f.paths, TextRecord::StaticLarge), QStringLiteral("A\nB\rC"));
}

void SlotRecordsTest::lockedRecordIsLeftAlone()
{
    Folder f;
    loadSlotList(f.paths, kLargeMessages);
    const QByteArray before = f.bytes(QStringLiteral("DXD"));
    // The name must be the one recordSlot() uses, the record's path with .lock added, or the two
    // would not exclude each other. While it is held, recordSlot() waits, gives up and reports
    // why, with the file unchanged.
    QLockFile other(f.file("DXD") + ".lock");
    QVERIFY(other.lock());

    const SlotList refused = recordSlot(f.paths, kLargeMessages, 3, QStringLiteral("天气预报"));
    QVERIFY(!refused.saved);
    QCOMPARE(refused.failure, QStringLiteral("另一个程序正在写入此记录，等待超时"));
    QCOMPARE(f.bytes(QStringLiteral("DXD")), before);

    other.unlock();
    const SlotList kept = recordSlot(f.paths, kLargeMessages, 3, QStringLiteral("天气预报"));
    QVERIFY(kept.saved);
    QVERIFY(kept.failure.isEmpty());
    QCOMPARE(readLines(f.file("DXD"))->at(2), QStringLiteral("[03]:天气预报"));
    // The lock file is gone after a successful write, so nothing is left to hold up the next one.
    QVERIFY(!QFile::exists(f.file("DXD") + ".lock"));
}

QTEST_GUILESS_MAIN(SlotRecordsTest)
#include "tst_slot_records.moc"
