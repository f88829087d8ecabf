/*
 * Runs the whole main window against a simulated serial line, scripted dialogs and a temporary
 * folder of records. A test typically writes records, calls startUp, works the controls by object
 * name or through runItem, and then compares the frames on the line, the dialogs shown and the
 * files written. Console ties the window to its fixture. To prove silence, a test compares the
 * frames up to a marker with the marker alone, and the frame log is cleared after startUp where
 * the first frame matters.
 */
#include "admin/other_functions_area.h"
#include "app/main_window.h"
#include "app/secondary_window.h"
#include "convert/selector_lists.h"
#include "hex.h"
#include "line_fixture.h"
#include "link/port_choice.h"
#include "marker_frame.h"
#include "store/slot_records.h"
#include "store/text_files.h"
#include "typing.h"
#include "widgets/popup_list.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTime>
#include <QTreeWidget>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <tuple>

using namespace caption;
using test::hex;

namespace {

// A main window with everything it talks to. The member order matters: the window's context is
// made from the line's session and dialogs, so line must be built before window and destroyed
// after it.
struct Console
{
    // Without a help folder the fixture's own paths are used. With one, the records stay in the
    // fixture's program folder and only the help texts come from elsewhere.
    explicit Console(sim::LineOptions options = test::LineFixture::defaultOptions(),
                     const QString &helpFolder = QString())
        : line(std::move(options)),
          window(link::OperationContext{
              *line.session, line.dialogs,
              helpFolder.isEmpty() ? line.paths
                                   : store::AppPaths(line.paths.programFolder(), helpFolder)})
    {
    }
    // Returns the first line of a record. A missing file gives "<missing>", so a comparison can
    // tell it from a file that exists but is empty.
    QString file(const QString &name) const
    {
        return store::readFirstLine(line.paths.saveFile(name)).value_or("<missing>");
    }
    // Writes a record for the window to find, so it belongs before startUp. A failing QVERIFY
    // marks the test as failed but leaves only this helper; the calling test carries on.
    void put(const QString &name, const QString &text)
    {
        QVERIFY(store::writeText(line.paths.saveFile(name), text));
    }
    // Searches at any depth and returns null if nothing has both the name and the type. The
    // secondary window has a Text1 of its own, so the tests look that one up from the secondary
    // window instead.
    template <typename T> T *child(const QString &name) { return window.findChild<T *>(name); }
    // Switches the addressing to the checked rows of the address book; the other buttons of the
    // row address devices without it.
    void chooseQueue() { child<QRadioButton>("Option2_2")->setChecked(true); }

    test::LineFixture line;
    app::MainWindow window;
};

} // namespace

// Each test builds its own Console, so nothing carries over from one to the next and they can be
// run singly. Those that need a simulated device check line.started first.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void firstStartOnEmptyFolder();
    void firstStartTriesThePortOnce();
    void firstStartWithMissingPort();
    void restartRestoresWithoutTalking();
    void toggleSequence();
    void panelSwitching();
    void addressFieldCheck_data();
    void addressFieldCheck();
    void itemFrames_data();
    void itemFrames();
    void queueExample();
    void deleteQuestionAnsweredNo();
    void displayItemsList_data();
    void displayItemsList();
    void displayItemsQuietWhileSecondaryShownOrPortClosed();
    void lastOperationAndHighlight();
    void secondaryWindowFaces();
    void longWriteShowsProgress();
    void deviceIdentityItems();
    void addressWriter_data();
    void addressWriter();
    void helpViewer();
    void statusReportItem();
    void storedShortcutListedAtOnce();
    void sentTextIsRecorded();
    void sendIsConfirmed();
    void noDialogAfterStartUp();
    void portWithoutHardware();
    void chineseFontPreselected();
    void tabLeavesTheComposeBox();
    void tabFollowsReadingOrder();
    void addressBookKeyboard();
    void tabOrderOfTheStaticPanel();
};

// The save folder itself is removed, not just emptied, so startUp has to create it before it can
// write the default records.
void MainWindowTest::firstStartOnEmptyFolder()
{
    Console c;
    QVERIFY(QDir(c.line.paths.saveFolder()).removeRecursively());
    c.window.startUp();
    QVERIFY(QFileInfo(c.line.paths.saveFolder()).isDir());
    // COM1 is /dev/ttyS0 here: "1", or "0" when the machine has no such port.
    QVERIFY(c.file("COM.TXT") == "1" || c.line.dialogs.texts() == QStringList{"该串口不存在！"});
    // The record holds the row of the baud list, not the rate: 7 stands for 115200 and 3 for 9600.
    QCOMPARE(c.file("BTL.TXT"), QStringLiteral("7"));
    QVERIFY(c.window.isVisible());
    QVERIFY(!c.window.secondaryShown());
    // This is the height with the other functions hidden; showing them makes the window 667 high.
    QCOMPARE(c.window.size(), QSize(640, 513));
    QCOMPARE(c.window.windowTitle(), QStringLiteral("MRK4820视频彩色字幕机信息发布程序RB-V1.0"));
    QCOMPARE(c.window.composeText(), QStringLiteral("视频彩色字幕机信息发布程序。"));
    QCOMPARE(c.child<QGroupBox>("AddressBookFrame")->title(),
             QStringLiteral("设备地址队列 -- 共有0条设备地址记录"));
    QCOMPARE(c.child<QGroupBox>("SendPanel")->title(),
             QStringLiteral("当前发送模式 >> 滚动—内置大号字库"));
}

void MainWindowTest::firstStartTriesThePortOnce()
{
    Console c;
    QVERIFY(c.line.started);
    // Only the port map: COM1 is the virtual line, held by another program.
    QProcess holder;
    // The helper program, named by the environment, opens the port and then writes something.
    // Waiting for that output makes sure the port is taken before startUp tries it.
    holder.start(qEnvironmentVariable("PORT_HOLDER"), {c.line.line->portPath()});
    QVERIFY(holder.waitForReadyRead(5000));
    c.window.startUp();
    // Comparing the whole list catches a second attempt, which would add the same message again.
    QCOMPARE(c.line.dialogs.texts(), QStringList{QStringLiteral("串口COM1已被其它程序占用")});
    // A port in use stays the chosen one, in the record and in the status box. A port that does
    // not exist falls back to 0 instead, as the next test shows.
    QCOMPARE(c.file("COM.TXT"), QStringLiteral("1"));
    QCOMPARE(c.file("BTL.TXT"), QStringLiteral("7"));
    QCOMPARE(c.child<QLabel>("PortStatus")->text(),
             QStringLiteral("  串 口：COM1\r\n 波特率：115200,N,8,1"));
    // The end of its input tells the helper to finish.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(5000));
}

