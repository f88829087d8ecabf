/*
 * Puts the main window at three places on the screen and checks that the windows it opens come up
 * wholly on the screen, centred on it where they fit. The data slot gives each position and
 * whether the help viewer can be centred there. The test slot then opens the viewer, gives it a
 * taller text while it is still open, closes it and opens the address writer.
 */
#include "app/main_window.h"
#include "app/secondary_window.h"
#include "line_fixture.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace caption;

// Runs on a 1280 × 1024 screen (see the test's registration).
class WindowPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void secondaryWindowOnScreen_data();
    void secondaryWindowOnScreen();
};

void WindowPlacementTest::secondaryWindowOnScreen_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<bool>("centred");
    // Room is what differs: from y = 480 only 544 dots are left down to 1024, and from x = 630
    // only 650 across to 1280.
    QTest::newRow("main window in the middle") << QPoint(320, 200) << true;
    QTest::newRow("main window low on the screen") << QPoint(300, 480) << false;
    QTest::newRow("main window at the right edge") << QPoint(630, 100) << false;
}

void WindowPlacementTest::secondaryWindowOnScreen()
{
    QFETCH(QPoint, mainAt);
    QFETCH(bool, centred);
    test::LineFixture line;
    app::MainWindow window(line.context());
    window.startUp();
    window.move(mainAt);
    const QRect screen = window.screen()->availableGeometry();
    // The rows' positions make sense for this size only, so another screen, or a panel taking part
    // of it, stops the test here.
    QCOMPARE(screen.size(), QSize(1280, 1024));

    // The help viewer (9300 twips high) and the status report's height, and the writer.
    window.findChild<QPushButton *>("HelpButton")->click();
    app::SecondaryWindow *viewer = window.secondaryWindow();
    QTRY_VERIFY(viewer->isVisible());
    QVERIFY2(screen.contains(viewer->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(viewer->frameGeometry().x())
                            .arg(viewer->frameGeometry().y())
                            .arg(viewer->frameGeometry().width())
                            .arg(viewer->frameGeometry().height())));
    // A distance of 2 allows one dot of rounding on each axis. Off centre, one axis must still
    // line up: a low main window pushes the viewer up but not sideways.
    if (centred)
        QVERIFY((viewer->frameGeometry().center() - window.frameGeometry().center())
                    .manhattanLength() <= 2);
    else
        QVERIFY(
            qAbs(viewer->frameGeometry().center().x() - window.frameGeometry().center().x()) <= 1 ||
            qAbs(viewer->frameGeometry().center().y() - window.frameGeometry().center().y()) <= 1);

    window.showTextWindow(QStringLiteral("字幕信息"), 9500, QStringLiteral("x"), false);
    QVERIFY(screen.contains(viewer->frameGeometry()));
    viewer->close();
    QTRY_VERIFY(!window.secondaryShown());
    window.runItem(10); // the address writer
    app::SecondaryWindow *writer = window.secondaryWindow();
    QTRY_VERIFY(writer->isVisible());
    QVERIFY(screen.contains(writer->frameGeometry()));
    // Expected in all three rows, unlike the viewer: the writer has to be centred even beside the
    // screen's edges.
    QVERIFY(
        (writer->frameGeometry().center() - window.frameGeometry().center()).manhattanLength() <=
        2);
}

QTEST_MAIN(WindowPlacementTest)
#include "tst_window_placement.moc"
