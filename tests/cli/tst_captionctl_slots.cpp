/*
 * Checks the commands that fill device slots, message-store, shortcut-store and page-store, and
 * write-address, which changes a device's own address. The success tests compare a dry run with
 * the expected bytes, then send the same arguments to a virtual device and compare the joined
 * stream and what is left in the data folder or the device. Slots count from 1 on the command line
 * and in the records, but from 0 in the message and shortcut frames. The refusal tests expect
 * nothing on the line; the record test expects the reverse, with frames sent, the record failed
 * and exit code 4.
 */
#include "captionctl_run.h"
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "store/slot_records.h"
#include "store/text_files.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace caption;
using test::CaptionctlRun;
using test::hex;
using test::runCaptionctl;

namespace {

// What the device received before the marker, as one byte string.
QByteArray received(test::LineFixture &f)
{
    QList<QByteArray> frames = test::framesThroughMarker(f);
    // isEmpty() comes first because takeLast() needs a list that is not empty. takeLast() also
    // drops the marker, so only the command's own bytes are joined below. The text returned here
    // differs both from an expected frame and from the empty array that a refusal expects.
    if (frames.isEmpty() || frames.takeLast() != test::markerFrame())
        return "no marker";
    // Joined because the device cuts the stream by command, so its frames need not match the
    // program's writes one for one.
    return frames.join();
}

// A picture of w x h dots, black in its left half.
QString writePicture(const QString &folder, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    // The file name is part of a result: messagePicture expects station.png in the slot's record.
    const QString path = folder + QStringLiteral("/station.png");
    image.save(path);
    return path;
}

QString slotLine(const store::AppPaths &paths, const store::SlotRecordFile &file, int slot)
{
    return store::loadSlotList(paths, file).lines.value(slot - 1);
}

// A folder where the record file should be: the record cannot be written.
bool blockRecord(const store::AppPaths &paths, const QString &file)
{
    // mkpath makes the parent folders too. Unlike a missing write permission, a folder in the
    // file's place also stops a run as root.
    return QDir(paths.saveFolder()).mkpath(file);
}

} // namespace

// The commands that store into device slots: picture messages, shortcuts and static pages
// drawn from text, and the address writer; each through a dry run and the virtual device.
class CaptionctlSlotsTest : public QObject
{
    Q_OBJECT

private slots:
    void messageText_data();
    void messageText();
    void messagePicture();
    void messageRefusals_data();
    void messageRefusals();
    void shortcut_data();
    void shortcut();
    void shortcutRefusals_data();
    void shortcutRefusals();
    void pageText_data();
    void pageText();
    void pageTextRefusals_data();
    void pageTextRefusals();
    void unwritableRecord_data();
    void unwritableRecord();
    void textFromStandardInput_data();
    void textFromStandardInput();
    void writeAddress_data();
    void writeAddress();
    void writeAddressRefusals_data();
    void writeAddressRefusals();
};

void CaptionctlSlotsTest::messageText_data()
{
    QTest::addColumn<QStringList>("arguments");
    // An empty header marks a row that checks the record and the joined stream, but not the single
    // bytes.
    QTest::addColumn<QByteArray>("header");
    // Size of the drawn dots, one bit each: a large cell of 48 x 48 takes 288 bytes, a small one
    // of 32 x 32 takes 128.
    QTest::addColumn<int>("dotBytes");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("slot");
    // 5A 5B, address, 81, 01, N, size, slot - 1, show, queue count, N.
    QTest::newRow("large 1, broadcast") << QStringList{"message-store", "--large", "1", "中"}
                                        << hex("5A5BFF810101000001"
                                               "0001")
                                        << 288 << "DXD" << 1;
    // Address 12 is 0C, size 01 is small, slot 30 goes out as 1D, and --no-show turns the show
    // byte to 00.
    QTest::newRow("small 30 to 12, not shown")
        << QStringList{"--to", "12", "message-store", "--small", "30", "--no-show", "中"}
        << hex("5A5B0C810101011D00"
               "0001")
        << 128 << "DXX" << 30;
    // An empty text still sends one cell, so N stays 1; its 288 dot bytes must be zero, which
    // messageText checks.
    QTest::newRow("empty: one blank cell") << QStringList{"message-store", "--large", "3", ""}
                                           << hex("5A5BFF810101000201"
                                                  "0001")
                                           << 288 << "DXD" << 3;
    // The record keeps one line for a slot, so a line break inside the text is saved as a space.
    QTest::newRow("two lines recorded with a space")
        << QStringList{"message-store", "--large", "7", "中\n国"} << QByteArray() << 0 << "DXD"
        << 7;
}