void MainWindowTest::firstStartWithMissingPort()
{
    Console c;
    // The fixture's own port map would lead COM1 to the virtual line, so it is removed before COM1
    // is mapped to a path that does not exist.
    QFile::remove(c.line.paths.saveFile("ports.txt"));
    c.line.mapPort(1, c.line.folder.filePath("no-such-port"));
    c.window.startUp();
    QCOMPARE(c.line.dialogs.texts(), QStringList{QStringLiteral("该串口不存在！")});
    QCOMPARE(c.line.dialogs.shown().first().informativeText,
             QStringLiteral("设备：") + c.line.folder.filePath("no-such-port"));
    // Row 0 of the port list means closed. The choice, the visible list, the record and the status
    // box must agree on it, or the next start would try the missing port again.
    QCOMPARE(c.window.portChoice().portListIndex(), 0);
    QCOMPARE(c.child<widgets::PopupList>("Combo1")->currentIndex(), 0);
    QCOMPARE(c.file("COM.TXT"), QStringLiteral("0"));
    QCOMPARE(c.file("BTL.TXT"), QStringLiteral("7"));
    QVERIFY(c.child<QLabel>("PortStatus")->text().startsWith(QStringLiteral("  串 口：关闭")));
}

// Starts on records left by an earlier run and expects each of them back in the window, with no
// dialog and not a byte sent. The second half closes the window and checks when the send mode is
// recorded.
void MainWindowTest::restartRestoresWithoutTalking()
{
    Console c;
    QVERIFY(c.line.started);
    c.put("COM.TXT", "1");
    c.put("BTL.TXT", "3");
    c.put("xinghao.txt", "2");
    c.put("end_fs_mode.txt", "7");
    // One digit for each row of the address book: "101" checks the first and third rows and leaves
    // the second unchecked.
    c.put("Lv1Checked.TXT", "101");
    // Lines come in pairs, address then description: 3 with 前台, 7 with 后台, and 12 without a
    // partner. The leading 3 is an address, not a count. The last row must still load, with an
    // empty description.
    QVERIFY(store::writeText(c.line.paths.addressBookFile(), "3\r\n前台\r\n7\r\n后台\r\n12\r\n"));
    c.put("Fszk_Gdd.TXT", "上次的字幕");
    c.window.startUp();

    QVERIFY(c.line.dialogs.shown().isEmpty());
    QCOMPARE(c.window.sendMode(), publish::SendMode::TemporaryPicture);
    QCOMPARE(c.window.deviceModel(), store::DeviceModel::VX64);
    // The note beside the address is switched off for the device model just restored.
    QVERIFY(!c.child<QLabel>("AddressNoteLabel")->isEnabled());
    QCOMPARE(c.window.composeText(), QStringLiteral("上次的字幕"));
    const auto rows = c.window.addressBook().rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(1).description, QStringLiteral("后台"));
    QCOMPARE(rows.at(2).description, QString());
    QVERIFY(rows.at(0).checked && !rows.at(1).checked && rows.at(2).checked);
    QCOMPARE(c.child<QGroupBox>("AddressBookFrame")->title(),
             QStringLiteral("设备地址队列 -- 共有3条设备地址记录"));
    // The baud list shows 9600, the port keeps 115200 until a rate is picked.
    QCOMPARE(c.child<widgets::PopupList>("Combo2")->currentIndex(), 3);
    QCOMPARE(c.child<QLabel>("PortStatus")->text(),
             QStringLiteral("  串 口：COM1\r\n 波特率：9600,N,8,1"));
    QCOMPARE(c.line.session->settings(), QStringLiteral("115200,N,8,1"));
    // The marker is the last frame in the list, so anything the window had sent earlier would
    // stand before it. This proves silence without waiting for a time to run out.
    QCOMPARE(test::framesThroughMarker(c.line), QList<QByteArray>{test::markerFrame()});

    // Differs from the 7 on disk, so that the record shows whether closing has written it.
    c.window.setSendMode(4);
    {
        // Closing during an operation waits for its end.
        link::OperationGuard running(*c.line.session);
        // The guard marks the session as busy for this block. The close is refused, the window
        // stays, and the old mode 7 must still be on disk.
        QVERIFY(!c.window.close());
        QCoreApplication::processEvents();
        QVERIFY(c.window.isVisible());
        QCOMPARE(c.file("end_fs_mode.txt"), QStringLiteral("7"));
    }
    // Nobody calls close again: the refused request is remembered and carried out once the guard
    // is gone, which takes some turns of the event loop.
    QTRY_VERIFY(!c.window.isVisible());
    QCOMPARE(c.file("end_fs_mode.txt"), QStringLiteral("4"));
}

// Follows the button that shows and hides the other functions through four clicks. Its first text
// is written 其它, the one after hiding 其他, so the two hidden states are not compared with the same
// string.
void MainWindowTest::toggleSequence()
{
    Console c;
    c.window.startUp();
    auto *toggle = c.child<QPushButton>("ToggleOtherFunctions");
    QCOMPARE(toggle->text(), QStringLiteral("其它功能"));
    QVERIFY(!c.child<QLabel>("Label19")->isVisible());
    // An odd number of clicks: shown, hidden, shown. The window must end at its full height
    // without the steps adding up.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(c.window.height(), 667);
    QCOMPARE(toggle->text(), QStringLiteral("隐藏其他功能"));
    QVERIFY(c.window.otherFunctionsShown());
    QVERIFY(c.child<QLabel>("Label19")->isVisible());
    QVERIFY(c.child<QLabel>("Label2_10")->isVisible());
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(c.window.height(), 513);
    QCOMPARE(toggle->text(), QStringLiteral("其他功能"));
    QVERIFY(!c.child<QLabel>("Label2_10")->isVisible());
    QVERIFY(toggle->isVisible());
}

