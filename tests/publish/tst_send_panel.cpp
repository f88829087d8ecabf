/*
 * Drives the whole send panel through its widgets and checks the results: frames on the test line,
 * dialogs, remembered texts and files. Each test builds a Panel, which connects the panel under
 * test to a line fixture with scripted dialogs and supplies the addressing it asks for. A test
 * then picks a mode, fills in fields, presses a button and compares. To show that nothing was
 * sent, a marker frame is put through the same line and has to arrive alone.
 */
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "publish/send_panel.h"
#include "store/slot_records.h"
#include "store/text_files.h"
#include "typing.h"
#include "widgets/popup_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace caption;
using test::hex;

namespace {

// Holds everything one test needs. Members are constructed in declaration order and destroyed in
// reverse, so line must stay declared before panel: the panel's constructor takes line.context(),
// and the fixture has to outlive the panel.
struct Panel
{
    Panel() : panel(line.context())
    {
        // The panel asks for the addressing through this callback, so a test may change the member
        // at any time after construction. The lambda keeps a pointer to this Panel, which
        // therefore must stay where it was built.
        panel.setAddressingSource([this] { return addressing; });
        panel.setFontFamilies({"WenQuanYi Zen Hei", "DejaVu Sans"});
        panel.setStartText(QStringLiteral("开始"));
        panel.applySendMode(0);
        panel.resize(617, 161);
        // isVisible() is true only while the ancestors are shown too, so the visibility checks in
        // applySendMode() depend on this call.
        panel.show();
    }
    // Finds a widget by object name and type. The result is null when nothing matches, and the
    // tests use it unchecked, so renaming a widget in the panel makes them crash here rather than
    // fail a comparison.
    template <typename T> T *child(const QString &name) { return panel.findChild<T *>(name); }
    QPlainTextEdit *compose() { return child<QPlainTextEdit>("RichTextBox1"); }
    void type(const QString &text) { compose()->setPlainText(text); }
    // Clicks "刷新发送" (0) or the left-hand button (1).
    void press(int button)
    {
        auto *pressed = child<QPushButton>(button == 0 ? "SendButton0" : "SendButton1");
        QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
    }
    // Drops earlier frames, presses the button and returns what has arrived once count frames are
    // in or the wait ends. The result of the wait is ignored, so a missing frame shows up in the
    // caller's comparison. Pass the full number expected: with an auto-close delay set there are
    // two, and waiting for one could return before the second.
    QList<QByteArray> framesAfterSend(int button, int count = 1)
    {
        line.line->clearFrames();
        press(button);
        line.line->waitForFrames(count, 3000);
        QList<QByteArray> bytes;
        for (const link::Frame &f : line.line->frames())
            bytes << f.bytes;
        return bytes;
    }
    // Takes the line number as the user sees it, from 1, while text blocks count from 0. It places
    // the cursor and calls the panel's selection directly instead of simulating a mouse click.
    void clickLine(int line)
    {
        QTextCursor cursor(compose()->document()->findBlockByNumber(line - 1));
        compose()->setTextCursor(cursor);
        panel.selectSlotLine();
    }
    void useQueue(const QByteArray &addresses)
    {
        addressing.mode = link::AddressingMode::Queue;
        addressing.rows.clear();
        // char may be signed, so without the cast an address above 127 would be written as a
        // negative number. An empty argument leaves a queue with no rows, which
        // missingSlotChoice() uses to provoke the address message.
        for (const char a : addresses)
            addressing.rows.append({QString::number(quint8(a)), {}, true});
    }

    test::LineFixture line;
    link::AddressingChoice addressing;
    publish::SendPanel panel;
};

} // namespace

// The tests use plain mode numbers: 0 and 1 scroll text in the large and small font, 2 to 5 call
// stored messages, shortcuts and pictures by slot, 6 sends text drawn as a picture, 7 sends a
// picture file, and 8 and 9 send static text in the large and small font.
class SendPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void scrollBroadcast();
    void scrollSmallPowerOnAppend();
    void scrollQueueWithAutoClose();
    void scrollLimit();
    void countdown();
    void storedCalls();
    void slotContentSkipsPrefix();
    void missingSlotChoice_data();
    void missingSlotChoice();
    void listModesRefuse255_data();
    void listModesRefuse255();
    void staticText();
    void staticTextRefusedRecordsNothing();
    void applySendMode_data();
    void applySendMode();
    void rememberedTexts();
    void staticPictures();
    void fieldChecks();
    void positionAtSending_data();
    void positionAtSending();
    void dotSizeAtSending_data();
    void dotSizeAtSending();
    void pictureNotSentClosesNothing_data();
    void pictureNotSentClosesNothing();
    void ignoredWhileAnOperationRuns();
};