void CaptionctlSlotsTest::messageText()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, header);
    QFETCH(int, dotBytes);
    QFETCH(QString, record);
    QFETCH(int, slot);
    QTemporaryDir dir;
    const CaptionctlRun dryRun = runCaptionctl(QStringList{"--dry-run"} + arguments, dir.path());
    QCOMPARE(dryRun.exit, 0);
    QCOMPARE(dryRun.firstErrorLine(), QStringLiteral("操作完成！"));
    const QList<QByteArray> writes = dryRun.writes();
    // A failed QCOMPARE leaves the function, so checking the size here protects at(0) and at(1)
    // below.
    QCOMPARE(writes.size(), 2);
    if (!header.isEmpty()) {
        QCOMPARE(writes.at(0), header);
        // The dots, then 01, N, N, A1 F2 and one A1 EE for the one cell.
        QCOMPARE(writes.at(1).size(), dotBytes + 7);
        QCOMPARE(writes.at(1).right(7), hex("010101A1F2A1EE"));
        // The seven tail bytes hold no zero, so the count equals dotBytes exactly when the whole
        // drawing is blank. That must be true for the empty text and false for a drawn character.
        QCOMPARE(writes.at(1).count(char(0)) == dotBytes, arguments.last().isEmpty());
    }
    QVERIFY(!QFile::exists(dir.filePath("savefiles/" + record + ".TXT")));

    test::LineFixture f;
    QVERIFY(f.started);
    const CaptionctlRun run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(received(f), writes.join());
    const QString content = arguments.last().replace('\n', ' ');
    QCOMPARE(slotLine(f.paths, {record, 30}, slot), store::slotPrefix(slot) + content);
}

void CaptionctlSlotsTest::messagePicture()
{
    // 100 x 30 in the large size: fitted to 144 x 48, three cells.
    QTemporaryDir pictures;
    // Scaled to a height of 48, 100 x 30 would be 160 wide, or 3.3 cells; the expected picture is
    // a whole 3 cells, 144 dots.
    const QStringList arguments{"message-store", "--large", "2", "--picture",
                                writePicture(pictures.path(), 100, 30)};
    QTemporaryDir dir;
    const CaptionctlRun dryRun = runCaptionctl(QStringList{"--dry-run"} + arguments, dir.path());
    QCOMPARE(dryRun.exit, 0);
    const QList<QByteArray> writes = dryRun.writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0), hex("5A5BFF81010300010100"
                               "03"));
    // 864 is 3 cells of 288 bytes. Then come 01, N, N, A1 F2, which are 5 bytes, and two bytes for
    // each cell, which are 6.
    QCOMPARE(writes.at(1).size(), 864 + 5 + 6);
    QCOMPARE(writes.at(1).right(11), hex("010303A1F2A1F5A1F5A1F5"));

    test::LineFixture f;
    QVERIFY(f.started);
    const CaptionctlRun run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(received(f), writes.join());
    // The device keeps the second write whole, dots and tail, and slot 2 is index 1.
    QCOMPARE(f.line->deviceState(0).largeMessages.at(1), writes.at(1));
    QCOMPARE(slotLine(f.paths, store::kLargeMessages, 2),
             QStringLiteral("[02]:(图片144 x 48) station.png"));
}