// The button of the panel on view is disabled and the others are enabled, so a button's state
// tells which panel is shown. Going to a panel and back checks both directions.
void MainWindowTest::panelSwitching()
{
    Console c;
    c.window.startUp();
    QVERIFY(!c.child<QPushButton>("Command32")->isEnabled());
    QTest::mouseClick(c.child<QPushButton>("Command_Shortcuts"), Qt::LeftButton);
    QCOMPARE(c.window.panelId(), app::PanelId::Shortcuts);
    QVERIFY(!c.child<QPushButton>("Command_Shortcuts")->isEnabled());
    QVERIFY(c.child<QPushButton>("Command32")->isEnabled());
    QVERIFY(!c.child<QGroupBox>("SendPanel")->isVisible());
    auto *shortcuts = c.child<QGroupBox>("Panel3");
    QVERIFY(shortcuts->isVisible());
    QCOMPARE(shortcuts->geometry(), QRect(8, 84, 617, 175)); // top 1260, height 2630 twips
    QCOMPARE(shortcuts->title(), QStringLiteral("编辑组合滚动快捷"));
    QTest::mouseClick(c.child<QPushButton>("Command32"), Qt::LeftButton);
    QCOMPARE(c.window.panelId(), app::PanelId::Send);
    QVERIFY(c.child<QGroupBox>("SendPanel")->isVisible());
}

// An empty message means that no dialog may appear. A refused entry is replaced by "0", while a
// field that has been cleared stays empty without complaint.
void MainWindowTest::addressFieldCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::newRow("300") << "300"
                         << "地址码不能大于255"
                         << "0";
    QTest::newRow("abc") << "abc"
                         << "地址码必须为0-255的十进制数"
                         << "0";
    QTest::newRow("cleared") << ""
                             << ""
                             << "";
    QTest::newRow("255") << "255"
                         << ""
                         << "255";
}

void MainWindowTest::addressFieldCheck()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, field);
    Console c;
    auto *address = c.child<QLineEdit>("Text1");
    address->clear();
    // Emptying the field above may itself trigger the check, so its messages are dropped before
    // the typing starts.
    c.line.dialogs.clear();
    // The keys arrive one by one and the check runs as the text grows: "30" passes and the third
    // key makes it 300. Hence the last message is compared and not their number.
    QTest::keyClicks(address, typed);
    QCOMPARE(c.line.dialogs.texts().isEmpty() ? QString() : c.line.dialogs.texts().last(), message);
    if (!message.isEmpty())
        QCOMPARE(c.line.dialogs.shown().last().title, QStringLiteral("错误"));
    QCOMPARE(address->text(), field);
}

// The first column is the item's index in the area, not the number printed in its caption: ⒏ is
// item 2 and ⒒ is item 0. Items 1 and 18 have different captions but expect the same frame.
void MainWindowTest::itemFrames_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("⒏ 关闭字幕") << 2 << hex("5A5BFF190000");
    QTest::newRow("⒐ 恢复字幕") << 3 << hex("5A5BFF190100");
    QTest::newRow("⒑ 设备重启") << 4 << hex("5A5BFF150500");
    QTest::newRow("⒒ 取消间歇滚动") << 0
                                    << hex("5A5BFF1300080"
                                           "0");
    QTest::newRow("⒓ 恢复间歇滚动") << 1 << hex("5A5BFF13000A00");
    QTest::newRow("⒔ 关闭静止图文") << 12 << hex("5A5BFF13000C00");
    QTest::newRow("⒕ 打开静止图文") << 13 << hex("5A5BFF13000D00");
    QTest::newRow("⒖ 打开滚动") << 14 << hex("5A5BFF13001000");
    QTest::newRow("⒗ 关闭台标/角标") << 15 << hex("5A5BFF13000E00");
    QTest::newRow("⒘ 打开台标/角标") << 16 << hex("5A5BFF13000F00");
    QTest::newRow("⒙ 关滚动及其间歇功能") << 17 << hex("5A5BFF13000900");
    QTest::newRow("⒚ 开滚动及其间歇功能") << 18 << hex("5A5BFF13000A00");
    QTest::newRow("⒛ 不停滚动") << 19 << hex("5A5BFF13001100");
}

void MainWindowTest::itemFrames()
{
    QFETCH(int, item);
    QFETCH(QByteArray, frame);
    Console c;
    QVERIFY(c.line.started);
    c.window.startUp();
    // Frames from the start would otherwise come first in the log and be taken for the item's.
    c.line.line->clearFrames();
    c.child<admin::OtherFunctionsArea>("OtherFunctionsArea")->clickItem(item);
    QVERIFY(c.line.line->waitForFrames(1));
    QCOMPARE(c.line.line->frames().first().bytes, frame);
    QVERIFY(c.line.dialogs.shown().isEmpty());
    // An item opens the port for its own operation and must leave it closed afterwards.
    QVERIFY(!c.line.session->isOpen());
}

// Sends one command to the checked rows, then repeats with none checked, where a message takes the
// place of the frame.
void MainWindowTest::queueExample()
{
    Console c;
    c.window.startUp();
    auto &book = c.window.addressBook();
    book.add("1", "甲");
    book.add("2", "乙");
    book.setChecked(0, true);
    book.setChecked(1, true);
    c.chooseQueue();
    c.line.line->clearFrames();
    c.window.runItem(2);
    QVERIFY(c.line.line->waitForFrames(1));
    // Both addresses travel in one frame. Compared with the plain frame 5A5BFF190000, its last
    // zero becomes 02, the number of addresses, followed by 01 and 02.
    QCOMPARE(c.line.line->frames().first().bytes, hex("5A5BFF190002"
                                                      "0102"));
    QVERIFY(!c.line.line->deviceState(0).captionsOn);

    // Nothing checked: the queue message, nothing sent.
    book.setChecked(0, false);
    // The rows remain in the book; it is the empty selection, not an empty book, that is refused
    // here.
    book.setChecked(1, false);
    c.line.line->clearFrames();
    c.window.runItem(4);
    QCOMPARE(
        c.line.dialogs.texts().last(),
        QStringLiteral("你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！"));
    QCOMPARE(test::framesThroughMarker(c.line), QList<QByteArray>{test::markerFrame()});
}