void SendPanelTest::scrollBroadcast()
{
    Panel p;
    p.type("AB");
    // The header, length and text codes, which the builder returns as separate writes, are seen on
    // the line as one frame.
    QCOMPARE(p.framesAfterSend(0), QList<QByteArray>{hex("5A5BFF220000"
                                                         "000004"
                                                         "A3C1A3C2")});
    QCOMPARE(p.line.line->deviceState(0).scrollCodes, hex("A3C1A3C2"));
    QCOMPARE(store::readTextRecord(p.line.paths, "Fszk_Gdd"), QStringLiteral("AB"));
    // The session has to be closed again once the send is over.
    QVERIFY(!p.line.session->isOpen());
}

void SendPanelTest::scrollSmallPowerOnAppend()
{
    Panel p;
    p.panel.applySendMode(1);
    p.type("AB");
    // Check8 turns the power-on byte into 01, and button 1 makes the send an append. The simulated
    // device then holds the codes as its power-on text, and the text goes to the small font's own
    // record, Fszk_Gdx.
    p.child<QCheckBox>("Check8")->setChecked(true);
    QCOMPARE(p.framesAfterSend(1), QList<QByteArray>{hex("5A5BFF220001"
                                                         "210004"
                                                         "A3C1A3C2")});
    QCOMPARE(p.line.line->deviceState(0).powerOnCodes, hex("A3C1A3C2"));
    QCOMPARE(store::readTextRecord(p.line.paths, "Fszk_Gdx"), QStringLiteral("AB"));
}

void SendPanelTest::scrollQueueWithAutoClose()
{
    Panel p;
    p.useQueue(hex("0307"));
    p.type("AB");
    // A delay in Text18 adds an auto-close frame after the text, addressed to the same queue. That
    // is why both sends here wait for two frames.
    p.child<QLineEdit>("Text18")->setText("10");
    const QList<QByteArray> frames = p.framesAfterSend(0, 2);
    QCOMPARE(frames, (QList<QByteArray>{hex("5A5BFF22020003"
                                            "07"
                                            "000004"
                                            "A3C1A3C2"),
                                        hex("5A5BFF2402000A010307")}));
    p.child<QLineEdit>("Text18")->setText("60000");
    const QList<QByteArray> longest = p.framesAfterSend(0, 2);
    // Bytes 5 and 6 hold the seconds, behind four bytes of address and command and the queue
    // count: 60000 is EA 60.
    QCOMPARE(longest.last().mid(5, 2), hex("EA60"));
}

void SendPanelTest::scrollLimit()
{
    Panel p;
    p.type(QString(2000, QChar(0x5B57)));
    QCOMPARE(p.framesAfterSend(0).size(), 1);
    // One character over the limit is refused with a dialog. The record still has 2000 characters
    // at the end, which shows that the length is checked before the text is recorded.
    p.type(QString(2001, QChar(0x5B57)));
    p.line.line->clearFrames();
    p.press(0);
    QCOMPARE(p.line.dialogs.texts().last(), QStringLiteral("超出范围，最多能发送2000个字符"));
    QCOMPARE(p.line.dialogs.shown().last().title, QStringLiteral("错误"));
    QCOMPARE(test::framesThroughMarker(p.line), QList<QByteArray>{test::markerFrame()});
    QCOMPARE(store::readTextRecord(p.line.paths, "Fszk_Gdd").size(), 2000);
}

void SendPanelTest::countdown()
{
    Panel p;
    p.type("AB");
    auto *seconds = p.child<QLineEdit>("Text18");
    seconds->setText("3");
    // The normal colour has to be read before sending, because the field is tinted for as long as
    // the countdown runs.
    const QColor normal = seconds->palette().color(QPalette::Base);
    p.framesAfterSend(0, 2);
    QCOMPARE(seconds->palette().color(QPalette::Base), QColor(255, 128, 128));
    QStringList shown;
    // Connected only after the send so that the setText() above is not recorded, and before the
    // first tick, since a later connection would miss the 2. The last change puts back the 3 that
    // was entered.
    QObject::connect(seconds, &QLineEdit::textChanged, [&](const QString &t) { shown << t; });
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, 5000);
    QCOMPARE(shown, (QStringList{"2", "1", "3"}));
    QCOMPARE(seconds->palette().color(QPalette::Base), normal);
}