void CaptionctlSlotsTest::messageRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    // 0x4E2D is 中, which takes one cell. 42 and 95 are one more than the limits of 41 and 94 that
    // the messages name.
    QTest::newRow("42 large cells")
        << QStringList{"message-store", "--large", "1", QString(42, QChar(0x4E2D))} << 1
        << "大号字不能存入超过41个字符，当前共有42字符";
    QTest::newRow("95 small cells")
        << QStringList{"message-store", "--small", "1", QString(95, QChar(0x4E2D))} << 1
        << "小号字不能存入超过94个字符，当前共有95字符";
    QTest::newRow("empty book")
        << QStringList{"--to", "book", "message-store", "--large", "1", "中"} << 1
        << "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！";
    // Exit 64 marks wrong usage, reported in the program's own words; exit 1 above marks the
    // console's refusals. Zoom 21 fails because a model other than VX32 is held at 20.
    QTest::newRow("zoom on a VX48")
        << QStringList{"message-store", "--large", "1", "--zoom", "21", "中"} << 64
        << "captionctl: --vertical-shift and --zoom are for the device model VX32 (xinghao.txt "
           "\"0\"); other models keep 20 (原形)";
    QTest::newRow("slot 31") << QStringList{"message-store", "--small", "31", "中"} << 64
                             << "captionctl: SLOT must be a number 1-30, not \"31\"";
    QTest::newRow("no size") << QStringList{"message-store", "1", "中"} << 64
                             << "captionctl: message-store takes --large or --small";
    QTest::newRow("font not installed")
        << QStringList{"message-store", "--large", "1", "--font", "No Such Family", "中"} << 64
        << "captionctl: --font \"No Such Family\" is not an installed font family (fc-list : "
           "family lists them)";
}

void CaptionctlSlotsTest::messageRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, message);
    test::LineFixture f;
    QVERIFY(f.started);
    const CaptionctlRun run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, exit);
    QCOMPARE(run.firstErrorLine(), message);
    QCOMPARE(received(f), QByteArray());
    QVERIFY(!QFile::exists(f.paths.saveFile("DXD.TXT")));
    QVERIFY(!QFile::exists(f.paths.saveFile("DXX.TXT")));
}

void CaptionctlSlotsTest::shortcut_data()
{
    QTest::addColumn<QStringList>("arguments");
    // In the first row the payload is 12 bytes, 000C. Its text segment is FE 00, a two-byte length
    // of 4 and the GB2312 codes of the full-width a and b; its picture segment is FE 01 and the
    // index, 0004 for message:5. The record shows the same index counted from 0.
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("record");
    // 5A 5B, address, 80, slot - 1, size, payload length (2), queue count, power-on.
    QTest::newRow("two characters and picture 4, small")
        << QStringList{"shortcut-store", "3", "--small", "text:ab", "message:5"}
        << QList<QByteArray>{hex("5A5BFF800201000C0000"), hex("FE000004A3E1A3E2"
                                                              "FE010004")}
        << 3 << "小号>> [ab] [图文：4] ";
    // Slot 16 is the last one, 0F in the frame. Without --small the size byte is 00 and the record
    // says 大号.
    QTest::newRow("slot 16, picture 30")
        << QStringList{"shortcut-store", "16", "message:30"}
        << QList<QByteArray>{hex("5A5BFF800F0000040000"), hex("FE01001D")} << 16
        << "大号>> [图文：29] ";
    // The queue goes out as a write of its own between header and payload. The header gives its
    // count, 03, and the payload length stays 4, without the three address bytes.
    QTest::newRow("queue 1, 2, 3 at power-on")
        << QStringList{"--to", "queue:1,2,3", "shortcut-store", "1", "--power-on", "message:1"}
        << QList<QByteArray>{hex("5A5BFF800000000403"
                                 "01"),
                             hex("010203"), hex("FE010000")}
        << 1 << "大号>> [图文：0] ";
    // The line break becomes a full-width space, A1 A1, so the text is 6 bytes and the payload 4 +
    // 6 = 10, or 0A.
    QTest::newRow("two lines become one segment")
        << QStringList{"shortcut-store", "9", "text:a\nb"}
        << QList<QByteArray>{hex("5A5BFF800800000A0000"), hex("FE000006A3E1A1A1A3E2")} << 9
        << "大号>> [a b] ";
}

