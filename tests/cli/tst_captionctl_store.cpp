/*
 * Runs the storing commands of captionctl as a separate program and checks what they send, print
 * and leave on disk. Data-driven tests build an argument list per row and run it in a fresh
 * temporary folder, mostly against the device line of a LineFixture. What went down the line is
 * read back up to a marker frame, so that "nothing was sent" is a positive result and not a
 * timeout. Preview tests build the expected dots by calling the publish and convert code directly
 * and compare them with the written PNG dot by dot. Settings tests seed a file first, run the
 * command, then compare the lines it leaves.
 */
#include "captionctl_run.h"
#include "convert/picture_import.h"
#include "convert/selector_lists.h"
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "publish/dot_preview.h"
#include "store/text_files.h"

#include <QFontDatabase>
#include <QImage>
#include <QTest>

using namespace caption;
using test::hex;
using test::runCaptionctl;

namespace {

// A picture of w x h dots, black on white in its left half.
QString writePicture(const QString &folder, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels, so the right half needs this fill;
    // the loop below writes only columns 0 to w / 2 - 1, for example 0 to 31 of 64.
    image.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    // The name is fixed, so a second call for the same folder replaces the first picture.
    const QString path = folder + QStringLiteral("/station.png");
    image.save(path);
    return path;
}

// Joins the frames that came before the marker, so the result does not depend on how many frames
// carried the bytes. An empty result means that the marker arrived with nothing ahead of it; a
// missing marker gives the text "no marker", which equals neither an empty array nor an expected
// frame.
QByteArray received(test::LineFixture &f)
{
    QList<QByteArray> frames = test::framesThroughMarker(f);
    // The empty check has to come first, because takeLast() needs an element. takeLast() also
    // removes the marker, leaving just the command's own frames for the join.
    if (frames.isEmpty() || frames.takeLast() != test::markerFrame())
        return "no marker";
    return frames.join();
}

} // namespace

// The commands that store content in the devices, through a dry run and the virtual device.
class CaptionctlStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once per row of the slot with the same name plus _data, so the two names
    // of a pair must stay in step.
    void pagePicture_data();
    void pagePicture();
    void pageRefusals_data();
    void pageRefusals();
    void pageParams_data();
    void pageParams();
    void logoParamsRefused();
    void pagePreview();
    void messagePreview_data();
    void messagePreview();
    void messagePreviewRefused();
    void staticSettingsSaved_data();
    void staticSettingsSaved();
};

void CaptionctlStoreTest::pagePicture_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The first row reads: width 08 (64 / 8), height 0020 (32), offset 03, position 0096 (150),
    // style 21 (1 x 32 + 1), location 04, queue count 00, flag 00. A page's location is its number
    // plus one, so page 12 gives 0D; the logo has location 00.
    QTest::addColumn<QByteArray>("header");
    // 5A 5B FF 88, width / 8, height, offset 3, position 150, style (brightness x 32 +
    // background), location, queue count, start-up flag.
    QTest::newRow("page 3, background 1") << QStringList{"page-store", "3", "--background", "1"}
                                          << hex("5A5BFF88080020030096210400"
                                                 "00");
    QTest::newRow("page 12 at power-on")
        << QStringList{"page-store", "12", "--power-on", "--position", "0", "--offset", "72"}
        << hex("5A5BFF88080020480000300D00"
               "01");
    QTest::newRow("logo, power-on ignored") << QStringList{"page-store", "logo", "--power-on"}
                                            << hex("5A5BFF88080020030096300000"
                                                   "00");
    // A queue keeps FF in the address byte, sets the count to 03 and appends the addresses 01 02
    // 03 after the flag. This header is therefore three bytes longer than the others, and the test
    // cuts at header.size() instead of a fixed length.
    QTest::newRow("queue 1, 2, 3")
        << QStringList{"--to", "queue:1,2,3", "page-store", "3", "--background", "1"}
        << hex("5A5BFF88080020030096210403"
               "00"
               "010203");
}