void SendPanelTest::storedCalls()
{
    Panel p;
    p.panel.applySendMode(2);
    p.clickLine(3);
    QCOMPARE(p.child<QLineEdit>("Text11")->text(), QStringLiteral("3"));
    QCOMPARE(p.framesAfterSend(0), QList<QByteArray>{hex("5A5BFF8300020000")});
    p.useQueue(hex("0509"));
    QCOMPARE(p.framesAfterSend(0), QList<QByteArray>{hex("5A5BFF8300020002"
                                                         "0509")});
    // Button 1 switches from command 83 to 85, which appends the stored message instead of
    // replacing what is shown.
    QCOMPARE(p.framesAfterSend(1), QList<QByteArray>{hex("5A5BFF8500020002"
                                                         "0509")});

    // One fixed address takes the place of FF in the third byte. In mode 4, button 1 sets the
    // shortcut for power-on, which is the 01 at the end of the logged frame.
    p.addressing = {link::AddressingMode::OneAddress, "7", {}};
    p.panel.applySendMode(4);
    p.clickLine(16);
    p.line.line->clearFrames();
    p.press(1);
    // Address 7 is not on this line, but the frame went out.
    QVERIFY(p.line.line->waitForFrames(1));
    QVERIFY(p.line.line->logLines().last().contains("5A 5B 07 87 0F 00 01"));

    // The default addressing is broadcast, so the address byte is FF again.
    p.addressing = {};
    p.panel.applySendMode(5);
    p.clickLine(1);
    // For a stored picture the 300 seconds are sent twice, as 01 2C inside the picture call and
    // again in the separate auto-close frame.
    p.child<QLineEdit>("Text18")->setText("300");
    QCOMPARE(p.framesAfterSend(0, 2),
             (QList<QByteArray>{hex("5A5BFF89000000012C"), hex("5A5BFF2400012C00")}));
    QCOMPARE(p.line.line->deviceState(0).currentPage, quint8(2));
}

void SendPanelTest::slotContentSkipsPrefix()
{
    Panel p;
    const QString content = QString(40, QChar(0x5B57));
    // The slot is recorded before the mode is applied, so that the list filled on entering the
    // mode already contains it. Its 40 characters are cut short in the list, ending in an
    // ellipsis.
    store::recordSlot(p.line.paths, store::kLargeMessages, 2, content);
    p.panel.applySendMode(2);
    QVERIFY(p.compose()->toPlainText().split('\n').at(1).endsWith(" …"));
    QVERIFY(p.compose()->isReadOnly());
    p.clickLine(2);
    // Text10 has to show the stored content in full, not the shortened line with its prefix. The
    // click also selects the whole line in the list.
    QCOMPARE(p.child<QLineEdit>("Text10")->text(), content);
    QCOMPARE(p.compose()->textCursor().selectedText(),
             p.compose()->document()->findBlockByNumber(1).text());
}

void SendPanelTest::missingSlotChoice_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("withoutAddress");
    const QString noAddress =
        QStringLiteral("你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！");
    QTest::newRow("2") << 2 << noAddress;
    QTest::newRow("3") << 3 << noAddress;
    // The shortcut asks for its slot before it looks at the address.
    QTest::newRow("4") << 4 << QStringLiteral("先选择要发送的信息");
    QTest::newRow("5") << 5 << noAddress;
}

void SendPanelTest::missingSlotChoice()
{
    QFETCH(int, mode);
    QFETCH(QString, withoutAddress);
    Panel p;
    const auto lastText = [&p] {
        // value() returns an empty string for an index outside the list, so a press that raises no
        // dialog fails the comparison instead of asserting inside QList.
        return p.line.dialogs.texts().value(p.line.dialogs.texts().size() - 1);
    };
    p.panel.applySendMode(mode);
    p.line.line->clearFrames();
    p.press(0);
    QCOMPARE(lastText(), QStringLiteral("先选择要发送的信息"));
    QCOMPARE(p.line.dialogs.shown().last().title, QString(""));
    // With an empty queue both the slot and the address are missing, so the message shown tells
    // which of the two the mode checks first.
    p.useQueue({});
    p.press(0);
    QCOMPARE(lastText(), withoutAddress);
    QCOMPARE(test::framesThroughMarker(p.line), QList<QByteArray>{test::markerFrame()});
}

void SendPanelTest::listModesRefuse255_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("4") << 4;
}

// 255 is FF, the broadcast address, which these modes refuse as soon as they are entered. The
// address must therefore be set before applySendMode(). Exactly one dialog appears, the start text
// stays in place as read-only, and no slot file is created.
void SendPanelTest::listModesRefuse255()
{
    QFETCH(int, mode);
    Panel p;
    p.addressing.addressField = "255";
    p.panel.applySendMode(mode);
    QCOMPARE(p.line.dialogs.texts(), QStringList{QStringLiteral("这个操作只能制定特定设备")});
    QCOMPARE(p.compose()->toPlainText(), QStringLiteral("开始"));
    QVERIFY(p.compose()->isReadOnly());
    QVERIFY(!QFile::exists(p.line.paths.saveFile("DXD.TXT")));
}