void CaptionctlSlotsTest::shortcut()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QByteArray>, writes);
    QFETCH(int, slot);
    QFETCH(QString, record);
    QTemporaryDir dir;
    const CaptionctlRun dryRun = runCaptionctl(QStringList{"--dry-run"} + arguments, dir.path());
    QCOMPARE(dryRun.exit, 0);
    QCOMPARE(dryRun.firstErrorLine(), QStringLiteral("OK！"));
    QCOMPARE(dryRun.writes(), writes);
    QVERIFY(!QFile::exists(dir.filePath("savefiles/ZhKj16.TXT")));

    test::LineFixture f;
    QVERIFY(f.started);
    const CaptionctlRun run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(received(f), writes.join());
    // Missing before: made with sixteen lines, this one holding the record.
    const store::SlotList list = store::loadSlotList(f.paths, store::kShortcuts);
    QCOMPARE(list.lines.size(), 16);
    QCOMPARE(list.lines.at(slot - 1), store::slotPrefix(slot) + record);
}

void CaptionctlSlotsTest::shortcutRefusals_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    const QString pictureNumber = QStringLiteral("添加的图文短信编号必须为1-30的十进制数");
    // A bad item after a good one refuses the whole command: text:ab is neither sent nor recorded.
    QTest::newRow("picture 31") << QStringList{"text:ab", "message:31"} << 1 << pictureNumber;
    QTest::newRow("picture 0") << QStringList{"message:0"} << 1 << pictureNumber;
    QTest::newRow("picture -1") << QStringList{"message:-1"} << 1 << pictureNumber;
    QTest::newRow("picture letter") << QStringList{"message:x"} << 1 << pictureNumber;
    QTest::newRow("empty text") << QStringList{"text:"} << 1
                                << QStringLiteral("没有要添加的字符，请输入");
    // 511 is one character over the limit for a segment; the limit holds for one text: item, not
    // for the whole shortcut.
    QTest::newRow("511 characters") << QStringList{"text:" + QString(511, 'a')} << 1
                                    << QStringLiteral("每段字符数不能大于510个，请安排分段插入");
    // An empty item list gets the console's message and exit 1, while an item of unknown kind is
    // wrong usage, 64.
    QTest::newRow("no items") << QStringList{} << 1 << QStringLiteral("还没有添加滚动信息");
    QTest::newRow("unknown item")
        << QStringList{"text:ab", "pic:3"} << 64
        << QStringLiteral("captionctl: ITEM must be text:TEXT or message:N, not \"pic:3\"");
}

void CaptionctlSlotsTest::shortcutRefusals()
{
    QFETCH(QStringList, items);
    QFETCH(int, exit);
    QFETCH(QString, message);
    test::LineFixture f;
    QVERIFY(f.started);
    const CaptionctlRun run = runCaptionctl(
        QStringList{"--port", f.line->portPath(), "shortcut-store", "2"} + items, f.folder.path());
    QCOMPARE(run.exit, exit);
    QCOMPARE(run.firstErrorLine(), message);
    QCOMPARE(received(f), QByteArray());
    QVERIFY(!QFile::exists(f.paths.saveFile("ZhKj16.TXT")));
}