// Runs the same item twice, first with no answer prepared, which counts as No, then with Yes. The
// first run must put nothing on the line.
void MainWindowTest::deleteQuestionAnsweredNo()
{
    Console c;
    c.window.startUp();
    c.line.line->clearFrames();
    c.window.runItem(9);
    const auto &question = c.line.dialogs.shown().last();
    QCOMPARE(question.kind, test::ScriptedDialogs::Kind::Question);
    QCOMPARE(question.text, QStringLiteral("这个操作将删除所有的开机显示信息，确定吗？"));
    QVERIFY(question.noIsDefault);
    QCOMPARE(test::framesThroughMarker(c.line), QList<QByteArray>{test::markerFrame()});
    c.line.line->clearFrames();
    // The answer has to be waiting before runItem, because the question is asked and answered
    // within that call.
    c.line.dialogs.answer(true);
    c.window.runItem(9);
    QVERIFY(c.line.line->waitForFrames(1));
    QCOMPARE(c.line.line->frames().first().bytes, hex("5A5BFF150600"));
}

// Entries 0 to 7 are saved and 9 to 16 are not, with a cancel entry after each block. In the frame
// the byte after 13 is 01 for saved and 00 for not saved, and the next one is the place in the
// block: entry 15 gives 15 - 9 = 06, entry 7 gives 07.
void MainWindowTest::displayItemsList_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("0") << 0 << "全部关闭（保存）" << hex("5A5BFF13010000");
    QTest::newRow("7") << 7 << "全部打开（保存）" << hex("5A5BFF13010700");
    QTest::newRow("8 cancel") << 8 << QString(21, ' ') + "取消退出" << QByteArray();
    QTest::newRow("9") << 9 << "全部关闭（不保存）" << hex("5A5BFF13000000");
    QTest::newRow("15") << 15 << "关滚动其他全开（不保存）" << hex("5A5BFF13000600");
    QTest::newRow("16") << 16 << "全部打开（不保存）" << hex("5A5BFF13000700");
    QTest::newRow("17 cancel") << 17 << QString(21, ' ') + "取消退出" << QByteArray();
}

void MainWindowTest::displayItemsList()
{
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(QByteArray, frame);
    Console c;
    c.window.startUp();
    auto *list = c.child<widgets::PopupList>("Combo20");
    QCOMPARE(list->items().size(), 18);
    QCOMPARE(list->items().at(entry), text);
    c.line.line->clearFrames();
    list->choose(entry);
    // An empty frame marks the cancel rows, which must choose an entry and still send nothing.
    if (frame.isEmpty()) {
        QCOMPARE(test::framesThroughMarker(c.line), QList<QByteArray>{test::markerFrame()});
        return;
    }
    QVERIFY(c.line.line->waitForFrames(1));
    QCOMPARE(c.line.line->frames().first().bytes, frame);
}

// Two situations make the display list do nothing, and neither may raise a message: a secondary
// window on view, and the port switched off. The marker at the end covers both at once.
void MainWindowTest::displayItemsQuietWhileSecondaryShownOrPortClosed()
{
    Console c;
    c.window.startUp();
    auto *list = c.child<widgets::PopupList>("Combo20");
    c.line.line->clearFrames();
    c.window.showTextWindow("使用帮助---其他功能", 9300, "text", true);
    QVERIFY(c.window.secondaryShown());
    list->choose(0);
    // And a baud rate chosen meanwhile only changes the status text.
    c.child<widgets::PopupList>("Combo2")->choose(3);
    // The session must keep the rate it had, although the list now stands on 9600.
    QCOMPARE(c.line.session->settings(), QStringLiteral("115200,N,8,1"));
    c.window.secondaryWindow()->close();
    QTRY_VERIFY(!c.window.secondaryShown());
    // Row 0 switches the port off, after which the list is tried again with the secondary window
    // gone.
    c.child<widgets::PopupList>("Combo1")->choose(0);
    list->choose(0);
    QVERIFY(c.line.dialogs.shown().isEmpty());
    QCOMPARE(test::framesThroughMarker(c.line), QList<QByteArray>{test::markerFrame()});
}

// Covers the line naming the last operation and the red highlight under the mouse. Both need real
// mouse events, so the window must be exposed and the area unfolded before the labels can be hit.
void MainWindowTest::lastOperationAndHighlight()
{
    Console c;
    c.window.startUp();
    QVERIFY(QTest::qWaitForWindowExposed(&c.window));
    auto *area = c.child<admin::OtherFunctionsArea>("OtherFunctionsArea");
    QCOMPARE(area->lastOperation(), QStringLiteral("下面最后一次操作"));
    auto *toggle = c.child<QPushButton>("ToggleOtherFunctions");
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    QTRY_VERIFY(area->itemLabel(2)->isVisible());
    const auto click = [](QLabel *item) {
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
    };
    click(area->itemLabel(2));
    // The name is shown without the item's number, but the space that followed the number stays.
    // Item 20 has no number and so no leading space.
    QCOMPARE(area->lastOperation(), QStringLiteral(" 关闭字幕"));
    QVERIFY(c.line.line->waitForFrames(1));
    click(area->itemLabel(20));
    QCOMPARE(area->lastOperation(), QStringLiteral("使用帮助"));
    // The help item has opened the secondary window, which is closed so that it does not lie over
    // the labels the mouse is moved to next.
    c.window.secondaryWindow()->close();
    QTRY_VERIFY(!c.window.secondaryShown());

    // The item under the mouse turns red, the one left behind turns back.
    const QColor normal = area->palette().color(QPalette::ButtonText);
    const auto colour = [area](int item) {
        return area->itemLabel(item)->palette().color(QPalette::WindowText);
    };
    const auto moveOnto = [](QWidget *widget) {
        QTest::mouseMove(widget, widget->rect().center());
    };
    moveOnto(area->itemLabel(3));
    QTRY_COMPARE(colour(3), QColor(Qt::red));
    moveOnto(area->itemLabel(5));
    QTRY_COMPARE(colour(5), QColor(Qt::red));
    QCOMPARE(colour(3), normal);
    // The state is the item's index plus 128 while the mouse is on it, here 133. When the mouse
    // leaves, the 128 goes and the index stays, so 5 remains below.
    QCOMPARE(area->highlightState(), 5 + 128);
    // Onto the bare area between the toggle and the border: nothing is red.
    QTest::mouseMove(area, QPoint(2, 2));
    QTRY_COMPARE(colour(5), normal);
    QCOMPARE(area->highlightState(), 5);
}