void CaptionctlStoreTest::pagePicture()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, header);
    QTemporaryDir pictures;
    const QString picture = writePicture(pictures.path(), 64, 32);
    // Both runs get the same arguments, so the bytes of the dry run can serve as the expected
    // value for the real one.
    const QStringList withPicture = arguments + QStringList{"--picture", picture};

    QTemporaryDir dir;
    const auto dryRun = runCaptionctl(QStringList{"--dry-run"} + withPicture, dir.path());
    QCOMPARE(dryRun.exit, 0);
    // Joining the writes makes the check independent of how the program splits the download into
    // pieces.
    const QByteArray written = dryRun.writes().join();
    QCOMPARE(written.left(header.size()), header);
    // 64 x 32 dots, eight to a byte; the left half dark, the right half lit.
    const QByteArray dots = written.mid(header.size());
    // 64 / 8 = 8 bytes a row, times 32 rows, is 256. In the first row the 32 black dots are four
    // bytes FF and the 32 white dots four bytes 00, so a set bit stands for a dark dot.
    QCOMPARE(dots.size(), 256);
    QCOMPARE(dots.left(8), hex("FFFFFFFF00000000"));
    // A dry run must not leave the record file behind.
    QVERIFY(!QFile::exists(dir.filePath("savefiles/JzPic.TXT")));

    test::LineFixture f;
    QVERIFY(f.started);
    const auto run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + withPicture, f.folder.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(run.firstErrorLine(), QStringLiteral("下载完毕！"));
    // The header and dots were checked on the dry run above; equality here carries those checks
    // over to the bytes on the line.
    QCOMPARE(received(f), written);
}

void CaptionctlStoreTest::pageRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // 600 is a number above the limit of 590, while the next row has no number at all; the two
    // cases give different messages.
    QTest::newRow("position 600") << QStringList{"page-store", "3", "--position", "600"}
                                  << "Pal制式取值范围最大值为590，Ntsc制式取值范围最大值为490";
    QTest::newRow("position empty")
        << QStringList{"page-store", "3", "--position", ""} << "垂直位置必须为0-590的十进制数";
    QTest::newRow("empty book")
        << QStringList{"--to", "book", "page-store", "3"}
        << "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！";
}

void CaptionctlStoreTest::pageRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir pictures;
    const QString picture = writePicture(pictures.path(), 64, 32);
    test::LineFixture f;
    QVERIFY(f.started);
    const auto run = runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments +
                                       QStringList{"--picture", picture},
                                   f.folder.path());
    QCOMPARE(run.exit, 1);
    QCOMPARE(run.firstErrorLine(), message);
    // An empty array proves that the refusal came before any byte was sent, since received()
    // returns "no marker" if the line stayed silent altogether.
    QCOMPARE(received(f), QByteArray());
    QVERIFY(!QFile::exists(f.paths.saveFile("JzPic.TXT")));
}

void CaptionctlStoreTest::pageParams_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("frame");
    // 5A 5B, address, 8B, offset, position, style, location, queue count, save flag.
    QTest::newRow("page 1 saved") << QStringList{"page-params", "1"}
                                  << hex("5A5BFF8B0300963002"
                                         "0001");
    QTest::newRow("page 12 not saved, to 7")
        << QStringList{"--to",         "7", "page-params",  "12", "--no-save", "--position", "590",
                       "--brightness", "3", "--background", "0"}
        << hex("5A5B078B03024E600D"
               "0000");
    QTest::newRow("temporary never saved")
        << QStringList{"page-params", "temporary", "--offset", "0"}
        << hex("5A5BFF8B0000963001"
               "0000");
}

void CaptionctlStoreTest::pageParams()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, frame);
    QTemporaryDir dir;
    const auto dryRun = runCaptionctl(QStringList{"--dry-run"} + arguments, dir.path());
    QCOMPARE(dryRun.exit, 0);
    // Unlike the picture download, whose completion message goes to the error stream, a dry run of
    // this command must print nothing there.
    QVERIFY(dryRun.err.isEmpty());
    QCOMPARE(dryRun.writes().join(), frame);

    test::LineFixture f;
    QVERIFY(f.started);
    const auto run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(received(f), frame);
}

void CaptionctlStoreTest::logoParamsRefused()
{
    // The logo has no command for its parameters alone, so the refusal must leave the line
    // untouched.
    test::LineFixture f;
    QVERIFY(f.started);
    const auto run =
        runCaptionctl({"--port", f.line->portPath(), "page-params", "logo"}, f.folder.path());
    QCOMPARE(run.exit, 1);
    QCOMPARE(run.firstErrorLine(), QStringLiteral("台标、角标不能单独修改显示参数。"));
    QCOMPARE(received(f), QByteArray());
}