void CaptionctlSlotsTest::pageText_data()
{
    QTest::addColumn<QStringList>("arguments");
    // 64 x 32 dots give width 08 and height 0020. Offset 03 and position 0096, which is 150, are
    // the defaults. Page 3 has location 04, one more than its number; the logo has 00 and the
    // temporary page 01.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("record"); // JzPic line 3, or none
    QTest::addColumn<QString>("textRecord");
    // 5A 5B FF 88, width / 8, height, offset, position, style, location, queue count,
    // start-up flag.
    QTest::newRow("page 3, background 1")
        << QStringList{"page-store", "3", "--background", "1", "中文"}
        << hex("5A5BFF88080020030096210400"
               "00")
        << "[03]:转图片(64x32): 中文" << QString();
    // --power-on is accepted here, yet the start-up flag stays 00. The text goes to the
    // custom-font record and not to the page list.
    QTest::newRow("temporary, power-on ignored")
        << QStringList{"page-store", "temporary", "--power-on", "--background", "1", "中文"}
        << hex("5A5BFF88080020030096210100"
               "00")
        << QString() << "中文";
    QTest::newRow("logo, no record") << QStringList{"page-store", "logo", "中文"}
                                     << hex("5A5BFF88080020030096300000"
                                            "00")
                                     << QString() << QString();
    // One column turns the picture to 32 x 64, so the width byte is 04 and the height 0040, while
    // the data stay at 256 bytes. The record joins the two characters with a bar.
    QTest::newRow("page 3 vertical: one column")
        << QStringList{"page-store", "3", "--layout", "vertical", "--spacing", "0", "中文"}
        << hex("5A5BFF88040040030096300400"
               "00")
        << "[03]:转图片(32x64): 中 | 文" << QString();
}

void CaptionctlSlotsTest::pageText()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, header);
    QFETCH(QString, record);
    QFETCH(QString, textRecord);
    QTemporaryDir dir;
    const CaptionctlRun dryRun = runCaptionctl(QStringList{"--dry-run"} + arguments, dir.path());
    QCOMPARE(dryRun.exit, 0);
    const QList<QByteArray> writes = dryRun.writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0), header);
    QCOMPARE(writes.at(1).size(), 256);
    // Fewer than 256 zeros shows that something was drawn, without fixing the dots, which depend
    // on the font in use.
    QVERIFY(writes.at(1).count(char(0)) < 256);

    test::LineFixture f;
    QVERIFY(f.started);
    const CaptionctlRun run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(received(f), writes.join());
    // Only the numbered pages leave a line in JzPic.TXT, so for the temporary and logo rows the
    // file must not exist.
    QCOMPARE(QFile::exists(f.paths.saveFile("JzPic.TXT")), !record.isEmpty());
    if (!record.isEmpty())
        QCOMPARE(slotLine(f.paths, store::kStaticPictures, 3), record);
    QCOMPARE(store::readTextRecord(f.paths, store::TextRecord::CustomFont), textRecord);
}

void CaptionctlSlotsTest::pageTextRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The limit is 816 dots; 25 characters would be 800 and fit, 26 do not.
    const QString wide = QString(26, QChar(0x4E2D)); // 832 dots at 32
    QTest::newRow("page 832 wide")
        << QStringList{"page-store", "3", wide} << "单行字符转换成图片后宽度太大，不能大于816像素";
    // The temporary page has limits and wordings of its own, so the same mistake is tried on both
    // kinds. A size of 311 is already too large for a page, while a temporary page allows up to
    // 360.
    QTest::newRow("temporary 832 wide")
        << QStringList{"page-store", "temporary", wide}
        << "单行字符长度过长，每行转换成图片的后的宽度不能大于816像素";
    QTest::newRow("page size 311") << QStringList{"page-store", "3", "--size", "311", "中"}
                                   << "字符原形最大点阵不能超过310*310，最大像素不能超过96256";
    QTest::newRow("temporary size 365")
        << QStringList{"page-store", "temporary", "--size", "365", "中"}
        << "字符原形最大点阵不能超过360*360，最大像素不能超过133120";
    QTest::newRow("page size not a number")
        << QStringList{"page-store", "3", "--size", "x", "中"} << "输入应为数字";
    QTest::newRow("temporary position 600")
        << QStringList{"page-store", "temporary", "--position", "600", "中"}
        << "Pal制式时，垂直位置的取值范围最大值为590，Ntsc制式时，取值范围最大值为490";
    QTest::newRow("page position 600") << QStringList{"page-store", "3", "--position", "600", "中"}
                                       << "Pal制式取值范围最大值为590，Ntsc制式取值范围最大值为490";
}

