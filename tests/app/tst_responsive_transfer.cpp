// Run with the modelled UART preloaded: every byte written takes its line time, as on a port.
#include "app/main_window.h"
#include "line_fixture.h"
#include "link/port_errors.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace caption;

class ResponsiveTransferTest : public QObject
{
    Q_OBJECT

private slots:
    void windowRunsWhileAPictureLeaves();
    void drainPastItsDeadlineFails_data();
    void drainPastItsDeadlineFails();
};

void ResponsiveTransferTest::windowRunsWhileAPictureLeaves()
{
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{1, 57600, 0x12});
    test::LineFixture line(options);
    QVERIFY(line.started);
    app::MainWindow window(line.context());
    window.startUp();
    window.showPanel(app::PanelId::StaticPictures);
    line.session->setSettings(link::SerialSession::settingsFor(57600));
    line.dialogs.clear();

    // 400 × 230 dots: a 14-byte header and 11,500 bytes of dots, 1,999 ms at 57600.
    QImage image(400, 230, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString path = line.folder.filePath(QStringLiteral("large.bmp"));
    QVERIFY(image.save(path));
    line.dialogs.chooseFile(path);
    constexpr qint64 kLineTimeMs = 1998;
    constexpr qint64 kDotsLineTimeMs = 1996; // the 11,500 bytes after the header
    // The transfer runs from the header's departure to the end; reading and packing the
    // picture before it are not part of it.
    qint64 headerLeftAt = 0;
    QElapsedTimer sinceTick;
    connect(line.session.get(), &link::SerialSession::wrote, this, [&](const QByteArray &bytes) {
        if (bytes.size() == 14) {
            headerLeftAt = QDeadlineTimer::current().deadline();
            sinceTick.start();
        }
    });
    const QString done = QStringLiteral("下载完毕！");

    auto *download = window.findChild<QPushButton *>(QStringLiteral("StaticDownloadPicture"));
    auto *params = window.findChild<QPushButton *>(QStringLiteral("StaticChangeParams"));
    QVERIFY(download && params);

    // A window timer: the longest time between two of its ticks is the longest freeze.
    QElapsedTimer sinceStart;
    qint64 longestGapMs = 0;
    int ticks = 0;
    bool clickedMeanwhile = false;
    bool successEarly = false;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (!sinceTick.isValid())
            return;
        longestGapMs = qMax(longestGapMs, sinceTick.restart());
        ++ticks;
        if (line.dialogs.texts().contains(done) && sinceStart.elapsed() < kLineTimeMs)
            successEarly = true;
        if (!clickedMeanwhile && sinceStart.elapsed() > 500) {
            // A person trying other controls half-way through.
            clickedMeanwhile = true;
            QTest::mouseClick(params, Qt::LeftButton);
            QTest::mouseClick(download, Qt::LeftButton);
        }
    });
    ticker.start(20);
    sinceStart.start();
    QTest::mouseClick(download, Qt::LeftButton);
    const qint64 tookMs = sinceStart.elapsed();
    ticker.stop();
    QVERIFY(sinceTick.isValid());
    longestGapMs = qMax(longestGapMs, sinceTick.elapsed());

    QVERIFY(clickedMeanwhile);
    QVERIFY2(longestGapMs <= 100, qPrintable(QString::number(longestGapMs)));
    QVERIFY(ticks >= int(kLineTimeMs / 100));
    QVERIFY(!successEarly);
    QVERIFY2(tookMs >= kLineTimeMs, qPrintable(QString::number(tookMs)));
    // Only the download's own file dialog and its message: the other clicks did nothing.
    QCOMPARE(line.dialogs.texts(), (QStringList{QString(), done}));
    // The message came once the last dot had left, not while the line was still busy.
    QVERIFY(headerLeftAt > 0);
    const qint64 messageAfterHeader = line.dialogs.shown().last().atMs - headerLeftAt;
    QVERIFY2(messageAfterHeader >= kDotsLineTimeMs,
             qPrintable(QString::number(messageAfterHeader)));
    // A marker frame sent afterwards: every frame before it has arrived by then.
    const QByteArray marker = QByteArray::fromHex("5A5BFF120000");
    QVERIFY(line.session->sendWrites({marker}));
    QVERIFY(line.line->waitForFrames(2));
    QCOMPARE(line.line->frames().size(), 2);
    QCOMPARE(line.line->frames().first().bytes.size(), 11514);
    QCOMPARE(line.line->frames().last().bytes, marker);
}

void ResponsiveTransferTest::drainPastItsDeadlineFails_data()
{
    QTest::addColumn<QByteArray>("fifo");
    QTest::newRow("in the queue") << QByteArray("16");
    // A port whose queue always reads empty: only tcdrain knows.
    QTest::newRow("in the port") << QByteArray("100000");
}

void ResponsiveTransferTest::drainPastItsDeadlineFails()
{
    QFETCH(QByteArray, fifo);
    qputenv("MODELLED_UART_FIFO", fifo);
    const auto restore = qScopeGuard([] { qunsetenv("MODELLED_UART_FIFO"); });
    test::LineFixture line;
    QVERIFY(line.started);
    link::SerialPortLine &port = line.serialLine;
    QCOMPARE(port.open(line.line->portPath(), 9600), 0);
    // Ten seconds of line time, and a drain that may take a fifth of one.
    QCOMPARE(port.write(QByteArray(9600, 'x')), 0);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(port.drain(200), int(link::PortError::LineFailed));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!port.isOpen());
}

QTEST_MAIN(ResponsiveTransferTest)
#include "tst_responsive_transfer.moc"