// --preview writes the dots of the download as a picture and sends nothing; a refused
// picture gives the console's refusal and no file.
void CaptionctlStoreTest::pagePreview()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const QString png = f.folder.filePath("page.png");
    const test::CaptionctlRun run = runCaptionctl({"--port", "COM1", "page-store", "3", "今晚八点",
                                                   "--font", "WenQuanYi Zen Hei", "--preview", png},
                                                  f.folder.path());
    QCOMPARE(run.exit, 0);
    // The expected picture comes from the same text and font. The command line has no --size, so
    // the 32 here also pins the size used when none is given.
    const publish::DotPreview expected = publish::previewOf(
        publish::textPictureBlock({"今晚八点"}, convert::BlockStyle{"WenQuanYi Zen Hei", 32},
                                  publish::TextBlockUse::StaticPanel));
    QVERIFY(run.out.startsWith(
        QStringLiteral("%1 × 32 点 · 1 行 · %2 字节").arg(expected.width).arg(expected.bytes)));
    const QImage written(png);
    // The sizes must match before the loop, which reads both images at the same coordinates.
    QCOMPARE(written.size(), expected.dots.size());
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x)
            QCOMPARE(written.pixelColor(x, y), expected.dots.pixelColor(x, y));
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});

    // 769 is one dot over the widest picture accepted, so this tests the edge of the limit.
    QImage wide(769, 10, QImage::Format_RGB32);
    wide.fill(Qt::black);
    QVERIFY(wide.save(f.folder.filePath("wide.png")));
    const QString refusedPng = f.folder.filePath("refused.png");
    const test::CaptionctlRun refused =
        runCaptionctl({"--port", "COM1", "page-store", "temporary", "--picture",
                       f.folder.filePath("wide.png"), "--preview", refusedPng},
                      f.folder.path());
    QCOMPARE(refused.exit, 1);
    QCOMPARE(refused.firstErrorLine(), QStringLiteral("图片的宽度不能大于768像素"));
    QVERIFY(!QFile::exists(refusedPng));
}

void CaptionctlStoreTest::messagePreview_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("cells");
    // cell is the side of one square in dots and cells their number: large text uses 48, small
    // text 32, and four characters fill four cells, so the first row gives a picture of 192 x 48.
    // The 100 x 30 picture takes three cells of 48, that is 144 x 48.
    QTest::newRow("large text") << QStringList{"--large", "3", "今晚八点"} << 48 << 4;
    QTest::newRow("small text") << QStringList{"--small", "30", "字幕通知"} << 32 << 4;
    QTest::newRow("picture") << QStringList{"--large", "1", "--picture", "station.png"} << 48 << 3;
}

// message-store --preview writes the cells the download would send and sends nothing.
void CaptionctlStoreTest::messagePreview()
{
    QFETCH(QStringList, args);
    QFETCH(int, cell);
    QFETCH(int, cells);
    test::LineFixture f;
    QVERIFY(f.started);
    const QString picturePath = writePicture(f.folder.path(), 100, 30);
    const QString png = f.folder.filePath("message.png");
    // The rows cannot know the temporary folder, so they hold a bare name that is exchanged for
    // the full path here. Text rows contain no such name and stay as they are.
    args.replaceInStrings(QStringLiteral("station.png"), picturePath);
    const test::CaptionctlRun run =
        runCaptionctl(QStringList{"--port", "COM1", "message-store", "--font", "WenQuanYi Zen Hei",
                                  "--preview", png} +
                          args,
                      f.folder.path());
    QCOMPARE(run.exit, 0);
    QVERIFY(run.out.startsWith(
        QStringLiteral("%1 × %2 点 · %3 格").arg(cell * cells).arg(cell).arg(cells)));

    publish::DotPreview expected;
    if (args.contains("--picture")) {
        // The choice has to be set before importPicture(), which is handed these dialogs. The
        // limits are those for large messages, matching the --large picture row; a small picture
        // row would need different ones.
        f.dialogs.chooseFile(picturePath);
        const std::optional<convert::ImportedPicture> imported =
            convert::importPicture(convert::PictureLimits::largeMessage(), f.dialogs, f.paths);
        QVERIFY(imported);
        expected = publish::previewOf(publish::pictureMessageBlock(imported->canvas, cell));
    } else {
        // The text is taken from the end of the arguments, so a text row must keep it last.
        expected = publish::previewOf(
            publish::textMessageBlock(args.last(), convert::StripStyle{"WenQuanYi Zen Hei", cell}));
    }
    const QImage written(png);
    // This checks the numbers of the row on their own; the next line checks that the directly
    // built block agrees with them.
    QCOMPARE(written.size(), QSize(cell * cells, cell));
    QCOMPARE(written.size(), expected.dots.size());
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x)
            QCOMPARE(written.pixelColor(x, y), expected.dots.pixelColor(x, y));
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
}

void CaptionctlStoreTest::messagePreviewRefused()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const QString png = f.folder.filePath("refused.png");
    // 95 characters is one more than a small message can hold.
    const test::CaptionctlRun run =
        runCaptionctl({"--port", "COM1", "message-store", "--small", "1",
                       QString(95, QChar(0x5B57)), "--preview", png},
                      f.folder.path());
    QCOMPARE(run.exit, 1);
    QCOMPARE(run.firstErrorLine(), QStringLiteral("小号字不能存入超过94个字符，当前共有95字符"));
    QVERIFY(!QFile::exists(png));
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
}