// Address writer and text viewer are faces of one window. Switching must hide the other face's
// controls, change title and size, and keep the same object.
void MainWindowTest::secondaryWindowFaces()
{
    Console c;
    c.window.startUp();
    c.window.runItem(10);
    app::SecondaryWindow *writer = c.window.secondaryWindow();
    QVERIFY(writer->isVisible());
    QVERIFY(writer->findChild<QLineEdit *>("Text1")->isVisible());
    QCOMPARE(writer->findChild<QLineEdit *>("Text1")->text(), QStringLiteral("0"));
    QVERIFY(!writer->findChild<QLabel *>("Label2")->isVisible());

    c.window.showTextWindow("字幕信息", 9500, "第一\r\n第二", false);
    QCOMPARE(writer->windowTitle(), QStringLiteral("字幕信息"));
    // The height is passed in twips, 15 to a pixel here: 9500 / 15 gives 633.
    QCOMPARE(writer->size(), QSize(573, 633));
    QVERIFY(!writer->findChild<QLineEdit *>("Text1")->isVisible());
    c.window.showTextWindow("使用帮助---其他功能", 9300, "x", true);
    QCOMPARE(c.window.secondaryWindow(), writer); // one viewer, the second topic
    QCOMPARE(writer->windowTitle(), QStringLiteral("使用帮助---其他功能"));
    writer->close();
    QTRY_VERIFY(!c.window.secondaryShown());
}

// Watches the progress dialog from inside the transfer signal, since it exists neither before nor
// after the write. With ten bits to a byte, 2000 bytes at 9600 baud take 2.08 seconds.
void MainWindowTest::longWriteShowsProgress()
{
    Console c;
    c.window.startUp();
    QVERIFY(!c.child<QProgressDialog>("TransferProgress"));
    // 2000 bytes at 9600 baud take about two seconds of line time.
    c.line.session->setSettings(link::SerialSession::settingsFor(9600));
    QList<int> shownAt;
    QSize shownSize;
    bool labelFits = false;
    connect(c.line.session.get(), &link::SerialSession::transferProgress, this,
            [&](qint64 sent, qint64 total) {
                auto *progress = c.child<QProgressDialog>("TransferProgress");
                // The last step, where sent equals total, is left out because the dialog may be
                // closing by then. The size and the label's fit are kept from the last step
                // recorded.
                if (sent < total && progress && progress->isVisible()) {
                    shownAt << progress->value();
                    shownSize = progress->size();
                    const QLabel *label = progress->findChild<QLabel *>();
                    labelFits = label && label->fontMetrics().horizontalAdvance(label->text()) <=
                                             label->contentsRect().width();
                }
            });
    QCOMPARE(c.line.session->ensureOpen(), 0);
    QCOMPARE(c.line.session->writeAndDrain(QByteArray(2000, 'x')), 0);
    c.line.session->closeQuietly();
    // Several samples with a rising value show that the bar moves during the write and the window
    // keeps handling events.
    QVERIFY(shownAt.size() > 10);
    QVERIFY(shownAt.first() < shownAt.last());
    QVERIFY(labelFits);
    QVERIFY(shownSize.width() >= 300);
    // The dialog lives only as long as the write.
    QVERIFY(!c.child<QProgressDialog>("TransferProgress"));
}

