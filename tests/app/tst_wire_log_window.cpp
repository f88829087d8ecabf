// "通信记录": opened by Ctrl+L and the port status box's context menu, filled with the
// session's writes and replies read in Chinese, opened at the left, filtered and copied, kept
// in savefiles/wire.log when ticked (the lines shown so far included), spelt out only while
// shown, and a file that fails said once after the send.
#include "app/main_window.h"
#include "app/wire_log_window.h"
#include "hex.h"
#include "line_fixture.h"
#include "store/text_files.h"
#include "typing.h"

#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace caption;
using test::hex;

namespace {

struct Console
{
    Console() : window(line.context()) {}

    template <typename T> T *child(const QString &name)
    {
        return window.wireLogWindow()->findChild<T *>(name);
    }
    QStringList shown() { return window.wireLogWindow()->shownLines(); }
    QPlainTextEdit *text() { return child<QPlainTextEdit>("WireLogText"); }

    test::LineFixture line;
    app::MainWindow window;
};

} // namespace

class WireLogWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void opensByShortcutAndContextMenu();
    void showsFiltersAndCopies();
    void opensAtTheLeft();
    void spellsOutOnlyWhileShown();
    void keepsTheLogWhenTicked();
    void warnsOnceWhenTheFileFails();
};

void WireLogWindowTest::opensByShortcutAndContextMenu()
{
    Console c;
    c.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    app::WireLogWindow *log = c.window.wireLogWindow();
    QVERIFY(!log->isVisible());
    QTest::keyClick(&c.window, Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(log->isVisible());
    QCOMPARE(log->windowTitle(), QStringLiteral("通信记录"));
    log->close();

    // The menu key on the port status box, then Enter on its one item.
    auto *status = c.window.findChild<QLabel *>(QStringLiteral("PortStatus"));
    c.window.toggleOtherFunctions(); // the box stands in the other-functions area
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 10),
                              status->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(status, &menuKey);
    auto *menu = c.window.findChild<QMenu *>(QStringLiteral("PortStatusMenu"));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("通信记录…"));
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(log->isVisible());
}

void WireLogWindowTest::showsFiltersAndCopies()
{
    Console c;
    QVERIFY(c.line.started);
    c.window.showWireLog();
    c.line.session->setSettings(link::SerialSession::settingsFor(115200));
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190000")}));
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190100")}));
    QVERIFY(c.line.session->ensureOpen() == 0);
    QVERIFY(c.line.session->writeAndDrain(hex("5A5B01100000")) == 0);
    QCOMPARE(c.line.session->readReply(1, 500).hex(), QStringLiteral("12"));
    c.line.session->closeQuietly();
    QTRY_COMPARE(c.shown().size(), 4);
    QVERIFY(c.shown().at(0).endsWith(" COM1 115200 -> 5A 5B FF 19 00 00 | 发往 255：关闭字幕"));
    QVERIFY(c.shown().at(2).endsWith(" COM1 115200 -> 5A 5B 01 10 00 00 | 发往 1：读版本"));
    QVERIFY(c.shown().at(3).endsWith(" COM1 115200 <- 12 | 读版本的应答，1 字节：版本 12"));

    test::enterText(c.child<QLineEdit>("WireLogFilter"), QStringLiteral("字幕"));
    QCOMPARE(c.shown().size(), 2);
    QVERIFY(c.shown().at(1).endsWith("恢复字幕"));
    // A line that arrives meanwhile is shown when it passes the filter.
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF150500")}));
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190000")}));
    QTRY_COMPARE(c.shown().size(), 3);

    QTest::mouseClick(c.child<QPushButton>("WireLogCopy"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), c.shown().join('\n'));
    test::enterText(c.child<QLineEdit>("WireLogFilter"), QString());
    QCOMPARE(c.shown().size(), 6);
    QVERIFY(c.shown().at(4).endsWith(" | 发往 255：设备重启"));
}

// A picture's line runs to thousands of characters; the window still opens on the time, port
// and rate of the newest lines, and stays there as more come in.
void WireLogWindowTest::opensAtTheLeft()
{
    Console c;
    c.window.resize(900, 420);
    const QByteArray page = hex("5A5BFF8808002003009621040000") + QByteArray(256, char(0x5A));
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190000")}));
    QVERIFY(c.line.session->sendWrites({page}));
    QVERIFY(c.line.line->waitForFrames(2));
    c.window.showWireLog();
    QVERIFY(QTest::qWaitForWindowExposed(c.window.wireLogWindow()));
    QTRY_COMPARE(c.shown().size(), 2);
    QPlainTextEdit *text = c.text();
    QVERIFY(text->horizontalScrollBar()->maximum() > 0); // the long line reaches past the edge
    QCOMPARE(text->horizontalScrollBar()->value(), 0);
    // The newest line's time stamp is in view.
    QTextCursor start(text->document()->lastBlock());
    QVERIFY(text->viewport()->rect().contains(text->cursorRect(start).center()));

    QVERIFY(c.line.session->sendWrites({page}));
    QTRY_COMPARE(c.shown().size(), 3);
    QCOMPARE(text->horizontalScrollBar()->value(), 0);
}