void CaptionctlSlotsTest::pageTextRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    test::LineFixture f;
    QVERIFY(f.started);
    const CaptionctlRun run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 1);
    QCOMPARE(run.firstErrorLine(), message);
    QCOMPARE(received(f), QByteArray());
    QVERIFY(!QFile::exists(f.paths.saveFile("JzPic.TXT")));
}

void CaptionctlSlotsTest::unwritableRecord_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("notice"); // what the operation said before the record failed
    QTest::newRow("message-store")
        << QStringList{"message-store", "--small", "4", "中"} << "DXX.TXT"
        << "操作完成！";
    QTest::newRow("shortcut-store")
        << QStringList{"shortcut-store", "4", "message:2"} << "ZhKj16.TXT"
        << "OK！";
    QTest::newRow("page-store text") << QStringList{"page-store", "4", "中文"} << "JzPic.TXT"
                                     << "下载完毕！";
    // --picture stands last without its value; unwritableRecord appends the path once the
    // temporary folder exists.
    QTest::newRow("page-store picture")
        << QStringList{"page-store", "4", "--picture"} << "JzPic.TXT"
        << "下载完毕！";
    QTest::newRow("page-store temporary")
        << QStringList{"page-store", "temporary", "中文"} << "Fs_User_JzChar.TXT"
        << "静止-自定义字体，发送完毕！";
    // scroll-params says nothing on success, so the notice is empty and only the record's failure
    // is expected.
    QTest::newRow("scroll-params --save")
        << QStringList{"scroll-params", "--save"} << "GDCS.txt" << QString();
}

void CaptionctlSlotsTest::unwritableRecord()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, record);
    QFETCH(QString, notice);
    QTemporaryDir pictures;
    if (arguments.last() == "--picture")
        arguments << writePicture(pictures.path(), 64, 32);
    test::LineFixture f;
    QVERIFY(f.started);
    // The folder must be in place before the run, or the record would be written and the command
    // would succeed.
    QVERIFY(blockRecord(f.paths, record));
    const CaptionctlRun run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    // The data went out to the device, so this is not a refusal: 4 says that only the record
    // failed.
    QCOMPARE(run.exit, 4);
    const QStringList said = run.err.trimmed().split('\n');
    // The operation's own notice must still be there, with the record's failure as the last line,
    // so the user can tell that the sending itself was done.
    QVERIFY(notice.isEmpty() || said.contains(notice));
    // A slot record says why: a folder is not a regular file.
    const bool slotRecord = QStringList{"DXX.TXT", "ZhKj16.TXT", "JzPic.TXT"}.contains(record);
    QCOMPARE(said.last(), cli::notRecordedMessage(f.paths.saveFile(record),
                                                  slotRecord ? "不是普通文件" : QString()));
    QVERIFY(received(f).size() > 0);
}

void CaptionctlSlotsTest::textFromStandardInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("message-store") << QStringList{"message-store", "--large", "5"};
    QTest::newRow("page-store") << QStringList{"page-store", "5"};
    QTest::newRow("page-store temporary") << QStringList{"page-store", "temporary"};
}