void CaptionctlStoreTest::staticSettingsSaved_data()
{
    // What a static send leaves in its mode's settings file, as the console's panel leaves it:
    // layout, font, brightness, dot size, spacing, offset, position, vertical adjust, extra
    // height, background, bold. A file saved before keeps the fields the command has no
    // option for.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after"); // empty: no file
    // These values differ from the defaults in each of the eleven places, so a kept field can be
    // told from a default one. The small text row keeps font 7, dot size 40, vertical adjust 25,
    // extra height 2 and bold 1. A field whose option exists but was not given returns to its
    // default: drawn text over this file ends with offset 3, not 20.
    const QStringList saved{"0", "7", "3", "40", "9", "20", "300", "25", "2", "5", "1"};
    QTest::newRow("static text, nothing saved")
        << QStringList{"static-text", "AB"} << "jz_zkda_cs.txt" << QStringList{}
        << QStringList{"255", "0", "1", "32", "5", "3", "150", "20", "0", "16", "0"};
    QTest::newRow("small static text over a saved file")
        << QStringList{"static-text", "--small", "--spacing",    "2", "--offset",     "10",
                       "--position",  "200",     "--background", "3", "--brightness", "2",
                       "AB"}
        << "jz_zkxia_cs.txt" << saved
        << QStringList{"255", "7", "2", "40", "2", "10", "200", "25", "2", "3", "1"};
    QTest::newRow("temporary picture")
        << QStringList{"page-store", "temporary", "--background", "1", "--picture", "PICTURE"}
        << "ls_pic_cs.txt" << QStringList{}
        << QStringList{"255", "0", "1", "32", "5", "3", "150", "20", "0", "1", "0"};
    // The font line is the family's place in the installed list; checked by name below.
    QTest::newRow("temporary drawn text")
        << QStringList{"page-store", "temporary",
                       "--font",     "WenQuanYi Zen Hei",
                       "--size",     "24",
                       "--bold",     "--vertical-shift",
                       "22",         "--extra-height",
                       "1",          "--spacing",
                       "0",          "--position",
                       "100",        "中文"}
        << "user_char_cs.txt" << saved
        << QStringList{"255", "FONT", "1", "24", "0", "3", "100", "22", "1", "16", "1"};
    // Both remaining rows expect no file but differ in exit code: the dry run succeeds, while
    // position 591, one over the limit, is refused.
    QTest::newRow("dry run saves nothing") << QStringList{"--dry-run", "static-text", "AB"}
                                           << "jz_zkda_cs.txt" << QStringList{} << QStringList{};
    QTest::newRow("refused saves nothing") << QStringList{"static-text", "--position", "591", "AB"}
                                           << "jz_zkda_cs.txt" << QStringList{} << QStringList{};
}

void CaptionctlStoreTest::staticSettingsSaved()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    test::LineFixture f;
    QVERIFY(f.started);
    QVERIFY(f.paths.ensureSaveFolder());
    // An empty list means that no file exists beforehand, which is not the same as an empty file.
    if (!before.isEmpty())
        QVERIFY(store::writeLines(f.paths.saveFile(file), before));
    arguments.replaceInStrings("PICTURE", writePicture(f.folder.path(), 64, 32));
    const test::CaptionctlRun run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    // Only a row that expects no file and is not a dry run is a refusal, with exit code 1.
    QCOMPARE(run.exit, after.isEmpty() && !arguments.contains("--dry-run") ? 1 : 0);
    const std::optional<QStringList> lines = store::readLines(f.paths.saveFile(file));
    if (after.isEmpty()) {
        QVERIFY(!lines);
        return;
    }
    QVERIFY(lines);
    QStringList written = *lines;
    // The font number depends on the fonts installed on the machine, so no fixed value can be
    // expected. The number is looked up in the ordered family list and compared by name, then
    // replaced by the placeholder so that the other ten lines can still be compared exactly.
    // value() gives an empty string for a number outside the list, which fails the comparison.
    if (after.at(1) == "FONT") {
        const QStringList families = convert::orderFontFamilies(QFontDatabase::families());
        QCOMPARE(families.value(written.at(1).toInt()), QStringLiteral("WenQuanYi Zen Hei"));
        written[1] = "FONT";
    }
    QCOMPARE(written, after);
}

// The font database and text drawing need a GUI application object, which this macro creates.
QTEST_MAIN(CaptionctlStoreTest)
#include "tst_captionctl_store.moc"
