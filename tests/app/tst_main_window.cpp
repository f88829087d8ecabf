#include "app/main_window.h"

#include <QTest>

using namespace caption;

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void captionAndFixedSize();
};

void MainWindowTest::captionAndFixedSize()
{
    app::MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(window.windowTitle(), QStringLiteral("MRK4820视频彩色字幕机信息发布程序RB-V1.0"));
    QCOMPARE(window.size(), QSize(640, 513));
    QCOMPARE(window.minimumSize(), window.maximumSize());
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
