// The preview is the download: for a table of texts, fonts and pictures, every dot of the
// preview equals the bit the virtual device stored, read back with the layouts' own formulas.
#include "convert/picture_import.h"
#include "line_fixture.h"
#include "publish/dot_preview.h"
#include "publish/picture_messages.h"
#include "publish/static_picture.h"

#include <QImage>
#include <QTest>

using namespace caption;

// Data columns keep their values in QVariant; these declarations let addColumn and QFETCH carry
// the two style structs.
Q_DECLARE_METATYPE(convert::BlockStyle)
Q_DECLARE_METATYPE(convert::StripStyle)

namespace {

// The bit of the row layout: byte y·W/8 + x/8, bit 7 − x mod 8.
bool rowBit(const QByteArray &dots, int width, int x, int y)
{
    // The width must be a multiple of 8, because width / 8 drops any remainder. For width 112, x =
    // 10, y = 2 the byte is 2 · 14 + 1 = 29 and the shift is 7 − 2 = 5. The shift binds tighter
    // than the & 1, so what remains is that single bit.
    return quint8(dots.at(y * (width / 8) + x / 8)) >> (7 - x % 8) & 1;
}

// The bit of the cell layout: cell x/q, then row y, then column x mod q.
bool cellBit(const QByteArray &dots, int cell, int x, int y)
{
    // A cell is stored whole before the next begins, so cell k starts at k · q²/8: 288 bytes apart
    // for 48 dots, 128 for 32. With q = 48, x = 100, y = 2 this gives k = 2, u = 4, byte 2 · 288 +
    // 2 · 6 + 0 = 588 and shift 3.
    const int k = x / cell;
    const int u = x % cell;
    return quint8(dots.at(k * cell * cell / 8 + y * (cell / 8) + u / 8)) >> (7 - u % 8) & 1;
}

bool isDot(const QImage &image, int x, int y)
{
    // Pure black alone counts as a dot; grey reads as empty.
    return image.pixelColor(x, y) == Qt::black;
}

// Saves a test picture and returns its path for the file dialog. QImage takes the format from the
// name's suffix, so the name needs one.
QString picture(const QString &folder, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Start and step vary with the row, so a shifted or mirrored row would show up as a mismatch.
    // Row 0 touches x = 0, 3, 6 and so on, row 1 x = 2, 6, 10. Touched points are black where x +
    // y is odd and light grey elsewhere.
    for (int y = 0; y < size.height(); ++y)
        for (int x = (y * 7) % 5; x < size.width(); x += 3 + y % 4)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(200, 200, 200));
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

} // namespace

// The AsStored tests build the preview first, then send the same input over a fresh line and read
// the device's state only once a frame has arrived. Those with a _data partner run once for each
// of its rows.
class DotPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void staticTextAsStored_data();
    void staticTextAsStored();
    void staticPictureAsStored();
    void messageTextAsStored_data();
    void messageTextAsStored();
    void messagePictureAsStored();
    void refusalInsteadOfDots();
};

void DotPreviewTest::staticTextAsStored_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<convert::BlockStyle>("style");
    // The enum travels as an int, as only the two styles are declared as metatypes above; the test
    // casts it back.
    QTest::addColumn<int>("use");
    QTest::newRow("one line, CJK font")
        << QStringList{"今晚八点 新闻联播"} << convert::BlockStyle{"WenQuanYi Zen Hei", 32}
        << int(publish::TextBlockUse::StaticPanel);
    QTest::newRow("three lines, bold, spacing, shift")
        << QStringList{"Caption 1", "第二行", "x"}
        << convert::BlockStyle{"DejaVu Sans", 24, true, 9, 4, -3}
        << int(publish::TextBlockUse::StaticPanel);
    QTest::newRow("send mode 6, large dots")
        << QStringList{"静止", "ABC"} << convert::BlockStyle{"DejaVu Serif", 90, false, 0, 20, 6}
        << int(publish::TextBlockUse::SendMode6);
}