void SendPanelTest::staticText()
{
    Panel p;
    p.panel.applySendMode(8);
    p.type("AB");
    QCOMPARE(p.framesAfterSend(0), QList<QByteArray>{hex("5A5BFF230000050300963004"
                                                         "A3C1A3C2")});
    QCOMPARE(store::readTextRecord(p.line.paths, "Fszk_jzd"), QStringLiteral("AB"));
    // Sending also saves the mode's settings, as a file of eleven lines.
    QCOMPARE(store::readLines(p.line.paths.saveFile("jz_zkda_cs.txt"))->size(), 11);

    // These two changes come after the send, so they are not in the file of mode 8 and must be
    // gone when that mode is applied again below.
    p.child<QComboBox>("Combo21")->setCurrentIndex(0);
    p.child<QComboBox>("Combo26")->setCurrentIndex(3);
    p.panel.applySendMode(9);
    p.child<QComboBox>("Combo21")->setCurrentIndex(0);
    p.child<QComboBox>("Combo26")->setCurrentIndex(3);
    p.type("A\r\n\r\n\r\n");
    // Compared with mode 8, the font byte is 01 and the style byte is 60, from background 0 and
    // brightness 3. Of the three trailing breaks one is left, so the codes are A3 C1 FF and the
    // length is 03.
    QCOMPARE(p.framesAfterSend(0), QList<QByteArray>{hex("5A5BFF230001050300966003"
                                                         "A3C1FF")});
    // Mode 8 brings back its own file.
    p.panel.applySendMode(8);
    QCOMPARE(p.child<QComboBox>("Combo26")->currentIndex(), 1);
    QCOMPARE(p.compose()->toPlainText(), QStringLiteral("AB"));
}

// Four lines of 16 large characters overflow the device buffer. The refusal has to come before the
// session is opened and before the text is recorded, so that the next visit to the mode does not
// bring back a text that was not sent.
void SendPanelTest::staticTextRefusedRecordsNothing()
{
    Panel p;
    p.panel.applySendMode(8);
    p.type(QStringList(4, QString(16, 'x')).join("\n"));
    p.line.line->clearFrames();
    p.press(0);
    QCOMPARE(
        p.line.dialogs.texts().last(),
        QStringLiteral("输入的字符加上行距所占的点阵数据超出设备缓存容量，请调整输入字符或行距"));
    QVERIFY(!p.line.session->isOpen());
    QCOMPARE(test::framesThroughMarker(p.line), QList<QByteArray>{test::markerFrame()});
    QVERIFY(!QFile::exists(p.line.paths.saveFile("Fszk_jzd.TXT")));
}

void SendPanelTest::applySendMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("left"); // empty: hidden
    QTest::addColumn<bool>("powerOn");
    QTest::addColumn<bool>("slotFields");
    QTest::addColumn<bool>("staticGroups");
    QTest::addColumn<QSize>("composeSize");
    QTest::addColumn<bool>("composeEnabled");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("fontList");
    QTest::addColumn<bool>("layoutOptions");
    QTest::addColumn<int>("buttonHeight");

    // At 96 dpi a pixel is 15 twips: 6855 / 15 = 457 and 1800 / 15 = 120, while 4100 / 15 = 273.3
    // is rounded to 273.
    const QSize wide(457, 120); // 6855 × 1800 twips
    const QSize small(273, 70); // 4100 × 1050 twips, beside the wider font group
    // The send buttons: 535 twips from 2800 (edges rounded to pixels), or 600 from 2790.
    QTest::newRow("0") << 0 << "刷新发送"
                       << "追加" << true << false << false << wide << true << false << false
                       << false << 35;
    QTest::newRow("1") << 1 << "刷新发送"
                       << "追加" << true << false << false << wide << true << false << false
                       << false << 35;
    QTest::newRow("2") << 2 << "刷新发送"
                       << "追加" << false << true << false << wide << true << true << false << false
                       << 40;
    QTest::newRow("3") << 3 << "刷新发送"
                       << "追加" << false << true << false << wide << true << true << false << false
                       << 40;
    QTest::newRow("4") << 4 << "刷新发送"
                       << "设为开机" << false << true << false << wide << true << true << false
                       << false << 40;
    QTest::newRow("5") << 5 << "刷新发送"
                       << "设为开机" << false << true << false << wide << true << true << false
                       << false << 40;
    QTest::newRow("6") << 6 << "刷新发送"
                       << "" << false << false << true << small << true << false << true << true
                       << 40;
    QTest::newRow("7") << 7 << "传送图片"
                       << "" << false << false << true << small << false << false << false << false
                       << 40;
    QTest::newRow("8") << 8 << "刷新发送"
                       << "" << false << false << true << small << true << false << false << false
                       << 40;
    QTest::newRow("9") << 9 << "刷新发送"
                       << "" << false << false << true << small << true << false << false << false
                       << 40;
}

