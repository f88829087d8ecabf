/*
 * Loads pictures drawn on the spot in a temporary folder and compares the canvas, its size and the
 * dialogs shown. ScriptedDialogs takes the user's place: it records what is shown and answers with
 * the file chosen beforehand. loadPicture starts from a path, while importPicture first asks for
 * one through the file dialog. A refused file gives no picture and one message; a cancelled dialog
 * gives no picture and no message. Accepted canvases are read dot by dot or through the bytes of
 * packRows and packCells.
 */
#include "convert/picture_import.h"
#include "convert/rasteriser.h"
#include "scripted_dialogs.h"
#include "store/app_paths.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace caption;
using namespace caption::convert;

// Lets QFETCH and addColumn carry the limits as a column of the data table.
Q_DECLARE_METATYPE(caption::convert::PictureLimits)

namespace {

// A picture file of the given size: black on the left half, white on the right.
QString pictureFile(const QTemporaryDir &folder, int width, int height,
                    const QString &format = QStringLiteral("bmp"),
                    QRgb background = qRgb(255, 255, 255))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    // The size is part of the name, which the dialog test relies on when it looks for p20x10.ico.
    // The suffix also selects the format that save() writes.
    const QString path =
        folder.filePath(QStringLiteral("p%1x%2.%3").arg(width).arg(height).arg(format));
    image.save(path);
    return path;
}

} // namespace

class PictureImportTest : public QObject
{
    Q_OBJECT

private slots:
    void limits_data();
    void limits();
    void stretchToSixteen();
    void extendForLargeMessage();
    void colourfulBackgrounds();
    void transparentStaysWhite();
    void undecodableFile();
    void dialogStartsInProgramFolder();
};

// Rows sit on both sides of each limit where possible. An empty message means the picture is
// accepted, and fittedWidth is then the width after fitting; for refused ones it is an unused 0.
void PictureImportTest::limits_data()
{
    QTest::addColumn<PictureLimits>("limits");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("fittedWidth");

    const PictureLimits panel = PictureLimits::staticPanel();
    const PictureLimits temporary = PictureLimits::temporaryPicture();
    const PictureLimits large = PictureLimits::largeMessage();
    const PictureLimits small = PictureLimits::smallMessage();
    // 816 × 118 is 96288, just over 96256, while 816 × 117 in the next row is 95472 and passes.
    QTest::newRow("panel 816x118 too many")
        << panel << 816 << 118 << "这张图片太大了，图片的最大像素不能大于96256像素" << 0;
    QTest::newRow("panel 816x117") << panel << 816 << 117 << "" << 816;
    // The area, 163400, is over the limit as well, so this row fixes which complaint comes first.
    QTest::newRow("panel 817 wide, width first")
        << panel << 817 << 200 << "图片的宽度不能大于816像素" << 0;
    QTest::newRow("panel 521 high") << panel << 100 << 521 << "图片的高度不能大于520线" << 0;
    QTest::newRow("mode 7 769 wide") << temporary << 769 << 100 << "图片的宽度不能大于768像素" << 0;
    // The width that the temporary picture refuses is fine here and is rounded up to the next
    // multiple of 16: 49 × 16 = 784.
    QTest::newRow("panel 769 wide") << panel << 769 << 100 << "" << 784;
    QTest::newRow("mode 7 481 high") << temporary << 100 << 481 << "图片的高度不能大于480线" << 0;
    // 768 × 174 is 133632, over 133120, although width and height are both within their limits.
    QTest::newRow("mode 7 too many")
        << temporary << 768 << 174 << "这张图片太大了，图片的最大像素不能大于133120像素" << 0;
    QTest::newRow("large 60 high")
        << large << 100 << 60 << "选择大号字符时图片的高度不能大于48像素，当前图片高度为60像素"
        << 0;
    QTest::newRow("small 33 high")
        << small << 100 << 33 << "选择小号字符时图片的高度不能大于32像素，当前图片高度为33像素"
        << 0;
    // 2100 × 48 is 100800: the width alone draws no complaint, but the area does.
    QTest::newRow("large no width limit")
        << large << 2100 << 48 << "这张图片太大了，图片的最大像素不能大于96256像素" << 0;
    // Message pictures are widened to whole cells, here four of 32 dots.
    QTest::newRow("small 100x30") << small << 100 << 30 << "" << 128;
}

