/*
 * Checks how scroll parameters travel from typed text and list choices to the bytes a device
 * receives and to the GDCS.txt save file. The first tests call the conversion functions directly,
 * with ScrollParams as the value passed between them. The later ones drive ScrollParamsPanel
 * against a simulated line and compare what arrives there. The wire block and the saved text code
 * the same choices differently, so both are checked.
 */
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "settings/scroll_params.h"
#include "settings/scroll_params_panel.h"
#include "store/text_files.h"
#include "typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace caption;
using namespace caption::settings;
using test::hex;

namespace {

// Takes the last write, the parameter block, and leaves out the address frame before it. As the
// tests index it, byte 0 is repetitions, 1-2 the vertical position, 3 brightness, 4 background, 8
// the horizontal offset, 10 the save flag and 11-12 the interval, high byte first.
QByteArray parameterBytes(const ScrollParams &p)
{
    return scrollParamsWrites(link::AddressTarget::broadcast(), p).last();
}

} // namespace

class ScrollParamsTest : public QObject
{
    Q_OBJECT

private slots:
    void repetitionBytes_data();
    void repetitionBytes();
    void parameterFrame();
    void yellowCharacters();
    void gdcsFile();
    void fieldChecks_data();
    void fieldChecks();
    void panelThroughTheDevice();
    void typedFieldsToTheWire_data();
    void typedFieldsToTheWire();
};

// The byte sent is the list index plus 2: index 19 gives 21, or 0x15. The indexes run on where the
// labels jump, so index 20 already means 30 repetitions and goes out as 0x16.
void ScrollParamsTest::repetitionBytes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("byte");
    QTest::newRow("1次") << 0 << "1次" << 0x02;
    QTest::newRow("20次") << 19 << "20次" << 0x15;
    QTest::newRow("30次") << 20 << "30次" << 0x16;
    QTest::newRow("100次") << 23 << "100次" << 0x19;
    QTest::newRow("不停滚动") << 24 << "不停滚动" << 0x1A;
}

void ScrollParamsTest::repetitionBytes()
{
    QFETCH(int, index);
    QFETCH(QString, item);
    QFETCH(int, byte);
    QCOMPARE(scrollListItems(Repetitions).at(index), item);
    ScrollParams p;
    p.lists[Repetitions] = index;
    QCOMPARE(quint8(parameterBytes(p).at(0)), quint8(byte));
}

void ScrollParamsTest::parameterFrame()
{
    ScrollParams p; // the built-in choices, position 400, interval 30
    // Index 63 goes out as 63 x 4 = 252, the FC in the block. The largest interval accepted,
    // 60000, still fits its two bytes as EA60.
    p.lists[HorizontalOffset] = 63;
    p.cycleInterval = "60000";
    QCOMPARE(scrollParamsWrites(link::AddressTarget::broadcast(), p),
             (QList<QByteArray>{hex("5A5BFF2000"), hex("1A 0190 02 00 08 16 08 FC 00 01 EA60")}));
    p.save = false;
    QCOMPARE(quint8(parameterBytes(p).at(10)), quint8(0));
    // A queued target sends the number of addresses and then the addresses, here 02 03 05;
    // broadcast sends a count of 00 and nothing after it.
    QCOMPARE(scrollParamsWrites(link::AddressTarget::queued(hex("0305")), p).first(),
             hex("5A5BFF20020305"));
    QCOMPARE(scrollListItems(Speed).at(8), QStringLiteral("8(默认)"));
    QCOMPARE(scrollListItems(Speed).last(), QStringLiteral("最慢"));
}

// The yellow choice takes over the background on the wire: although Background is 0, the block
// carries 03 0D, and 0D is background 13. The saved text keeps the list indexes as chosen, 04 and
// 00.
void ScrollParamsTest::yellowCharacters()
{
    ScrollParams p;
    p.lists[Brightness] = kYellowCharacters;
    p.lists[Background] = 0;
    QCOMPARE(parameterBytes(p).mid(3, 2), hex("030D"));
    QCOMPARE(gdcsText(p).mid(6, 4), QStringLiteral("0400"));
}