void DotPreviewTest::staticTextAsStored()
{
    QFETCH(QStringList, lines);
    QFETCH(convert::BlockStyle, style);
    QFETCH(int, use);
    const publish::DotPreview preview =
        publish::previewOf(publish::textPictureBlock(lines, style, publish::TextBlockUse(use)));
    // A refused block has a null image, so the test must stop here before it reads any pixel.
    QVERIFY(preview.refusal.isEmpty());

    test::LineFixture f;
    QVERIFY(f.started);
    publish::PictureDownload download;
    download.location = 4; // page 3
    bool sent = false;
    // The two uses take different routes to the device: one reports success through the flag, the
    // other through its return value.
    if (use == int(publish::TextBlockUse::StaticPanel))
        publish::downloadTextPicture(f.context(), {}, lines.join("\r\n"), lines, style, download,
                                     &sent);
    else
        sent = publish::sendTemporaryText(f.context(), {}, lines, style, {});
    QVERIFY(sent);
    // The static text is stored where the download asked for it. The temporary text is given no
    // location here and is looked for at 1.
    const int location = use == int(publish::TextBlockUse::StaticPanel) ? 4 : 1;
    QVERIFY(f.line->waitForFrames(1));
    const sim::StoredPicture stored = f.line->deviceState(0).pictures[location];
    QCOMPARE(stored.widthBytes * 8, preview.width);
    QCOMPARE(int(stored.height), preview.height);
    QCOMPARE(preview.dots.size(), QSize(preview.width, preview.height));
    int set = 0;
    for (int y = 0; y < preview.height; ++y)
        for (int x = 0; x < preview.width; ++x) {
            QCOMPARE(isDot(preview.dots, x, y), rowBit(stored.dots, preview.width, x, y));
            set += isDot(preview.dots, x, y);
        }
    // Two blank pictures would agree on every dot; this count keeps such a match from passing.
    QVERIFY(set > 20); // the text left its ink
    // The size shown counts 14 bytes on top of the dots, so 560 bytes of dots would be shown as
    // 574.
    QCOMPARE(preview.bytes, 14 + stored.dots.size());
    QCOMPARE(preview.lines, int(lines.size()));
}

void DotPreviewTest::staticPictureAsStored()
{
    test::LineFixture f;
    QVERIFY(f.started);
    // 100 × 40 is stretched to 112 × 40.
    const QString path = picture(f.folder.path(), "station.png", {100, 40});
    // The file is chosen right before the import, which asks the dialogs for it.
    const std::optional<convert::ImportedPicture> imported = [&] {
        f.dialogs.chooseFile(path);
        return convert::importPicture(convert::PictureLimits::staticPanel(), f.dialogs, f.paths);
    }();
    QVERIFY(imported);
    const publish::DotPreview preview = publish::previewOf(publish::pictureBlock(imported->canvas));
    QCOMPARE(preview.width, 112);

    // The download gets neither the canvas nor the path; it asks for the file itself, so the
    // choice is made again.
    f.dialogs.chooseFile(path);
    publish::PictureDownload download;
    download.location = 2;
    bool sent = false;
    publish::downloadPictureFile(f.context(), {}, download, &sent);
    QVERIFY(sent);
    QVERIFY(f.line->waitForFrames(1));
    const sim::StoredPicture stored = f.line->deviceState(0).pictures[2];
    // 112 / 8 = 14 bytes a row, times 40 rows.
    QCOMPARE(stored.dots.size(), 560);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 112; ++x)
            QCOMPARE(isDot(preview.dots, x, y), rowBit(stored.dots, 112, x, y));
}

void DotPreviewTest::messageTextAsStored_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<convert::StripStyle>("style");
    QTest::newRow("large, CJK") << "编辑滚动图文短信"
                                << convert::StripStyle{"WenQuanYi Zen Hei", 48};
    QTest::newRow("small, two lines, zoom, bold")
        << "上行\r\nLower" << convert::StripStyle{"DejaVu Sans", 32, 4, -2, true};
}