void PictureImportTest::limits()
{
    QFETCH(PictureLimits, limits);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, message);
    QFETCH(int, fittedWidth);

    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;
    const std::optional<ImportedPicture> picture =
        loadPicture(pictureFile(folder, width, height), limits, dialogs);
    QCOMPARE(picture.has_value(), message.isEmpty());
    if (!message.isEmpty()) {
        // Comparing the whole list also proves that a refusal shows one message and no second one.
        QCOMPARE(dialogs.texts(), QStringList{message});
        QCOMPARE(dialogs.shown().first().icon, base::MessageIcon::None);
        QCOMPARE(dialogs.shown().first().title, QString(""));
        return;
    }
    QVERIFY(dialogs.shown().isEmpty());
    QCOMPARE(picture->width(), fittedWidth);
}

// A panel picture is stretched in width only: 100 columns become 112, the next multiple of 16, and
// the 40 rows stay.
void PictureImportTest::stretchToSixteen()
{
    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;
    const auto picture =
        loadPicture(pictureFile(folder, 100, 40), PictureLimits::staticPanel(), dialogs);
    QVERIFY(picture);
    QCOMPARE(picture->width(), 112);
    QCOMPARE(picture->height(), 40);
    const QByteArray bytes = packRows(picture->canvas, 112, 40);
    // 112 dots are 14 bytes a row, times 40 rows.
    QCOMPARE(bytes.size(), 560);
    // Source column floor(x · 100 / 112): the black half (columns 0-49) covers 0-55.
    QVERIFY(picture->canvas.isDot(55, 0));
    // Column 56 reads source column 50, the first white one, whereas column 55 reads 49, the last
    // black one.
    QVERIFY(!picture->canvas.isDot(56, 0));
    // 56 black dots fill seven bytes exactly, so the eighth is already blank.
    QCOMPARE(bytes.mid(0, 8), QByteArray::fromHex("FFFFFFFFFFFFFF00"));
}

// A message picture is not stretched but padded with white on the right and below, up to whole
// 48-dot cells: 100 × 30 becomes 144 × 48.
void PictureImportTest::extendForLargeMessage()
{
    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;
    const auto picture =
        loadPicture(pictureFile(folder, 100, 30), PictureLimits::largeMessage(), dialogs);
    QVERIFY(picture);
    QCOMPARE(picture->width(), 144);
    QCOMPARE(picture->height(), 48);
    // The black half still ends at column 49 and row 29, so the dots kept their places.
    QVERIFY(picture->canvas.isDot(49, 29));
    QVERIFY(!picture->canvas.isDot(49, 30)); // white below row 29
    QVERIFY(!picture->canvas.isDot(100, 0)); // white right of column 99
    // Three cells of 48 rows, six bytes a row: 288 bytes each.
    QCOMPARE(packCells(picture->canvas, 144, 48).size(), 3 * 288);
}