void ScrollParamsTest::gdcsFile()
{
    QTemporaryDir dir;
    const store::AppPaths paths(dir.path());
    ScrollParams current;
    // Unlike the built-in lists, so that a fallback can be told from lists left unchanged.
    current.lists = {3, 3, 3, 3, 3, 3, 3, 0};
    current.cycleInterval = "77";
    // Missing: the built-in lists; the text boxes keep their text.
    const ScrollParams missing = loadScrollParams(paths, current);
    QCOMPARE(missing.lists, ScrollParams{}.lists);
    QCOMPARE(missing.cycleInterval, QStringLiteral("77"));
    paths.ensureSaveFolder();
    // Twenty hex digits: repetitions 18 (index 24, not the wire's 1A), position 0190 = 400, then
    // the seven other list indexes at two digits each. The interval is not among them.
    QVERIFY(store::writeText(paths.saveFile("GDCS.txt"), "18019002000816080100"));
    const ScrollParams restored = loadScrollParams(paths, current);
    QCOMPARE(restored.lists, ScrollParams{}.lists);
    QCOMPARE(restored.verticalPosition, QStringLiteral("400"));
    QCOMPARE(gdcsText(restored), QStringLiteral("18019002000816080100"));
    // Not twenty hex digits, or a position outside a list: the built-in lists.
    QVERIFY(store::writeText(paths.saveFile("GDCS.txt"), "1801"));
    QCOMPARE(loadScrollParams(paths, current).lists, ScrollParams{}.lists);
    // FF would be repetition index 255, outside the list, and one such value refuses the whole
    // text.
    QVERIFY(!parseGdcs("FF019002000816080100", current));
}

// An empty message means the text is accepted, which includes an empty interval. 590 and 591 stand
// on either side of the position limit.
void ScrollParamsTest::fieldChecks_data()
{
    QTest::addColumn<bool>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("591")
        << true << "591"
        << "Pal制式时，垂直位置的取值范围最大值为590，Ntsc制式时，取值范围最大值为490";
    QTest::newRow("x") << true << "x"
                       << "输入应为数字";
    QTest::newRow("590") << true << "590"
                         << "";
    QTest::newRow("60001") << false << "60001"
                           << "循环间隔时间不能大于60000秒(16.6小时)";
    QTest::newRow("abc") << false << "abc"
                         << "循环间隔时间必须为0-60000的十进制数";
    QTest::newRow("empty") << false << ""
                           << "";
}

void ScrollParamsTest::fieldChecks()
{
    QFETCH(bool, position);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const std::optional<QString> result =
        position ? checkVerticalPosition(text) : checkCycleInterval(text);
    QCOMPARE(result.value_or(QString()), message);
}

// The steps build on each other: the file saved by the first send is what the later send without
// saving is checked against.
void ScrollParamsTest::panelThroughTheDevice()
{
    test::LineFixture f;
    QVERIFY(f.started);
    ScrollParamsPanel panel(f.context());
    panel.loadScrollParams();
    QCOMPARE(panel.findChild<QComboBox *>("Combo7_0")->currentText(), QStringLiteral("不停滚动"));
    QCOMPARE(panel.findChild<QComboBox *>("Combo7_5")->currentText(), QStringLiteral("8(默认)"));

    auto *position = panel.findChild<QLineEdit *>("Text16");
    position->setText("591");
    // A refused position is replaced at once by 70, so 400 has to be set again for the frame
    // expected below.
    QCOMPARE(position->text(), QStringLiteral("70"));
    QCOMPARE(f.dialogs.shown().last().title, QStringLiteral("错误"));
    position->setText("400");
    panel.findChild<QComboBox *>("Combo7_1")->setCurrentIndex(kYellowCharacters);
    panel.findChild<QPushButton *>("Command45")->click();
    QVERIFY(f.line->waitForFrames(1));
    QCOMPARE(f.line->frames().first().bytes, hex("5A5BFF2000"
                                                 "1A 0190 03 0D 08 16 08 04 00 01 001E"));
    QCOMPARE(f.line->deviceState(0).background, quint8(13));
    // The background list shows 13 like the device, while the file keeps 00 in its background
    // digits.
    QCOMPARE(panel.findChild<QComboBox *>("Combo7_2")->currentIndex(), 13);
    QCOMPARE(store::readFirstLine(f.paths.saveFile("GDCS.txt")),
             std::optional<QString>("18019004000816080100"));

    // Unticked "保存": the file stays, the device is told not to keep them.
    panel.findChild<QCheckBox *>("Check6")->setChecked(false);
    // A different choice gives the file check below its meaning: a rewritten file would begin with
    // 00, not 18.
    panel.findChild<QComboBox *>("Combo7_0")->setCurrentIndex(0);
    f.line->clearFrames();
    panel.applyScrollParams();
    QVERIFY(f.line->waitForFrames(1));
    // The line reports address frame and block as one frame, so the block's byte 10, the save
    // flag, comes after five address bytes.
    QCOMPARE(quint8(f.line->frames().first().bytes.at(5 + 10)), quint8(0));
    QCOMPARE(store::readFirstLine(f.paths.saveFile("GDCS.txt")),
             std::optional<QString>("18019004000816080100"));

    // An empty position is refused before anything is sent.
    position->clear();
    f.line->clearFrames();
    panel.applyScrollParams();
    QCOMPARE(f.dialogs.texts().last(), QStringLiteral("滚动垂直位置的参数不能为空"));
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
}