void DotPreviewTest::messageTextAsStored()
{
    QFETCH(QString, text);
    QFETCH(convert::StripStyle, style);
    const publish::DotPreview preview = publish::previewOf(publish::textMessageBlock(text, style));
    QVERIFY(preview.refusal.isEmpty());

    test::LineFixture f;
    QVERIFY(f.started);
    publish::MessageDownload download;
    // Size 0 stands for the 48-dot cells and 1 for the 32-dot ones; it must agree with the style's
    // cell.
    download.size = style.cell == 48 ? 0 : 1;
    download.slot = 5;
    const publish::TextMessageResult result =
        publish::downloadTextMessage(f.context(), {}, text, style, download);
    QVERIFY(result.recorded);
    QVERIFY(f.line->waitForFrames(1));
    const sim::DeviceState state = f.line->deviceState(0);
    // Slots count from 1 and the device's list from 0, so slot 5 is entry 4.
    const QByteArray stored = (style.cell == 48 ? state.largeMessages : state.smallMessages)[4];
    QCOMPARE(preview.height, style.cell);
    QCOMPARE(preview.width, preview.cells * style.cell);
    for (int y = 0; y < preview.height; ++y)
        for (int x = 0; x < preview.width; ++x)
            QCOMPARE(isDot(preview.dots, x, y), cellBit(stored, style.cell, x, y));
    // What the device stored already includes the trailer after the dots; the 11 bytes are the
    // frame's header.
    QCOMPARE(preview.bytes, 11 + stored.size());
    const QString marks = QStringLiteral("☆").repeated(preview.cells);
    // One arg call fills both %1 with the cell count as two hex digits. Ten cells would give "01
    // 0A 0A ◎" and ten stars.
    QCOMPARE(preview.trailer,
             QStringLiteral("01 %1 %1 ◎").arg(preview.cells, 2, 16, QLatin1Char('0')).toUpper() +
                 marks);
}

void DotPreviewTest::messagePictureAsStored()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const QString path = picture(f.folder.path(), "logo.png", {100, 30});
    f.dialogs.chooseFile(path);
    const std::optional<convert::ImportedPicture> imported =
        convert::importPicture(convert::PictureLimits::largeMessage(), f.dialogs, f.paths);
    QVERIFY(imported);
    const publish::DotPreview preview =
        publish::previewOf(publish::pictureMessageBlock(imported->canvas, 48));
    QCOMPARE(preview.cells, 3);

    f.dialogs.chooseFile(path);
    QVERIFY(publish::downloadPictureMessage(f.context(), {}, {}));
    QVERIFY(f.line->waitForFrames(1));
    const QByteArray stored = f.line->deviceState(0).largeMessages[0];
    // Three cells of 288 bytes make 864. The trailer adds 5 fixed bytes and 2 for each cell's
    // mark.
    QCOMPARE(stored.size(), 864 + 5 + 6);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 144; ++x)
            QCOMPARE(isDot(preview.dots, x, y), cellBit(stored, 48, x, y));
    // A picture marks its cells with □ where a text has ☆.
    QVERIFY(preview.trailer.endsWith(QStringLiteral("◎□□□")));
}

void DotPreviewTest::refusalInsteadOfDots()
{
    // 42 large cells: the download's own refusal, and no picture.
    const publish::DotPreview message = publish::previewOf(publish::textMessageBlock(
        QString(42, QChar(0x4E2D)), convert::StripStyle{"WenQuanYi Zen Hei", 48}));
    QCOMPARE(message.refusal, QStringLiteral("大号字不能存入超过41个字符，当前共有42字符"));
    QVERIFY(message.dots.isNull());
    // With a refusal the summary is the refusal itself, whatever the rate.
    QCOMPARE(publish::previewSummary(message, 9600), message.refusal);
    // Too wide for a page.
    const publish::DotPreview page = publish::previewOf(publish::textPictureBlock(
        {QString(30, QChar(0x4E2D))}, convert::BlockStyle{"WenQuanYi Zen Hei", 32},
        publish::TextBlockUse::StaticPanel));
    QCOMPARE(page.refusal, QStringLiteral("单行字符转换成图片后宽度太大，不能大于816像素"));
    QVERIFY(page.dots.isNull());
}

QTEST_MAIN(DotPreviewTest)
#include "tst_dot_preview.moc"
