// "点阵预览": Ctrl+P shows the dots the current panel would download, refreshed as the text
// changes, zoomed in steps, the refusal in place of the dots; a chosen picture file as the
// panel's "下载图片" would store it; previewing sends nothing.
#include "app/main_window.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "publish/dot_preview_window.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace caption;

namespace {

// Chinese text arrives as an input method commits it.
void type(QWidget *box, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

// A picture with grey and black dots, which the 1-bit conversion must sort.
QString picture(const QString &folder, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < size.height(); ++y)
        for (int x = (y * 7) % 5; x < size.width(); x += 3 + y % 4)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(200, 200, 200));
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

bool isDot(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) == Qt::black;
}

// The row layout: byte y·W/8 + x/8, bit 7 − x mod 8.
bool rowBit(const QByteArray &dots, int width, int x, int y)
{
    return quint8(dots.at(y * (width / 8) + x / 8)) >> (7 - x % 8) & 1;
}

// The cell layout: cell x/q, then row y, then column x mod q.
bool cellBit(const QByteArray &dots, int cell, int x, int y)
{
    const int k = x / cell;
    const int u = x % cell;
    return quint8(dots.at(k * cell * cell / 8 + y * (cell / 8) + u / 8)) >> (7 - u % 8) & 1;
}

publish::DotPreviewWindow *openPreview(app::MainWindow &window, const char *panelButton)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    QTest::mouseClick(window.findChild<QPushButton *>(panelButton), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    publish::DotPreviewWindow *preview = window.dotPreviewWindow();
    return QTest::qWaitFor([&] { return preview->isVisible(); }) ? preview : nullptr;
}

void clickPreviewPicture(publish::DotPreviewWindow *preview)
{
    QTest::mouseClick(preview->findChild<QPushButton *>("DotPreviewPicture"), Qt::LeftButton);
}

} // namespace

class DotPreviewWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void followsTheMessageText();
    void staticPictureAsStored();
    void messagePictureAsStored_data();
    void messagePictureAsStored();
    void refusedPictureAndWhatToDo();
};

void DotPreviewWindowTest::followsTheMessageText()
{
    test::LineFixture f;
    QVERIFY(f.started);
    app::MainWindow window(f.context());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton *>("Command15"), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    publish::DotPreviewWindow *preview = window.dotPreviewWindow();
    QTRY_VERIFY(preview->isVisible());
    QCOMPARE(preview->windowTitle(), QStringLiteral("点阵预览"));

    auto *text = window.findChild<QPlainTextEdit *>("Text7");
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Delete);
    type(text, QStringLiteral("中"));
    // One large cell: 48 × 48 dots, 11 header bytes and 288 + 7.
    QVERIFY2(preview->summary().startsWith(QStringLiteral("48 × 48 点 · 1 格 · 306 字节")),
             qPrintable(preview->summary()));
    QCOMPARE(preview->dots().size(), QSize(48, 48));
    type(text, QStringLiteral("文字"));
    QCOMPARE(preview->dots().size(), QSize(144, 48));

    // 1:1, then 4× with every dot drawn as a dot.
    auto *dots = preview->findChild<QWidget *>("DotPreviewDots");
    QCOMPARE(dots->size(), QSize(144, 48));
    auto *zoom = preview->findChild<QComboBox *>("DotPreviewZoom");
    zoom->setCurrentIndex(publish::DotPreviewWindow::zoomSteps().indexOf(4));
    QCOMPARE(dots->size(), QSize(576, 192));

    // Past 41 cells the download's refusal stands in place of the dots.
    type(text, QString(40, QChar(0x5B57)));
    QCOMPARE(preview->summary(), QStringLiteral("大号字不能存入超过41个字符，当前共有43字符"));
    QVERIFY(preview->dots().isNull());

    // All that typing and previewing sent nothing.
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    QVERIFY(f.dialogs.shown().isEmpty());
}

void DotPreviewWindowTest::staticPictureAsStored()
{
    test::LineFixture f;
    QVERIFY(f.started);
    app::MainWindow window(f.context());
    publish::DotPreviewWindow *preview = openPreview(window, "Command_StaticPictures");
    QVERIFY(preview);
    // 100 × 40 is stretched to 112 × 40 within the panel's limits.
    const QString path = picture(f.folder.path(), "station.png", {100, 40});
    f.dialogs.chooseFile(path);
    clickPreviewPicture(preview);
    QCOMPARE(f.dialogs.shown().size(), 1);
    QCOMPARE(f.dialogs.shown().first().kind, test::ScriptedDialogs::Kind::FileDialog);
    QCOMPARE(f.dialogs.shown().first().folder, f.paths.programFolder());
    QCOMPARE(f.dialogs.shown().first().filters.first().patterns,
             QStringList({"*.bmp", "*.gif", "*.jpg", "*.ico", "*.jpeg", "*.png"}));
    QVERIFY2(preview->summary().startsWith(QStringLiteral("112 × 40 点 · 图片 · 574 字节")),
             qPrintable(preview->summary()));
    const QImage dots = preview->dots();

    // The panel's own "下载图片" of the same file, to the temporary display.
    f.dialogs.chooseFile(path);
    QTest::mouseClick(window.findChild<QPushButton *>("StaticDownloadPicture"), Qt::LeftButton);
    QVERIFY(f.line->waitForFrames(1));
    const sim::StoredPicture stored = f.line->deviceState(0).pictures[1];
    QCOMPARE(stored.widthBytes * 8, 112);
    QCOMPARE(int(stored.height), 40);
    QCOMPARE(dots.size(), QSize(112, 40));
    int set = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 112; ++x) {
            QCOMPARE(isDot(dots, x, y), rowBit(stored.dots, 112, x, y));
            set += isDot(dots, x, y);
        }
    QVERIFY(set > 100);
    // Downloading changed no field: the picture is still previewed.
    QCOMPARE(preview->dots(), dots);
}