void PictureImportTest::colourfulBackgrounds()
{
    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;
    QImage white(32, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString whitePath = folder.filePath(QStringLiteral("white.bmp"));
    QVERIFY(white.save(whitePath));
    const auto blank = loadPicture(whitePath, PictureLimits::staticPanel(), dialogs);
    // 32 × 8 dots are 32 bytes, and a cleared bit is a white dot.
    QCOMPARE(packRows(blank->canvas, 32, 8), QByteArray(32, '\0'));

    QImage yellow(32, 8, QImage::Format_RGB32);
    yellow.fill(qRgb(255, 255, 200));
    const QString yellowPath = folder.filePath(QStringLiteral("yellow.jpg"));
    // JPEG is lossy; the highest quality keeps the blue value close to 200.
    QVERIFY(yellow.save(yellowPath, nullptr, 100));
    const auto pale = loadPicture(yellowPath, PictureLimits::staticPanel(), dialogs);
    // Blue near 200 is under the threshold of 208, so the pale background comes out wholly as
    // dots.
    QCOMPARE(packRows(pale->canvas, 32, 8), QByteArray(32, '\xFF'));
}

void PictureImportTest::transparentStaysWhite()
{
    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;
    QImage image(16, 4, QImage::Format_ARGB32);
    // Qt::transparent is black with alpha 0. If alpha were simply dropped, the entire picture
    // would turn into dots.
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    const QString path = folder.filePath(QStringLiteral("alpha.png"));
    QVERIFY(image.save(path));
    const auto picture = loadPicture(path, PictureLimits::staticPanel(), dialogs);
    QVERIFY(picture);
    // Only the opaque black pixel remains, as the top bit of the first byte; 16 × 4 dots make 8
    // bytes.
    QCOMPARE(packRows(picture->canvas, 16, 4), QByteArray::fromHex("8000") + QByteArray(6, '\0'));
}

void PictureImportTest::undecodableFile()
{
    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;
    const QString path = folder.filePath(QStringLiteral("broken.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The text starts with the signature of a bitmap, but no valid header follows.
    file.write("BM this is not a picture");
    // Closing writes the buffered text out before loadPicture opens the same path.
    file.close();
    QVERIFY(!loadPicture(path, PictureLimits::staticPanel(), dialogs));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("无法读取图片文件：") + path});
    QCOMPARE(dialogs.shown().first().icon, base::MessageIcon::None);
}

void PictureImportTest::dialogStartsInProgramFolder()
{
    QTemporaryDir folder;
    const store::AppPaths paths(folder.path());
    test::ScriptedDialogs dialogs;
    // Cancelled: nothing, and no message.
    QVERIFY(!importPicture(PictureLimits::staticPanel(), dialogs, paths));
    // The one entry is the file dialog itself, so cancelling added no message box.
    QCOMPARE(dialogs.shown().size(), 1);
    const auto &shown = dialogs.shown().first();
    QCOMPARE(shown.kind, test::ScriptedDialogs::Kind::FileDialog);
    QCOMPARE(shown.folder, folder.path());
    QCOMPARE(shown.filters.first().description,
             QStringLiteral("All files (*.bmp;*.gif;*.jpg;*.ico;*.jpeg)"));
    // The patterns include *.png, which the description does not mention; both are fixed here as
    // they stand.
    QCOMPARE(shown.filters.first().patterns,
             (QStringList{"*.bmp", "*.gif", "*.jpg", "*.ico", "*.jpeg", "*.png"}));

    dialogs.chooseFile(pictureFile(folder, 20, 10, QStringLiteral("ico")));
    const auto picture = importPicture(PictureLimits::temporaryPicture(), dialogs, paths);
    QVERIFY(picture);
    // 20 columns are stretched to 32, so the temporary picture follows the same step of 16 as the
    // panel.
    QCOMPARE(picture->width(), 32);
    QVERIFY(picture->path.endsWith(QStringLiteral("p20x10.ico")));

    // Qt writes no GIF; a one-pixel GIF written out by hand.
    const QString gif = folder.filePath(QStringLiteral("dot.gif"));
    QFile file(gif);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///ywAAAAAAQABAAACAkQBADs="));
    file.close();
    dialogs.chooseFile(gif);
    const auto dot = importPicture(PictureLimits::staticPanel(), dialogs, paths);
    QVERIFY(dot);
    // Even a single column is stretched to a full step of 16, while the height of 1 stays.
    QCOMPARE(dot->width(), 16);
    QCOMPARE(dot->height(), 1);
}

QTEST_MAIN(PictureImportTest)
#include "tst_picture_import.moc"