void MainWindowTest::noDialogAfterStartUp()
{
    Console c;
    c.window.startUp();
    // A progress dialog kept hidden from the start pops up by itself after four seconds.
    QVERIFY(c.window.findChildren<QProgressDialog *>().isEmpty());
    QCoreApplication::processEvents();
    // Looks at all top-level widgets of the application, so a stray window that is not a child of
    // the main one is found too.
    for (const QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(top == &c.window || !top->isVisible(), qPrintable(top->objectName()));
}

// Follows one device through three operations that build on each other: read its parameters, give
// it a new address, then find it under that address.
void MainWindowTest::deviceIdentityItems()
{
    sim::LineOptions options;
    // The device answers at address 7 and 9600 baud, both different from what the window starts
    // with, so the values checked below can only have come from the reading.
    options.devices.append(sim::DeviceConfig{7, 9600, 0x12});
    Console c(options);
    QVERIFY(c.line.started);
    c.window.startUp();
    // "⒋ 读出设备参数": the rate and the address come back into the window.
    c.line.dialogs.answer(true);
    c.window.runItem(7);
    QCOMPARE(c.child<QLineEdit>("Text1")->text(), QStringLiteral("7"));
    QCOMPARE(c.child<widgets::PopupList>("Combo2")->currentIndex(), 3);
    QVERIFY(c.child<QLabel>("PortStatus")->text().endsWith(QStringLiteral("9600,N,8,1")));

    // "⒈ 修改设备地址": the writer sends, fills the main address field and closes.
    c.window.runItem(10);
    app::SecondaryWindow *writer = c.window.secondaryWindow();
    writer->findChild<QLineEdit *>("Text1")->setText("12");
    c.line.dialogs.answer(true);
    c.line.line->clearFrames();
    QTest::mouseClick(writer->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    QVERIFY(c.line.line->waitForFrames(1));
    // The last byte is the new address: 0C is 12.
    QCOMPARE(c.line.line->frames().first().bytes, hex("5A5BFF11000C"));
    QCOMPARE(c.child<QLineEdit>("Text1")->text(), QStringLiteral("12"));
    QTRY_VERIFY(!c.window.secondaryShown());

    // "扫描连接的设备" over the checked rows.
    c.window.addressBook().add("12", "新地址");
    c.window.addressBook().setChecked(0, true);
    // The scan finds address 12 because the simulated device took the new number in the step
    // before; at its former address 7 it would not answer this query.
    c.child<QPushButton>("ScanDevices")->click();
    QCOMPARE(c.line.dialogs.texts().last(),
             QStringLiteral("共检测到1个连接的设备，分别为：\r\n地址码为：12的设备\r\n"));
}

void MainWindowTest::addressWriter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("sent"); // empty: nothing
    // One message serves text that is not a number, the empty field, and nan and inf, which a
    // conversion to floating point would accept.
    const QString invalid = QStringLiteral("地址码必须为0-254的十进制数");
    // Checked as typed, then rounded: 254.6 would renumber every device to 255.
    QTest::newRow("254.6") << "254.6" << QStringLiteral("地址码不能大于254") << QByteArray();
    QTest::newRow("254.4") << "254.4" << QStringLiteral("地址码不能大于254") << QByteArray();
    // The highest address allowed, FE in the frame. 254.4 is refused although rounding would give
    // 254, because the limit is applied before rounding.
    QTest::newRow("254") << "254" << QString() << hex("5A5BFF1100FE");
    QTest::newRow("nan") << "nan" << invalid << QByteArray();
    QTest::newRow("inf") << "inf" << invalid << QByteArray();
    QTest::newRow("empty") << "" << invalid << QByteArray();
    QTest::newRow("full-width 12") << "１２" << QString() << hex("5A5BFF11000C");
}

void MainWindowTest::addressWriter()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QByteArray, sent);
    Console c;
    QVERIFY(c.line.started);
    c.window.startUp();
    c.window.runItem(10);
    app::SecondaryWindow *writer = c.window.secondaryWindow();
    test::enterText(writer->findChild<QLineEdit *>("Text1"), typed);
    // Messages raised while the text was entered are dropped, so the list below holds what
    // pressing the button caused.
    c.line.dialogs.clear();
    c.line.dialogs.answer(true);
    c.line.line->clearFrames();
    QTest::mouseClick(writer->findChild<QPushButton *>("Command1"), Qt::LeftButton);
    // The writer closes after a refusal as well as after sending, so this wait serves both kinds
    // of row.
    QTRY_VERIFY(!c.window.secondaryShown());
    const QList<QByteArray> frames = test::framesThroughMarker(c.line);
    if (sent.isEmpty()) {
        QCOMPARE(c.line.dialogs.texts(), QStringList{message});
        QCOMPARE(c.line.dialogs.shown().last().title, QStringLiteral("错误"));
        QCOMPARE(c.line.dialogs.shown().last().icon, base::MessageIcon::Error);
        QCOMPARE(frames, QList<QByteArray>{test::markerFrame()});
        // A refused entry must leave the simulated device at the address it started with.
        QCOMPARE(c.line.line->deviceState(0).address, quint8(1));
        return;
    }
    QCOMPARE(frames, (QList<QByteArray>{sent, test::markerFrame()}));
    // The new address is the sixth byte of the frame, index 5: in 5A 5B FF 11 00 0C that is 0C.
    QCOMPARE(c.line.line->deviceState(0).address, quint8(sent.at(5)));
}

// Opens help from three places. The help folder is made for this test and holds a single file, so
// the first request finds its text and the second must show the notice for a missing one.
void MainWindowTest::helpViewer()
{
    QTemporaryDir help;
    QVERIFY(store::writeText(help.filePath("edit_zhkj_readme.txt"), "组合\r\n快捷\r\n"));
    Console c(test::LineFixture::defaultOptions(), help.path());
    c.window.startUp();
    c.window.showPanel(app::PanelId::Shortcuts);
    // This button follows the panel on view, so the shortcuts panel has to be shown first.
    // Command23 below belongs to the address book and gives its topic whatever the panel.
    c.child<QPushButton>("HelpButton")->click();
    app::SecondaryWindow *viewer = c.window.secondaryWindow();
    QCOMPARE(viewer->windowTitle(), QStringLiteral("使用帮助---编辑组合滚动快捷"));
    QCOMPARE(viewer->findChild<QPlainTextEdit *>("RichTextBox1")->toPlainText(),
             QStringLiteral("组合\n快捷"));
    // 9300 / 15 = 620.
    QCOMPARE(viewer->height(), 620); // 9300 twips
    // A second request reuses the viewer; a missing file says so.
    c.child<QPushButton>("Command23")->click();
    QCOMPARE(c.window.secondaryWindow(), viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("使用帮助---编辑设备地址"));
    QCOMPARE(viewer->findChild<QPlainTextEdit *>("RichTextBox1")->toPlainText(),
             QStringLiteral("帮助文件未找到"));
    c.child<admin::OtherFunctionsArea>("OtherFunctionsArea")->clickItem(20);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("使用帮助---其他功能"));
}

// The report is asked from the device at address 1, which must therefore be in the address field
// before the item runs. The title and the first line show that the answer reached the viewer.
void MainWindowTest::statusReportItem()
{
    Console c;
    QVERIFY(c.line.started);
    c.window.startUp();
    c.child<QLineEdit>("Text1")->setText("1");
    c.window.runItem(8);
    app::SecondaryWindow *viewer = c.window.secondaryWindow();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("字幕信息"));
    QCOMPARE(viewer->height(), 633); // 9500 twips
    QVERIFY(viewer->findChild<QPlainTextEdit *>("RichTextBox1")
                ->toPlainText()
                .startsWith(QStringLiteral("          以下是地址码为 1 的字幕信息")));
}