void SendPanelTest::applySendMode()
{
    QFETCH(int, mode);
    QFETCH(QString, right);
    QFETCH(QString, left);
    QFETCH(bool, powerOn);
    QFETCH(bool, slotFields);
    QFETCH(bool, staticGroups);
    QFETCH(QSize, composeSize);
    QFETCH(bool, composeEnabled);
    QFETCH(bool, readOnly);
    QFETCH(bool, fontList);
    QFETCH(bool, layoutOptions);
    QFETCH(int, buttonHeight);

    Panel p;
    p.panel.applySendMode(mode);
    auto *send = p.child<QPushButton>("SendButton0");
    auto *append = p.child<QPushButton>("SendButton1");
    QCOMPARE(send->text(), right);
    QCOMPARE(append->isVisible(), !left.isEmpty());
    // The caption of a hidden button is not checked, since the table has no text for it.
    if (!left.isEmpty())
        QCOMPARE(append->text(), left);
    QCOMPARE(p.child<QCheckBox>("Check8")->isVisible(), powerOn);
    QCOMPARE(p.child<QLineEdit>("Text11")->isVisible(), slotFields);
    QCOMPARE(p.child<QLineEdit>("Text10")->isVisible(), slotFields);
    QCOMPARE(p.child<QWidget>("FontGroup")->isVisible(), staticGroups);
    QCOMPARE(p.child<QWidget>("ParameterGroup")->isVisible(), staticGroups);
    QCOMPARE(p.compose()->size(), composeSize);
    QCOMPARE(p.compose()->isEnabled(), composeEnabled);
    QCOMPARE(p.compose()->isReadOnly(), readOnly);
    QCOMPARE(p.child<QComboBox>("Combo24")->isEnabled(), fontList);
    QCOMPARE(p.child<QRadioButton>("LayoutVertical")->isVisible(), layoutOptions);
    QCOMPARE(send->height(), buttonHeight);
    // The title takes its text from the mode list by index, so the order of the entries in Combo8
    // has to follow the mode numbers.
    QCOMPARE(p.panel.title(), QStringLiteral("当前发送模式 >> ") +
                                  p.child<widgets::PopupList>("Combo8")->items().at(mode));
    // Within the groups shared by modes 6 to 9, a picture file leaves no font size to choose, and
    // the dot size in Text19 applies only to text that is drawn, in mode 6.
    if (staticGroups) {
        QCOMPARE(p.child<QComboBox>("Combo5")->isEnabled(), mode != 7);
        QCOMPARE(p.child<QLineEdit>("Text19")->isEnabled(), mode == 6);
        QVERIFY(p.child<QComboBox>("Combo21")->isEnabled());
    }
}

// Each mode has its own remembered text, and sending is what updates it here. Mode 1 starts empty
// because it has neither a remembered text nor a record; once a record is written it is picked up
// on the next visit, so the record must be there before the mode is applied.
void SendPanelTest::rememberedTexts()
{
    Panel p;
    QCOMPARE(p.compose()->toPlainText(), QStringLiteral("开始"));
    p.panel.applySendMode(1);
    QCOMPARE(p.compose()->toPlainText(), QString());
    p.type("小号的字");
    p.panel.applySendMode(0);
    // Unsent edits are replaced by the remembered text.
    QCOMPARE(p.compose()->toPlainText(), QStringLiteral("开始"));
    p.type("AB");
    p.framesAfterSend(0);
    p.panel.applySendMode(1);
    p.panel.applySendMode(0);
    QCOMPARE(p.compose()->toPlainText(), QStringLiteral("AB"));
    // Mode 1 takes its whole-text record when nothing is remembered.
    QVERIFY(store::writeTextRecord(p.line.paths, "Fszk_Gdx", "记录"));
    p.panel.applySendMode(1);
    QCOMPARE(p.compose()->toPlainText(), QStringLiteral("记录"));
}