void DotPreviewWindowTest::messagePictureAsStored_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("大号") << 0 << 48 << QSize(100, 30);
    QTest::newRow("小号") << 1 << 32 << QSize(70, 30);
}

void DotPreviewWindowTest::messagePictureAsStored()
{
    QFETCH(int, size);
    QFETCH(int, cell);
    QFETCH(QSize, picture);
    test::LineFixture f;
    QVERIFY(f.started);
    app::MainWindow window(f.context());
    publish::DotPreviewWindow *preview = openPreview(window, "Command15");
    QVERIFY(preview);
    auto *sizes = window.findChild<QComboBox *>("Combo10_0");
    sizes->setFocus();
    if (size == 1)
        QTest::keyClick(sizes, Qt::Key_Down);
    QCOMPARE(sizes->currentIndex(), size);

    const QString path = ::picture(f.folder.path(), "logo.png", picture);
    f.dialogs.chooseFile(path);
    clickPreviewPicture(preview);
    const int cells = (picture.width() + cell - 1) / cell;
    QVERIFY2(preview->summary().startsWith(
                 QStringLiteral("%1 × %2 点 · %3 格").arg(cells * cell).arg(cell).arg(cells)),
             qPrintable(preview->summary()));
    QVERIFY(preview->summary().endsWith(QStringLiteral("◎") + QStringLiteral("□").repeated(cells)));
    const QImage dots = preview->dots();

    f.dialogs.chooseFile(path);
    QTest::mouseClick(window.findChild<QPushButton *>("Command24"), Qt::LeftButton);
    QVERIFY(f.line->waitForFrames(1));
    const sim::DeviceState state = f.line->deviceState(0);
    const QByteArray stored = (size == 0 ? state.largeMessages : state.smallMessages)[0];
    QCOMPARE(stored.size(), cells * cell * cell / 8 + 5 + 2 * cells);
    QCOMPARE(dots.size(), QSize(cells * cell, cell));
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cells * cell; ++x)
            QCOMPARE(isDot(dots, x, y), cellBit(stored, cell, x, y));
}

void DotPreviewWindowTest::refusedPictureAndWhatToDo()
{
    test::LineFixture f;
    QVERIFY(f.started);
    app::MainWindow window(f.context());
    window.setSendMode(7);
    publish::DotPreviewWindow *preview = openPreview(window, "Command_StaticPictures");
    QVERIFY(preview);

    // Wider than a page: the download's refusal in the preview, and no box beside it.
    f.dialogs.chooseFile(picture(f.folder.path(), "wide.png", {900, 40}));
    clickPreviewPicture(preview);
    QCOMPARE(preview->summary(), QStringLiteral("图片的宽度不能大于816像素"));
    QVERIFY(preview->dots().isNull());
    QCOMPARE(f.dialogs.shown().size(), 1);

    // Typing brings the text preview back.
    auto *entry = window.findChild<QPlainTextEdit *>("StaticEntry");
    QVERIFY(entry);
    entry->setFocus();
    type(entry, QStringLiteral("台标"));
    QVERIFY2(preview->summary().contains(QStringLiteral(" 行 · ")), qPrintable(preview->summary()));

    // Send mode 7 before a picture is chosen says what to do; the temporary picture's limits
    // (768 wide) refuse what the page's would accept.
    QTest::mouseClick(window.findChild<QPushButton *>("Command32"), Qt::LeftButton);
    QCOMPARE(preview->summary(), QStringLiteral("发送模式“静止—临时图片”发送所选的图片文件："
                                                "按“预览图片…”选择图片。"));
    f.dialogs.chooseFile(picture(f.folder.path(), "page.png", {800, 40}));
    clickPreviewPicture(preview);
    QCOMPARE(preview->summary(), QStringLiteral("图片的宽度不能大于768像素"));

    // Cancelling the choice keeps what is shown.
    f.dialogs.chooseFile(QString());
    clickPreviewPicture(preview);
    QCOMPARE(preview->summary(), QStringLiteral("图片的宽度不能大于768像素"));

    // Nothing went on the line, no box was shown: only the file dialogs.
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    for (const test::ScriptedDialogs::Shown &shown : f.dialogs.shown())
        QCOMPARE(shown.kind, test::ScriptedDialogs::Kind::FileDialog);
}

QTEST_MAIN(DotPreviewWindowTest)
#include "tst_dot_preview_window.moc"
