// The port status box's menu — "通信记录…", "点阵预览" and "串口映射…", each also on its own
// keys — and the port map editor: COM1-COM12 to a device path, tcp:// or rfc2217://, checked as
// typed, saved in savefiles/ports.txt with the file's other lines kept.
#include "app/main_window.h"
#include "app/port_map_window.h"
#include "app/wire_log_window.h"
#include "line_fixture.h"
#include "link/port_map.h"
#include "publish/dot_preview_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace caption;

namespace {

// Each test builds one of these: a fixture and a main window, with helpers that read or write the
// map file on disk and find the editor's widgets by object name. The lookups are repeated at every
// call, so no widget pointer is kept while the editor closes and opens again.
struct Console
{
    Console() : window(line.context()) {}

    QString portsFile() const { return line.paths.saveFile(QStringLiteral("ports.txt")); }
    // Reads the raw bytes, with no text mode, so that CR LF and LF stay distinct in the
    // comparisons. A file that cannot be opened gives "<missing>", which keeps it apart from an
    // empty one.
    QByteArray ports() const
    {
        QFile file(portsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Call it before showPortMapEditor(), so that the editor finds this text. The file is closed,
    // and so flushed, when the helper returns.
    void putPorts(const QByteArray &text) const
    {
        QFile file(portsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Null while the main window has no such child, which is why the tests that open the editor by
    // menu or key check the pointer before asking isVisible().
    app::PortMapWindow *editor() { return window.findChild<app::PortMapWindow *>(); }
    // Ports count from 1, as in the COM names: target(2) finds "PortTarget2". The editor must
    // exist already, since it is used without a check.
    QLineEdit *target(int port)
    {
        return editor()->findChild<QLineEdit *>(QStringLiteral("PortTarget%1").arg(port));
    }
    QLabel *note(int port)
    {
        return editor()->findChild<QLabel *>(QStringLiteral("PortNote%1").arg(port));
    }
    QPushButton *save() { return editor()->findChild<QPushButton *>("PortMapSave"); }
    // The menu key on the port status box, then the entry's place in the menu and Enter.
    void chooseFromMenu(int entry)
    {
        auto *status = window.findChild<QLabel *>(QStringLiteral("PortStatus"));
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                  status->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(status, &menuKey);
        auto *menu = window.findChild<QMenu *>(QStringLiteral("PortStatusMenu"));
        QTRY_VERIFY(menu->isVisible());
        // A menu just opened has no current entry, so the first Down lands on entry 0. Entry 1
        // takes two presses, i = 0 and i = 1.
        for (int i = 0; i <= entry; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    // A person types the text over what the field holds.
    void type(int port, const QString &text)
    {
        // The old text is selected and deleted before the keys go in, so an empty text simply
        // clears the field. Real key events, rather than setText(), take the field through each
        // half-typed state.
        QLineEdit *field = target(port);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    // Must stay declared before the window: members are built in this order and destroyed in
    // reverse, and the window is made from this fixture's context.
    test::LineFixture line;
    app::MainWindow window;
};

} // namespace

// No state passes between the slots through this class: each one makes its own Console and sets
// the map file up from there.
class PortMapWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void menuHasItsThreeEntries();
    void keysOpenEachWindow();
    void statusBoxIsReachedByTab();
    void checksAsTyped();
    void savesAsTheFileIs();
    void cancelKeepsTheFile();
    void saysWhenTheFileCannotBeWritten();
};

void PortMapWindowTest::menuHasItsThreeEntries()
{
    Console c;
    c.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    auto *menu = c.window.findChild<QMenu *>(QStringLiteral("PortStatusMenu"));
    QStringList texts;
    // Text and shortcut are joined into one string per action, so a single comparison covers
    // wording, keys, order and number of entries. toString() gives the portable form, "Ctrl+L",
    // whatever the locale.
    for (const QAction *action : menu->actions())
        texts << action->text() + ' ' + action->shortcut().toString();
    QCOMPARE(texts, (QStringList{"通信记录… Ctrl+L", "点阵预览 Ctrl+P", "串口映射… Ctrl+M"}));

    c.chooseFromMenu(1);
    QTRY_VERIFY(c.window.dotPreviewWindow()->isVisible());
    c.chooseFromMenu(2);
    QTRY_VERIFY(c.editor() && c.editor()->isVisible());
    QCOMPARE(c.editor()->windowTitle(), QStringLiteral("串口映射"));
}

void PortMapWindowTest::keysOpenEachWindow()
{
    Console c;
    c.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    QTest::keyClick(&c.window, Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(c.window.dotPreviewWindow()->isVisible());
    // The window just opened may have taken the activation, and by default a Qt shortcut fires
    // only while its own window is active.
    c.window.activateWindow();
    QTest::keyClick(&c.window, Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(c.window.wireLogWindow()->isVisible());
    c.window.activateWindow();
    QTest::keyClick(&c.window, Qt::Key_M, Qt::ControlModifier);
    QTRY_VERIFY(c.editor() && c.editor()->isVisible());
    // The first field has the focus: the map can be typed at once.
    QTRY_COMPARE(QApplication::focusWidget(), c.target(1));
}

void PortMapWindowTest::statusBoxIsReachedByTab()
{
    Console c;
    c.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    c.window.toggleOtherFunctions(); // the box stands in the other-functions area
    auto *status = c.window.findChild<QLabel *>(QStringLiteral("PortStatus"));
    QWidget *start = QApplication::focusWidget();
    // The limit of 200 steps ends the walk if Tab never reaches the box, so the comparison below
    // fails instead of the loop running on. With no focus widget yet, the key goes to the window
    // itself.
    for (int i = 0; i < 200 && QApplication::focusWidget() != status; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &c.window,
                        Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), status);
    Q_UNUSED(start);
}

void PortMapWindowTest::checksAsTyped()
{
    Console c;
    c.window.show();
    c.window.showPortMapEditor();
    QTRY_VERIFY(c.editor()->isVisible());
    // The fixture maps COM1 to the virtual line; the others keep their defaults.
    QCOMPARE(c.target(1)->text(), c.line.session->devicePath());
    QCOMPARE(c.target(2)->text(), QString());
    // An empty field means the default device, shown only as a placeholder. The device number is
    // one below the port's: COM2 gives /dev/ttyS1.
    QCOMPARE(c.target(2)->placeholderText(), QStringLiteral("/dev/ttyS1"));
    QCOMPARE(c.note(2)->text(), QStringLiteral("默认设备"));
    QVERIFY(c.save()->isEnabled());

    c.type(2, "tcp://10.0.0.7");
    QCOMPARE(c.note(2)->text(),
             QStringLiteral("网络串口要写成 主机:端口（IPv6 地址放在方括号里）"));
    QVERIFY(!c.save()->isEnabled());
    QTest::keyClicks(c.target(2), ":4001");
    QCOMPARE(c.note(2)->text(), QStringLiteral("原始 TCP：波特率由服务器设定"));
    QVERIFY(c.save()->isEnabled());

    c.type(3, "ttyUSB0");
    QCOMPARE(c.note(3)->text(), QStringLiteral("设备路径要从 / 开始，如 /dev/ttyUSB0"));
    QVERIFY(!c.save()->isEnabled());
    c.type(3, "rfc2217://[::1]:2217");
    QCOMPARE(c.note(3)->text(), QStringLiteral("串口服务器（RFC 2217）"));
    QVERIFY(c.save()->isEnabled());
    // Enter is no way around a refusal.
    c.type(4, "tcp://10.0.0.7:99999");
    // 99999 is beyond 65535, the highest TCP port, so this entry is refused although COM2 and COM3
    // now hold good ones.
    QTest::keyClick(c.target(4), Qt::Key_Return);
    QVERIFY(c.editor()->isVisible());
    // The file still has the fixture's one line: one bad field holds back the whole map, the good
    // entries included.
    QCOMPARE(c.ports(), QByteArray("COM1=") + c.line.session->devicePath().toUtf8() + "\n");
}

void PortMapWindowTest::savesAsTheFileIs()
{
    Console c;
    const QByteArray line = "COM1=" + c.line.session->devicePath().toUtf8();
    // COM13 lies outside the twelve ports the editor shows, and the comment is no mapping at all.
    // Both have to survive a save, as do the CR LF line ends.
    c.putPorts("# the demo line\r\n" + line + "\r\nCOM13=/dev/ttyACM0\r\n");
    c.window.show();
    c.window.showPortMapEditor();
    QTRY_VERIFY(c.editor()->isVisible());
    // The spaces at both ends must not reach the file.
    c.type(2, " rfc2217://127.0.0.1:2217 ");
    c.type(5, "/dev/ttyUSB0");
    QTest::mouseClick(c.save(), Qt::LeftButton);
    QTRY_VERIFY(!c.editor()->isVisible());
    // COM1 was not touched and keeps its place; the new ports follow the old lines in port order,
    // with the file's own CR LF.
    QCOMPARE(c.ports(), "# the demo line\r\n" + line +
                            "\r\nCOM13=/dev/ttyACM0\r\nCOM2=rfc2217://127.0.0.1:2217\r\n"
                            "COM5=/dev/ttyUSB0\r\n");
    QCOMPARE(link::PortMap::load(c.portsFile()).devicePath(2),
             QStringLiteral("rfc2217://127.0.0.1:2217"));

    // Opened again, it shows the file as it now is; COM1 given back its default and saved,
    // its line goes and the port status box names the default device.
    c.window.showPortMapEditor();
    QTRY_VERIFY(c.editor()->isVisible());
    QCOMPARE(c.target(2)->text(), QStringLiteral("rfc2217://127.0.0.1:2217"));
    // Clearing the field asks for the default, so the whole line is dropped from the file rather
    // than left as "COM1=" with nothing after it.
    c.type(1, QString());
    QTest::keyClick(c.target(1), Qt::Key_Return); // the default button
    QTRY_VERIFY(!c.editor()->isVisible());
    QCOMPARE(c.ports(), QByteArray("# the demo line\r\nCOM13=/dev/ttyACM0\r\n"
                                   "COM2=rfc2217://127.0.0.1:2217\r\nCOM5=/dev/ttyUSB0\r\n"));
    QCOMPARE(c.window.findChild<QLabel *>(QStringLiteral("PortStatus"))->toolTip(),
             QStringLiteral("/dev/ttyS0"));
}

void PortMapWindowTest::cancelKeepsTheFile()
{
    Console c;
    // Taken before the editor opens, so that a write on opening would show up as well as one on
    // Escape.
    const QByteArray before = c.ports();
    c.window.show();
    c.window.showPortMapEditor();
    QTRY_VERIFY(c.editor()->isVisible());
    c.type(2, "/dev/ttyUSB0");
    QTest::keyClick(c.target(2), Qt::Key_Escape);
    QTRY_VERIFY(!c.editor()->isVisible());
    QCOMPARE(c.ports(), before);
}

void PortMapWindowTest::saysWhenTheFileCannotBeWritten()
{
    Console c;
    // A folder where the file should be: it can never be replaced.
    QVERIFY(QFile::remove(c.portsFile()));
    QVERIFY(QDir().mkpath(c.portsFile()));
    c.window.show();
    c.window.showPortMapEditor();
    QTRY_VERIFY(c.editor()->isVisible());
    c.type(2, "/dev/ttyUSB0");
    QTest::mouseClick(c.save(), Qt::LeftButton);
    // Checked without waiting: the message has to be recorded by the time the click returns.
    QCOMPARE(c.line.dialogs.shown().size(), 1);
    QCOMPARE(c.line.dialogs.shown().first().text,
             QStringLiteral("串口映射无法保存到 ") + c.portsFile());
    QVERIFY(c.editor()->isVisible()); // the typing is not lost
    QCOMPARE(c.target(2)->text(), QStringLiteral("/dev/ttyUSB0"));
    // The failed save must also leave what stood at the path as it was.
    QVERIFY(QFileInfo(c.portsFile()).isDir());
}

// Q_OBJECT is used in a .cpp here, so the moc output has to be included at the end for the class
// to link.
QTEST_MAIN(PortMapWindowTest)
#include "tst_port_map_window.moc"