void SendPanelTest::staticPictures()
{
    Panel p;
    p.panel.applySendMode(6);
    p.type("字幕");
    p.child<QComboBox>("Combo24")->setCurrentIndex(0);
    const QList<QByteArray> frames = p.framesAfterSend(0);
    QCOMPARE(frames.size(), 1);
    const QByteArray &frame = frames.first();
    // Header: two full-width characters at em 32 end inside 64 dots, so 8 bytes wide; height 32
    // (one line), offset 3, position 150, style 0x30, location 1 (temporary), no queue, no
    // start-up flag; then the dots.
    QCOMPARE(frame.left(14), hex("5A5BFF88 08 0020 03 0096 30 01 00 00"));
    // The 14 header bytes are followed by 32 rows of 8 bytes, 270 bytes in all.
    QCOMPARE(frame.size(), 14 + 8 * 32);
    QCOMPARE(p.line.dialogs.shown().last().kind, test::ScriptedDialogs::Kind::Notice);
    QCOMPARE(p.line.dialogs.shown().last().text, QStringLiteral("静止-自定义字体，发送完毕！"));
    QCOMPARE(p.line.dialogs.shown().last().seconds, 2);
    QCOMPARE(store::readTextRecord(p.line.paths, "Fs_User_JzChar"), QStringLiteral("字幕"));
    QVERIFY(QFile::exists(p.line.paths.saveFile("user_char_cs.txt")));
    QCOMPARE(p.line.line->deviceState(0).currentPage, quint8(1));

    // Too wide a line is refused before anything is written.
    p.type(QString(40, QChar(0x5B57)));
    p.line.line->clearFrames();
    p.press(0);
    QCOMPARE(p.line.dialogs.texts().last(),
             QStringLiteral("单行字符长度过长，每行转换成图片的后的宽度不能大于816像素"));
    QCOMPARE(test::framesThroughMarker(p.line), QList<QByteArray>{test::markerFrame()});

    // Mode 7: a picture file; cancelled, nothing is sent.
    p.panel.applySendMode(7);
    // No file has been given to the scripted dialogs yet, so the file dialog counts as cancelled.
    p.line.line->clearFrames();
    p.press(0);
    QCOMPARE(p.line.dialogs.shown().last().kind, test::ScriptedDialogs::Kind::FileDialog);
    QCOMPARE(test::framesThroughMarker(p.line), QList<QByteArray>{test::markerFrame()});
    // The width of 100 is padded to 112, the next multiple of 16, which makes 14 bytes a row.
    // Padding to whole bytes alone would give 13.
    QImage picture(100, 40, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QString path = p.line.folder.filePath("picture.bmp");
    QVERIFY(picture.save(path));
    // The choice has to be in place before the button is pressed, because the dialog is answered
    // during the send.
    p.line.dialogs.chooseFile(path);
    const QList<QByteArray> sent = p.framesAfterSend(0);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().mid(4, 3), hex("0E 0028")); // 112 / 8, 40 lines
    QCOMPARE(sent.first().size(), 14 + 14 * 40);
    QVERIFY(QFile::exists(p.line.paths.saveFile("ls_pic_cs.txt")));
}

void SendPanelTest::fieldChecks()
{
    Panel p;
    auto *seconds = p.child<QLineEdit>("Text18");
    // The fields are checked whenever their text changes, without a send. A refused value is
    // replaced by a fixed fallback: 0 for the seconds, 70 for the position and 32 for the dot
    // size.
    seconds->setText("60001");
    QCOMPARE(p.line.dialogs.texts().last(), QStringLiteral("定时时间不能大于60000秒(16.6小时)"));
    QCOMPARE(seconds->text(), QStringLiteral("0"));
    seconds->setText("x");
    QCOMPARE(p.line.dialogs.texts().last(), QStringLiteral("定时时间必须为十进制数"));
    p.panel.applySendMode(6);
    p.child<QLineEdit>("Text21")->setText("600");
    QCOMPARE(p.line.dialogs.texts().last(),
             QStringLiteral(
                 "Pal制式时，垂直位置的取值范围最大值为590，Ntsc制式时，取值范围最大值为490"));
    QCOMPARE(p.child<QLineEdit>("Text21")->text(), QStringLiteral("70"));
    p.child<QLineEdit>("Text19")->setText("365");
    QCOMPARE(p.line.dialogs.texts().last(),
             QStringLiteral("字符原形最大点阵不能超过360*360，最大像素不能超过133120"));
    QCOMPARE(p.child<QLineEdit>("Text19")->text(), QStringLiteral("32"));

    // Vertical text and back restores what was typed.
    p.type("ABC\n中文");
    p.panel.applySendMode(6); // remembers the typed text
    p.type("ABC\n中文");
    const QColor white = p.compose()->palette().color(QPalette::Base);
    p.child<QRadioButton>("LayoutVertical")->click();
    // Each typed line becomes a column, and the columns run from right to left. ABC is the
    // right-hand column and 中文 stands to its left; as that column is one character shorter, the
    // third row is filled up with a full-width space.
    QCOMPARE(p.compose()->toPlainText(), QStringLiteral("中A\n文B\n\u3000C"));
    QVERIFY(p.compose()->isReadOnly());
    // Greyed while it shows the vertical layout.
    QCOMPARE(p.compose()->palette().color(QPalette::Base),
             p.panel.palette().color(QPalette::Inactive, QPalette::Window));
    QVERIFY(p.compose()->palette().color(QPalette::Base) != white);
    p.child<QRadioButton>("LayoutHorizontal")->click();
    // The typed text has to come back exactly, without the full-width space that the vertical
    // layout added.
    QCOMPARE(p.compose()->toPlainText(), QStringLiteral("ABC\n中文"));
    QVERIFY(!p.compose()->isReadOnly());
    QCOMPARE(p.compose()->palette().color(QPalette::Base), white);
}