// The panels work with the window's own context: what it sends, it records.
void MainWindowTest::sentTextIsRecorded()
{
    Console c;
    QVERIFY(c.line.started);
    c.window.startUp();
    auto *compose = c.child<QPlainTextEdit>("RichTextBox1");
    // A click into the text, select all, then typing: the keys replace the text the window started
    // with, so the frame holds AB alone.
    QTest::mouseClick(compose->viewport(), Qt::LeftButton);
    QTest::keyClick(compose, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(compose, "AB");
    c.line.line->clearFrames();
    auto *send = c.child<QPushButton>("SendButton0");
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    QVERIFY(c.line.line->waitForFrames(1));
    // Letters go out as full-width characters in GB2312, two bytes each: A is A3C1 and B is A3C2.
    // The 04 before them is the length of the text in bytes.
    QCOMPARE(c.line.line->frames().first().bytes, hex("5A5BFF220000"
                                                      "000004"
                                                      "A3C1A3C2"));
    // The record keeps the letters as typed, not the full-width form sent. It is waited for
    // because it may be written after the frame has arrived.
    QTRY_COMPARE(store::readTextRecord(c.line.paths, "Fszk_Gdd"), QStringLiteral("AB"));
}

// Checks the confirmation line after a send: its wording, its time, its place in the window, and
// that a refused send leaves it as it was.
void MainWindowTest::sendIsConfirmed()
{
    Console c;
    QVERIFY(c.line.started);
    c.window.startUp();
    auto *confirmation = c.child<QLabel>("SentConfirmation");
    QCOMPARE(confirmation->text(), QString());
    c.child<QRadioButton>("Option2_1")->setChecked(true);
    c.child<QLineEdit>("Text1")->setText("1");
    // Taken one second early to allow for the label showing whole seconds.
    const QTime before = QTime::currentTime().addMSecs(-1000);
    auto *send = c.child<QPushButton>("SendButton0");
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    const QString text = confirmation->text();
    QVERIFY2(text.startsWith(QStringLiteral("已发送 → 地址 1 · 115200 · ")), qPrintable(text));
    // Splitting at " · " gives the address part as 0, the rate as 1 and the time as 2.
    const QTime at = QTime::fromString(text.section(QStringLiteral(" · "), 2), "HH:mm:ss");
    QVERIFY(at.isValid());
    // The milliseconds are cut from the earlier time as well. A click at 12:00:05.700 gives
    // 12:00:04.700, cut to 12:00:04.000, and a label reading 12:00:05 passes.
    QVERIFY(at >= before.addMSecs(-before.msec()));
    // Just above the port status box, in view.
    QVERIFY(confirmation->isVisible());
    // The status box lies inside another widget, so its rectangle is moved by that parent's
    // position before it is compared with the label's.
    const QRect status = c.child<QLabel>("PortStatus")
                             ->geometry()
                             .translated(c.child<QLabel>("PortStatus")->parentWidget()->pos());
    QVERIFY(confirmation->geometry().bottom() < status.top());
    QCOMPARE(confirmation->geometry().right(), status.right());
    QVERIFY(confirmation->fontMetrics().horizontalAdvance(text) <= confirmation->width());

    // A send refused changes nothing.
    c.child<QLineEdit>("Text1")->setText("");
    // The comparison includes the time, so even a rewritten line with the same address would be
    // noticed once the second has changed.
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    QCOMPARE(confirmation->text(), text);
}

// A shortcut stored on its panel must appear in the send panel's text without a restart. Mode 4 is
// set first because that is the mode in which the send panel lists the shortcuts.
void MainWindowTest::storedShortcutListedAtOnce()
{
    Console c;
    QVERIFY(c.line.started);
    c.window.startUp();
    c.window.setSendMode(4);
    c.window.showPanel(app::PanelId::Shortcuts);
    auto *shortcuts = c.child<QWidget>("Panel3");
    shortcuts->findChild<QPlainTextEdit *>("Text15")->setPlainText(
        "今晚八点新闻联播，敬请收看本台精彩节目");
    shortcuts->findChild<QPushButton *>("Command40")->click();
    shortcuts->findChild<QPushButton *>("Command41")->click();
    // The expected line is 32 characters long, so the cut at 35 leaves it whole, with its closing
    // space.
    const QString first =
        c.child<QPlainTextEdit>("RichTextBox1")->toPlainText().section('\n', 0, 0);
    // Listed as recorded: the first 35 characters of the line.
    QCOMPARE(first,
             QStringLiteral("[01]:大号>> [今晚八点新闻联播，敬请收看本台精彩节目] ").left(35));
}

void MainWindowTest::portWithoutHardware()
{
    // A device node whose open fails with EIO, as a serial port with no hardware behind it:
    // the slave of a pseudo-terminal that is still locked.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // grantpt is called but unlockpt is not, which is what keeps the slave locked.
    QVERIFY(::grantpt(master) == 0);
    // ptsname returns a buffer that a later call may overwrite, so the name is copied at once.
    const QString slave = QString::fromLocal8Bit(::ptsname(master));
    Console c;
    QFile::remove(c.line.paths.saveFile("ports.txt"));
    c.line.mapPort(1, slave);
    // The master stays open until startUp has returned; closing it earlier would remove the slave,
    // and the open would fail for another reason.
    c.window.startUp();
    ::close(master);
    QCOMPARE(c.line.dialogs.texts(), QStringList{QStringLiteral("该串口不存在！")});
    QCOMPARE(c.line.dialogs.shown().first().informativeText, QStringLiteral("设备：") + slave);
    // The status box still names the device that failed, although the port list has gone back to
    // closed.
    QCOMPARE(c.child<QLabel>("PortStatus")->toolTip(), slave);
    QCOMPARE(c.child<widgets::PopupList>("Combo1")->currentIndex(), 0);
    QCOMPARE(c.file("COM.TXT"), QStringLiteral("0"));
}

// The font lists must start on a family that can draw Chinese without being sorted anew. Which
// family that is depends on the machine, so the test asks drawsChinese instead of expecting a
// name.
void MainWindowTest::chineseFontPreselected()
{
    Console c;
    c.window.startUp();
    const QStringList families = c.window.fontFamilies();
    QVERIFY(!families.isEmpty());
    // If the first family could draw Chinese, leaving the list at row 0 would pass as well and the
    // test would show nothing.
    QVERIFY2(!convert::drawsChinese(families.first()), "the fault needs a Latin family first");
    for (const QString &name : {QStringLiteral("Combo24"), QStringLiteral("StaticFont")}) {
        auto *list = c.child<QComboBox>(name);
        QVERIFY2(list, qPrintable(name));
        QCOMPARE(list->count(), families.size()); // the order is kept
        QVERIFY(list->currentIndex() >= 1);
        QVERIFY(convert::drawsChinese(list->currentText()));
        // No earlier family may be suitable: the choice must be the first that draws Chinese, not
        // just one of them.
        for (int i = 0; i < list->currentIndex(); ++i)
            QVERIFY(!convert::drawsChinese(list->itemText(i)));
    }
    auto *messageFont = c.child<QComboBox>("Combo11");
    QVERIFY(messageFont);
    QVERIFY(convert::drawsChinese(messageFont->currentText()));
}

void MainWindowTest::tabLeavesTheComposeBox()
{
    Console c;
    c.window.startUp();
    // Key focus needs an active window, and activation arrives later through the event loop, hence
    // the waiting check after setFocus.
    c.window.activateWindow();
    auto *compose = c.child<QPlainTextEdit>("RichTextBox1");
    compose->setFocus();
    QTRY_VERIFY(compose->hasFocus());
    const QString before = compose->toPlainText();
    QTest::keyClick(compose, Qt::Key_Tab);
    // A text box takes Tab as a character by default; the unchanged text shows that the key has
    // moved the focus instead.
    QCOMPARE(compose->toPlainText(), before);
    QVERIFY(!compose->hasFocus());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command8"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(compose->hasFocus());
}

// Presses Tab from the first button of the bar and writes down each stop until the focus returns
// there. A control that is added, renamed or moved on the send panel changes this list.
void MainWindowTest::tabFollowsReadingOrder()
{
    Console c;
    c.window.startUp();
    c.window.activateWindow();
    auto *first = c.child<QPushButton>("Command15");
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    QStringList visited{first->objectName()};
    // The bound ends the test if the focus never comes back to the first button; the expected
    // round has 22 stops.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString name = QApplication::focusWidget()->objectName();
        if (name == first->objectName())
            break;
        visited << name;
    }
    // The bar, the addressing row, the send panel row by row, the address book, then the
    // bottom bar with the port status box, whose menu key opens its menu.
    const QStringList expected{"Command15",
                               "Command_Shortcuts",
                               "Command_StaticPictures",
                               "Command_ScrollParameters",
                               "Option2_0",
                               "Text1",
                               "HelpButton",
                               "RichTextBox1",
                               "Command8",
                               "Text18",
                               "Check8",
                               "SendButton1",
                               "SendButton0",
                               "Lv1",
                               "Text8_0",
                               "Text8_1",
                               "AddAddress",
                               "ModifyAddress",
                               "Command23",
                               "ScanDevices",
                               "ToggleOtherFunctions",
                               "PortStatus"};
    // Option2_0 alone stands for the addressing buttons, because Tab stops once at a group of
    // exclusive radio buttons.
    QCOMPARE(visited, expected);
}