// Each row follows a typed text through two stages: entering it in the field, then pressing
// Command45. A text refused in the field can still lead to a send, because its replacement goes
// out: position -5 becomes 70, sent as 0046.
void ScrollParamsTest::typedFieldsToTheWire_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fieldMessage");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QString>("sendMessage");
    QTest::addColumn<QByteArray>("sent"); // empty: nothing
    QTest::addColumn<QString>("gdcs");    // empty: not written
    const QString none;
    // The built-in lists, the position and the interval.
    const auto frame = [](const char *position, const char *interval) {
        // The digits between position and interval are the built-in lists followed by the save
        // flag 01.
        return hex("5A5BFF20001A") + hex(position) + hex("0200081608040001") + hex(interval);
    };
    const QString position = "Text16";
    const QString interval = "Text17";
    QTest::newRow("position -5") << position << "-5" << QStringLiteral("输入应为数字") << "70"
                                 << none << frame("0046", "001E") << "18004602000816080100";
    QTest::newRow("position 400.0") << position << "400.0" << none << "400.0" << none
                                    << frame("0190", "001E") << "18019002000816080100";
    // Fractions and exponents pass the field check and stay as typed, but a whole number is sent:
    // 150.5 goes out as 150, or 0096, and 1e2 as 100, or 0064.
    QTest::newRow("position 150.5") << position << "150.5" << none << "150.5" << none
                                    << frame("0096", "001E") << "18009602000816080100";
    QTest::newRow("position 1e2") << position << "1e2" << none << "1e2" << none
                                  << frame("0064", "001E") << "18006402000816080100";
    QTest::newRow("position empty")
        << position << "" << none << "" << QStringLiteral("滚动垂直位置的参数不能为空")
        << QByteArray() << none;
    QTest::newRow("interval 30.5") << interval << "30.5" << none << "30.5" << none
                                   << frame("0190", "001E") << "18019002000816080100";
    QTest::newRow("interval -5") << interval << "-5"
                                 << QStringLiteral("循环间隔时间必须为0-60000的十进制数") << "0"
                                 << none << frame("0190", "0000") << "18019002000816080100";
    QTest::newRow("interval nan") << interval << "nan"
                                  << QStringLiteral("循环间隔时间必须为0-60000的十进制数") << "0"
                                  << none << frame("0190", "0000") << "18019002000816080100";
    // An empty interval is sent as 0, as the field's empty text has always been read.
    QTest::newRow("interval empty")
        << interval << "" << none << "" << none << frame("0190", "0000") << "18019002000816080100";
}

void ScrollParamsTest::typedFieldsToTheWire()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, fieldMessage);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, sendMessage);
    QFETCH(QByteArray, sent);
    QFETCH(QString, gdcs);
    test::LineFixture f;
    QVERIFY(f.started);
    ScrollParamsPanel panel(f.context());
    // Shown because the text is typed and the button is clicked with the mouse, rather than set
    // through the widgets' own calls.
    panel.show();
    panel.loadScrollParams();
    auto *edit = panel.findChild<QLineEdit *>(field);
    test::enterText(edit, typed);
    QCOMPARE(f.dialogs.texts(), fieldMessage.isEmpty() ? QStringList{} : QStringList{fieldMessage});
    QCOMPARE(edit->text(), fieldAfter);
    f.dialogs.clear();
    QTest::mouseClick(panel.findChild<QPushButton *>("Command45"), Qt::LeftButton);
    QCOMPARE(f.dialogs.texts(), sendMessage.isEmpty() ? QStringList{} : QStringList{sendMessage});
    // The marker is sent after the operation and expected last. Where it stands alone, the click
    // sent nothing.
    QList<QByteArray> expected{test::markerFrame()};
    if (!sent.isEmpty())
        expected.prepend(sent);
    QCOMPARE(test::framesThroughMarker(f), expected);
    QCOMPARE(store::readFirstLine(f.paths.saveFile("GDCS.txt")).value_or(QString()), gdcs);
}

QTEST_MAIN(ScrollParamsTest)
#include "tst_scroll_params.moc"