void SendPanelTest::positionAtSending_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fieldMessage");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QString>("sendMessage");
    QTest::addColumn<QByteArray>("sent"); // empty: nothing
    const QString none;
    // Builds the whole expected frame around the position, which is two bytes with the high byte
    // first: 590 is 02 4E.
    const auto header = [](const char *position) {
        return hex("5A5BFF2300000503") + hex(position) + hex("3004A3C1A3C2");
    };
    QTest::newRow("-5") << "-5" << QStringLiteral("输入应为数字") << "70" << none << header("0046");
    QTest::newRow("400.0") << "400.0" << none << "400.0" << none << header("0190");
    // A half is rounded to the even neighbour, so 150.5 is sent as 150, which is 00 96, while the
    // field keeps what was typed.
    QTest::newRow("150.5") << "150.5" << none << "150.5" << none << header("0096");
    QTest::newRow("1e2") << "1e2" << none << "1e2" << none << header("0064");
    QTest::newRow("590") << "590" << none << "590" << none << header("024E");
    // The limit applies to the value as typed: 590.4 is refused although it would round to 590.
    QTest::newRow("590.4")
        << "590.4"
        << QStringLiteral(
               "Pal制式时，垂直位置的取值范围最大值为590，Ntsc制式时，取值范围最大值为490")
        << "70" << none << header("0046");
    QTest::newRow("full-width 12") << "１２" << none << "１２" << none << header("000C");
    // An empty field raises no message while it is edited, since the user may be about to type. It
    // is refused only at sending.
    QTest::newRow("empty") << "" << none << "" << QStringLiteral("垂直位置必须为0-590的十进制数")
                           << QByteArray();
}

void SendPanelTest::positionAtSending()
{
    QFETCH(QString, typed);
    QFETCH(QString, fieldMessage);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, sendMessage);
    QFETCH(QByteArray, sent);
    Panel p;
    p.panel.applySendMode(8);
    p.type("AB");
    auto *position = p.child<QLineEdit>("Text21");
    // The dialogs are cleared before typing and again before sending, so each list holds the
    // messages of one step only.
    p.line.dialogs.clear();
    test::enterText(position, typed);
    QCOMPARE(p.line.dialogs.texts(),
             fieldMessage.isEmpty() ? QStringList{} : QStringList{fieldMessage});
    QCOMPARE(position->text(), fieldAfter);
    p.line.dialogs.clear();
    QTest::mouseClick(p.child<QPushButton>("SendButton0"), Qt::LeftButton);
    QCOMPARE(p.line.dialogs.texts(),
             sendMessage.isEmpty() ? QStringList{} : QStringList{sendMessage});
    if (!sendMessage.isEmpty()) {
        QCOMPARE(p.line.dialogs.shown().last().title, QStringLiteral("错误"));
        QCOMPARE(p.line.dialogs.shown().last().icon, base::MessageIcon::Error);
        QVERIFY(!QFile::exists(p.line.paths.saveFile("Fszk_jzd.TXT")));
    }
    // Frames arrive in order, so an accepted position gives its frame and then the marker, and a
    // refused one gives the marker alone.
    QList<QByteArray> expected{test::markerFrame()};
    if (!sent.isEmpty())
        expected.prepend(sent);
    QCOMPARE(test::framesThroughMarker(p.line), expected);
}