// Works the address book by keys. The steps depend on each other: three rows are added, then the
// current row moves from the first to the third, and the buttons and keys must act on the row it
// has reached.
void MainWindowTest::addressBookKeyboard()
{
    Console c;
    c.window.startUp();
    c.window.activateWindow();
    auto *address = c.child<QLineEdit>("Text8_0");
    auto *description = c.child<QLineEdit>("Text8_1");
    // Enter in either field adds, as "添加" does.
    for (const auto &[code, note, field] :
         {std::tuple{"1", "甲", address}, {"2", "乙", description}, {"3", "丙", address}}) {
        address->setText(code);
        description->setText(note);
        QTest::keyClick(field, Qt::Key_Return);
    }
    QCOMPARE(c.window.addressBook().rows().size(), 3);
    QCOMPARE(c.window.addressBook().rows().at(1).description, QStringLiteral("乙"));

    // A click picks row 1, the arrow key moves to row 2: "修改" acts on row 2.
    auto *list = c.child<QTreeWidget>("Lv1");
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center() + QPoint(40, 0));
    // Making a row current copies its address into the edit field, which shows which row is
    // current before anything is changed.
    QCOMPARE(address->text(), QStringLiteral("1"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(address->text(), QStringLiteral("2"));
    description->setText(QStringLiteral("后台"));
    QTest::mouseClick(c.child<QPushButton>("ModifyAddress"), Qt::LeftButton);
    QCOMPARE(c.window.addressBook().rows().at(1).description, QStringLiteral("后台"));
    // The first row was the one clicked, so it would have been altered if the button went by the
    // click and not by the current row.
    QCOMPARE(c.window.addressBook().rows().at(0).description, QStringLiteral("甲"));

    // Delete asks about the current row.
    QTest::keyClick(list, Qt::Key_Down);
    // The current row was still the second after the change, so one step down reaches address 3,
    // the number named in the question.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(c.line.dialogs.texts().last(), QStringLiteral("真的要删除地址为 3 的记录吗？"));
}

// Starts in the text entry of the static panel and presses Tab until the focus leaves the panel.
// The entry is the starting point and is therefore not in the list.
void MainWindowTest::tabOrderOfTheStaticPanel()
{
    Console c;
    c.window.startUp();
    c.window.activateWindow();
    QTest::mouseClick(c.child<QPushButton>("Command_StaticPictures"), Qt::LeftButton);
    auto *panel = c.child<QWidget>("Panel2");
    auto *entry = panel->findChild<QWidget *>("StaticEntry");
    entry->setFocus();
    QTRY_VERIFY(entry->hasFocus());
    QStringList visited;
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Leaving the panel ends the walk, so controls elsewhere in the window do not affect this
        // list; the bound of 30 stops it if the focus were caught inside.
        if (!panel->isAncestorOf(QApplication::focusWidget()))
            break;
        visited << QApplication::focusWidget()->objectName();
    }
    // Row by row as the panel reads; the grid's places, not the order of construction.
    const QStringList expected{"StaticClear",
                               "StaticHorizontal",
                               "StaticDownloadText",
                               "StaticStartUp",
                               "StaticBold",
                               "StaticSave",
                               "StaticDownloadPicture",
                               "StaticFont",
                               "StaticLocation",
                               "StaticChangeParams",
                               "StaticDotSize",
                               "StaticLineSpacing",
                               "StaticHorizontalOffset",
                               "StaticVerticalPosition",
                               "StaticVerticalShift",
                               "StaticExtraHeight",
                               "StaticBrightness",
                               "StaticBackground"};
    QCOMPARE(visited, expected);
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
