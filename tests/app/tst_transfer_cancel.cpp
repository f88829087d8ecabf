// A long send from the compose box at 9600 baud: "取消" on the progress view (or Esc) stops it
// at once, says the device got an incomplete frame, records nothing as sent and notes the cut in
// the wire log; a close request during the send closes the window once the send has ended or
// been cancelled.
#include "app/main_window.h"
#include "app/wire_log_window.h"
#include "line_fixture.h"
#include "store/slot_records.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

using namespace caption;

namespace {

sim::LineOptions deviceAt9600()
{
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{1, 9600, 0x12});
    return options;
}

struct Console
{
    Console() : line(deviceAt9600()), window(line.context())
    {
        window.startUp();
        line.session->setSettings(link::SerialSession::settingsFor(9600));
    }

    template <typename T> T *child(const QString &name) { return window.findChild<T *>(name); }

    // Replaces the compose box's text as a paste does.
    void compose(const QString &text)
    {
        auto *box = child<QPlainTextEdit>("RichTextBox1");
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    }

    // Clicks "发送" and runs `during` once, at the first progress the view shows.
    void sendWith(const std::function<void(QProgressDialog *)> &during)
    {
        bool done = false;
        const QMetaObject::Connection watch =
            QObject::connect(line.session.get(), &link::SerialSession::transferProgress, &window,
                             [&](qint64 sent, qint64 total) {
                                 auto *progress = child<QProgressDialog>("TransferProgress");
                                 if (done || sent >= total || !progress)
                                     return;
                                 done = true;
                                 during(progress);
                             });
        auto *send = child<QPushButton>("SendButton0");
        QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
        QObject::disconnect(watch);
        QVERIFY(done);
    }

    test::LineFixture line;
    app::MainWindow window;
};

// 600 characters of two bytes each behind a 9-byte head: about 1.3 s at 9600 baud.
const QString kLongText = QString(600, QChar(0x56FD)); // 国

void clickCancel(QProgressDialog *progress)
{
    auto *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
    QTest::mouseClick(cancel, Qt::LeftButton);
}

void pressEscape(QProgressDialog *progress)
{
    progress->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(progress));
    QTest::keyClick(progress, Qt::Key_Escape);
}

} // namespace

class TransferCancelTest : public QObject
{
    Q_OBJECT

private slots:
    void cancelStopsTheSend_data();
    void cancelStopsTheSend();
    void closeDuringSend_data();
    void closeDuringSend();
};

void TransferCancelTest::cancelStopsTheSend_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("取消 clicked") << false;
    QTest::newRow("Esc") << true;
}

void TransferCancelTest::cancelStopsTheSend()
{
    QFETCH(bool, byKey);
    Console c;
    QVERIFY(c.line.started);
    const QString recorded = store::readTextRecord(c.line.paths, "Fszk_Gdd");
    c.window.showWireLog();
    c.compose(kLongText);
    c.sendWith(byKey ? pressEscape : clickCancel);

    QCOMPARE(c.line.dialogs.texts(),
             QStringList{QStringLiteral("发送已取消：设备只收到了不完整的一帧，须重新发送！")});
    QVERIFY(!c.child<QProgressDialog>("TransferProgress"));
    QVERIFY(!c.line.session->isOpen());
    QVERIFY(!c.line.session->isBusy());
    // Not recorded as sent.
    QCOMPARE(store::readTextRecord(c.line.paths, "Fszk_Gdd"), recorded);
    // The head and the length went out whole, then two pieces of 96 bytes of the 1200 bytes
    // of text.
    QTRY_COMPARE(c.window.wireLogWindow()->shownLines().size(), 3);
    const QStringList logged = c.window.wireLogWindow()->shownLines();
    QVERIFY2(logged.last().contains(QStringLiteral(" COM1 9600 -> B9 FA B9 FA ")) &&
                 logged.last().endsWith(QStringLiteral(
                     " B9 FA | 已取消：发出 192 / 1200 字节，设备收到的帧不完整，须重新发送")),
             qPrintable(logged.join('\n')));
    // The device dropped what it had of the frame and took nothing.
    QTRY_VERIFY(!c.line.line->logLines().filter("frame cut short after silence").isEmpty());
    QVERIFY(c.line.line->frames().isEmpty());

    // Sent again, it arrives whole.
    auto *send = c.child<QPushButton>("SendButton0");
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    QVERIFY(c.line.line->waitForFrames(1));
    QCOMPARE(c.line.line->frames().first().bytes.size(), 1209);
    QCOMPARE(c.line.dialogs.texts().size(), 1);
    QCOMPARE(store::readTextRecord(c.line.paths, "Fszk_Gdd"), kLongText);
}

void TransferCancelTest::closeDuringSend_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("the send ends") << false;
    QTest::newRow("the send is cancelled") << true;
}

void TransferCancelTest::closeDuringSend()
{
    QFETCH(bool, cancelled);
    Console c;
    QVERIFY(c.line.started);
    c.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    c.compose(kLongText);
    c.sendWith([&](QProgressDialog *progress) {
        // No modal window stands between the main window and a close request.
        QCOMPARE(QGuiApplication::modalWindow(), nullptr);
        c.window.close();
        QVERIFY(c.window.isVisible()); // not in the middle of the frame
        if (cancelled)
            clickCancel(progress);
    });
    QTRY_VERIFY(!c.window.isVisible());
    if (cancelled) {
        QCOMPARE(c.line.dialogs.texts(),
                 QStringList{QStringLiteral("发送已取消：设备只收到了不完整的一帧，须重新发送！")});
        QVERIFY(c.line.line->frames().isEmpty());
    } else {
        QVERIFY(c.line.line->waitForFrames(1));
        QCOMPARE(c.line.line->frames().first().bytes.size(), 1209);
        QCOMPARE(c.line.dialogs.texts(), QStringList());
    }
}

QTEST_MAIN(TransferCancelTest)
#include "tst_transfer_cancel.moc"