void CaptionctlSlotsTest::textFromStandardInput()
{
    // TEXT "-": the same drawing as the text given as the argument.
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const CaptionctlRun typed =
        runCaptionctl(QStringList{"--dry-run"} + arguments + QStringList{"中\n国"}, dir.path());
    // The third argument is the program's standard input, in UTF-8. It must give the same writes
    // as the typed text, line break included.
    const CaptionctlRun piped =
        runCaptionctl(QStringList{"--dry-run"} + arguments + QStringList{"-"}, dir.path(),
                      QStringLiteral("中\n国").toUtf8());
    QCOMPARE(typed.exit, 0);
    QCOMPARE(piped.exit, 0);
    QCOMPARE(piped.writes(), typed.writes());
    // After -- the dash is plain text to draw, so this run must not match the typed one.
    const CaptionctlRun dash =
        runCaptionctl(QStringList{"--dry-run"} + arguments + QStringList{"--", "-"}, dir.path());
    QVERIFY(dash.writes() != typed.writes());
}

void CaptionctlSlotsTest::writeAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("frame");
    // 5A 5B FF 11 00 and the new address.
    QTest::newRow("7") << "7" << hex("5A5BFF110007");
    // 254, or FE, is the highest address that can be written; FF is the broadcast address, and 255
    // is refused.
    QTest::newRow("254") << "254" << hex("5A5BFF1100FE");
    QTest::newRow("0") << "0" << hex("5A5BFF110000");
}

void CaptionctlSlotsTest::writeAddress()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, frame);
    QTemporaryDir dir;
    const CaptionctlRun dryRun =
        runCaptionctl({"--dry-run", "--yes", "write-address", address}, dir.path());
    QCOMPARE(dryRun.exit, 0);
    QCOMPARE(dryRun.writes(), QList<QByteArray>{frame});

    test::LineFixture f;
    QVERIFY(f.started);
    const CaptionctlRun run = runCaptionctl(
        {"--port", f.line->portPath(), "--yes", "write-address", address}, f.folder.path());
    QCOMPARE(run.exit, 0);
    // --yes confirms but does not silence: the warning about several devices is still the first
    // line said.
    QCOMPARE(run.firstErrorLine(), QStringLiteral("向设备写入地址码时不能有多台设备连接"));
    // The frame goes to FF, so the device hears it while its address is still 1. received() comes
    // before the state check because it reads up to the marker, by which point the device has
    // taken the frame in.
    QCOMPARE(received(f), frame);
    QCOMPARE(int(f.line->deviceState(0).address), address.toInt());
}

void CaptionctlSlotsTest::writeAddressRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message"); // the last line said
    QTest::newRow("not confirmed")
        << QStringList{"write-address", "7"} << 1
        << "captionctl: 地址未写入：须以 --yes 确认只连接了一台设备 / address not written: "
           "confirm with --yes that only one device is connected";
    QTest::newRow("abc") << QStringList{"--yes", "write-address", "abc"} << 1
                         << "地址码必须为0-254的十进制数";
    QTest::newRow("255") << QStringList{"--yes", "write-address", "255"} << 1
                         << "地址码不能大于254";
    // The new address is written by broadcast, so an address given with --to is wrong usage even
    // with --yes. Such an error ends with the general hint, and the row names that line because
    // the last one is compared.
    QTest::newRow("to one address") << QStringList{"--yes", "--to", "1", "write-address", "7"} << 64
                                    << "Try 'captionctl --help'.";
}

void CaptionctlSlotsTest::writeAddressRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, message);
    test::LineFixture f;
    QVERIFY(f.started);
    const CaptionctlRun run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, exit);
    QCOMPARE(run.err.trimmed().split('\n').last(), message);
    QCOMPARE(received(f), QByteArray());
    // The device still has address 1, the fixture's own, so the refused command changed nothing on
    // it.
    QCOMPARE(int(f.line->deviceState(0).address), 1);
}

QTEST_MAIN(CaptionctlSlotsTest)
#include "tst_captionctl_slots.moc"