// The lines are the log's; the window holds their text only while it is open, and shows every
// line the log kept when it opens again.
void WireLogWindowTest::spellsOutOnlyWhileShown()
{
    Console c;
    c.window.showWireLog();
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190000")}));
    QTRY_COMPARE(c.shown().size(), 1);
    c.window.wireLogWindow()->close();
    QCOMPARE(c.text()->document()->characterCount(), 1); // an empty document
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190100")}));
    QVERIFY(c.line.line->waitForFrames(2));
    c.window.showWireLog();
    QTRY_COMPARE(c.shown().size(), 2);
    QVERIFY(c.shown().at(0).endsWith("关闭字幕"));
    QVERIFY(c.shown().at(1).endsWith("恢复字幕"));
}

// Ticking keeps the lines already shown as well as the later ones, each once, in the file's
// own reading (English, as captionctl --log writes it).
void WireLogWindowTest::keepsTheLogWhenTicked()
{
    Console c;
    c.window.showWireLog();
    const QString file = c.line.paths.saveFile(QStringLiteral("wire.log"));
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190000")}));
    QTRY_COMPARE(c.shown().size(), 1);
    QVERIFY(!QFile::exists(file)); // not kept unless ticked

    auto *keep = c.child<QCheckBox>("WireLogKeep");
    QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(store::readFirstLine(c.line.paths.saveFile("wirelog.txt")), QStringLiteral("1"));
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190100")}));
    QTRY_COMPARE(c.shown().size(), 2);
    const auto kept = [&file] {
        QFile log(file);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split('\n')
                                             : QStringList();
    };
    QTRY_COMPARE(kept().size(), 3); // two lines and the end of the last
    QVERIFY(kept().at(0).endsWith(" COM1 115200 -> 5A 5B FF 19 00 00 | to 255: captions off"));
    QVERIFY(kept().at(1).endsWith(" COM1 115200 -> 5A 5B FF 19 01 00 | to 255: captions on"));
    QCOMPARE(kept().at(0).left(23), c.shown().at(0).left(23));

    // Unticked, a line goes by; ticked again, that line is added, the others not twice.
    QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF150500")}));
    QTRY_COMPARE(c.shown().size(), 3);
    QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE(kept().size(), 4);
    QVERIFY(kept().at(2).endsWith(" -> 5A 5B FF 15 05 00 | to 255: restart"));

    // The choice holds for the next run.
    Console again;
    QVERIFY(store::writeText(again.line.paths.saveFile("wirelog.txt"), "1"));
    app::MainWindow next(again.line.context());
    QVERIFY(next.wireLogWindow()->findChild<QCheckBox *>("WireLogKeep")->isChecked());
}

void WireLogWindowTest::warnsOnceWhenTheFileFails()
{
    Console c;
    // A folder where the file should be: it can never be written.
    QVERIFY(QDir().mkpath(c.line.paths.saveFile(QStringLiteral("wire.log"))));
    c.window.showWireLog();
    QTest::mouseClick(c.child<QCheckBox>("WireLogKeep"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190000")}));
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190100")}));
    QVERIFY(c.line.line->waitForFrames(2)); // both sent
    QTRY_COMPARE(c.shown().size(), 2);
    QTRY_COMPARE(c.line.dialogs.shown().size(), 1);
    const auto warning = c.line.dialogs.shown().first();
    QCOMPARE(warning.title, QStringLiteral("通信记录"));
    QCOMPARE(warning.icon, base::MessageIcon::Warning);
    QVERIFY(warning.text.startsWith(QStringLiteral("通信记录无法写入，发送照常进行：")));
    QVERIFY(c.child<QLabel>("WireLogWarning")->isVisible());
    QVERIFY(c.line.session->sendWrites({hex("5A5BFF190000")}));
    QTRY_COMPARE(c.shown().size(), 3);
    QCOMPARE(c.line.dialogs.shown().size(), 1); // once
}

QTEST_MAIN(WireLogWindowTest)
#include "tst_wire_log_window.moc"