void SendPanelTest::dotSizeAtSending_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fieldMessage");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QString>("sendMessage");
    const QString notNumber = QStringLiteral("输入应为数字");
    // Refused sizes fall back to 32 as soon as they are entered, so the send that follows
    // succeeds. Only the empty field stays as it is and has to be caught at sending.
    QTest::newRow("-400") << "-400" << notNumber << "32" << QString();
    QTest::newRow("0") << "0" << notNumber << "32" << QString();
    QTest::newRow("365") << "365"
                         << QStringLiteral(
                                "字符原形最大点阵不能超过360*360，最大像素不能超过133120")
                         << "32" << QString();
    QTest::newRow("empty") << "" << QString() << ""
                           << QStringLiteral("字符点阵必须为1以上的十进制数");
}

void SendPanelTest::dotSizeAtSending()
{
    QFETCH(QString, typed);
    QFETCH(QString, fieldMessage);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, sendMessage);
    Panel p;
    p.panel.applySendMode(6);
    p.type("A");
    auto *dotSize = p.child<QLineEdit>("Text19");
    p.line.dialogs.clear();
    test::enterText(dotSize, typed);
    QCOMPARE(p.line.dialogs.texts(),
             fieldMessage.isEmpty() ? QStringList{} : QStringList{fieldMessage});
    QCOMPARE(dotSize->text(), fieldAfter);
    p.line.dialogs.clear();
    QTest::mouseClick(p.child<QPushButton>("SendButton0"), Qt::LeftButton);
    const QList<QByteArray> frames = test::framesThroughMarker(p.line);
    if (sendMessage.isEmpty()) {
        // The reset size draws the 32-dot block.
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.first().left(4), hex("5A5BFF88"));
        return;
    }
    QCOMPARE(p.line.dialogs.texts(), QStringList{sendMessage});
    QCOMPARE(p.line.dialogs.shown().last().title, QStringLiteral("错误"));
    QCOMPARE(frames, QList<QByteArray>{test::markerFrame()});
    // A refused size must not reach the settings file either.
    QVERIFY(!QFile::exists(p.line.paths.saveFile("user_char_cs.txt")));
}

void SendPanelTest::pictureNotSentClosesNothing_data()
{
    QTest::addColumn<bool>("chooseUnreadableFile");
    QTest::newRow("dialog cancelled") << false;
    QTest::newRow("picture refused") << true;
}

void SendPanelTest::pictureNotSentClosesNothing()
{
    QFETCH(bool, chooseUnreadableFile);
    Panel p;
    p.panel.applySendMode(7);
    auto *seconds = p.child<QLineEdit>("Text18");
    test::enterText(seconds, "10");
    // Without a chosen file the dialog counts as cancelled. The other row picks a file that exists
    // but holds no image, so the send gets past the dialog and fails when the picture is read.
    if (chooseUnreadableFile) {
        const QString path = p.line.folder.filePath("broken.bmp");
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        // Closing writes the buffered bytes to disk, so the panel finds the contents when it opens
        // the file.
        broken.close();
        p.line.dialogs.chooseFile(path);
    }
    QTest::mouseClick(p.child<QPushButton>("SendButton0"), Qt::LeftButton);
    // Nothing was shown, so no auto-close may close what is on air, and nothing is kept.
    QCOMPARE(test::framesThroughMarker(p.line), QList<QByteArray>{test::markerFrame()});
    // Timer4 must be idle: the countdown may start only after something was really sent. The delay
    // stays in its field for the next attempt.
    QVERIFY(!p.panel.findChild<QTimer *>("Timer4")->isActive());
    QCOMPARE(seconds->text(), QStringLiteral("10"));
    QVERIFY(!QFile::exists(p.line.paths.saveFile("ls_pic_cs.txt")));
}

void SendPanelTest::ignoredWhileAnOperationRuns()
{
    Panel p;
    p.type("AB");
    // The guard keeps the session busy until the end of the test. It is declared after the Panel
    // and so is released first, while the session it refers to still exists.
    link::OperationGuard running(*p.line.session);
    p.panel.applySendMode(2);
    // The request for mode 2 is dropped and the panel stays in mode 0. The button press is ignored
    // as well, without a dialog.
    QCOMPARE(p.panel.sendMode(), publish::SendMode::ScrollLarge);
    p.line.line->clearFrames();
    p.press(0);
    QVERIFY(p.line.dialogs.shown().isEmpty());
    QCOMPARE(test::framesThroughMarker(p.line), QList<QByteArray>{test::markerFrame()});
}

// Widgets need a full QApplication, which this macro creates when the test is built with Qt
// Widgets.
QTEST_MAIN(SendPanelTest)
#include "tst_send_panel.moc"
