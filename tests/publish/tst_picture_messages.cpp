/*
 * Follows text and picture messages from the download call, or the panel's button, to the bytes on
 * the line and the slots of a simulated device. The tests wait for the frame before they look at
 * either, because it arrives independently of the call. Where a send must be refused, a marker
 * frame is sent afterwards: if it is the only frame seen, nothing went out before it. Results also
 * carry the recorded list, whose entry for slot n is line n − 1.
 */
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "publish/picture_message_panel.h"
#include "publish/picture_messages.h"
#include "store/slot_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace caption;
using namespace caption::publish;
using test::hex;

namespace {

// Sets just the font and the cell size; the other fields keep their defaults.
convert::StripStyle style(int cell)
{
    convert::StripStyle s;
    s.fontName = "WenQuanYi Zen Hei";
    s.cell = cell;
    return s;
}

} // namespace

class PictureMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void oneLargeCharacter();
    void smallToAddress12();
    void cellLimit();
    void pictureOfThreeCells();
    void recordTexts();
    void emptyQueueWritesNothing();
    void panel();
    void doneOnlyAfterTheDrain();
};

void PictureMessagesTest::oneLargeCharacter()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const TextMessageResult result =
        downloadTextMessage(f.context(), {}, "中", style(48), {0, 1, true});
    QVERIFY(result.recorded);
    QVERIFY(f.line->waitForFrames(1));
    const QByteArray frame = f.line->frames().first().bytes;
    // Byte 2 is the address, FF for all devices. Bytes 5 and 10 hold the cell count, byte 6 the
    // size, byte 7 the slot less one and byte 8 the last field of the download.
    QCOMPARE(frame.left(11), hex("5A5BFF81 01 01 00 00 01 00 01"));
    // 48 · 48 / 8 = 288 bytes of dots and a trailer of 7.
    QCOMPARE(frame.size() - 11, 295);
    // The trailer is 01, the cell count twice, the two-byte ◎ and one two-byte ☆ for each cell.
    QCOMPARE(frame.right(7), hex("010101A1F2A1EE"));
    QVERIFY(frame.mid(11, 288).count('\0') < 288); // the glyph's dots
    QCOMPARE(f.dialogs.texts().last(), QStringLiteral("操作完成！"));
    QCOMPARE(result.recorded->lines.first(), QStringLiteral("[01]:中"));
    QCOMPARE(f.line->deviceState(0).largeMessages[0].size(), 295);
}

void PictureMessagesTest::smallToAddress12()
{
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{12, 115200, 0x10});
    test::LineFixture f(options);
    QVERIFY(f.started);
    const link::AddressingChoice one{link::AddressingMode::OneAddress, "12", {}};
    QVERIFY(downloadTextMessage(f.context(), one, "中", style(32), {1, 30, false}).recorded);
    QVERIFY(f.line->waitForFrames(1));
    const QByteArray frame = f.line->frames().first().bytes;
    // 0C is address 12 and 1D is slot 30 less one.
    QCOMPARE(frame.left(11), hex("5A5B0C81 01 01 01 1D 00 00 01"));
    QCOMPARE(frame.size() - 11, 128 + 7);
    QCOMPARE(f.line->deviceState(0).smallMessages[29].size(), 135);
}

void PictureMessagesTest::cellLimit()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const TextMessageResult tooMany =
        downloadTextMessage(f.context(), {}, QString(42, QChar(0x4E2D)), style(48), {0, 1, true});
    QVERIFY(!tooMany.fitted);
    QCOMPARE(f.dialogs.texts().last(),
             QStringLiteral("大号字不能存入超过41个字符，当前共有42字符"));
    // The marker arrives alone, so the refused text put nothing on the line.
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    // 41 is the last count that fits, which pins the limit from both sides.
    const TextMessageResult most =
        downloadTextMessage(f.context(), {}, QString(41, QChar(0x4E2D)), style(48), {0, 2, true});
    QVERIFY(most.recorded);
    QCOMPARE(cellLimitRefusal(32, 95),
             QStringLiteral("小号字不能存入超过94个字符，当前共有95字符"));
    QVERIFY(cellLimitRefusal(32, 94).isEmpty());
}

void PictureMessagesTest::pictureOfThreeCells()
{
    test::LineFixture f;
    QVERIFY(f.started);
    QImage image(100, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The name is in full-width letters; the recorded line must show it as plain "logo.bmp".
    const QString path = f.folder.filePath("ｌｏｇｏ.bmp");
    QVERIFY(image.save(path, "BMP"));
    f.dialogs.chooseFile(path);
    const auto list = downloadPictureMessage(f.context(), {}, {0, 5, true});
    QVERIFY(list);
    QVERIFY(f.line->waitForFrames(1));
    const QByteArray frame = f.line->frames().first().bytes;
    QCOMPARE(frame.left(11), hex("5A5BFF81 01 03 00 04 01 00 03"));
    // 100 dots need three cells of 48, hence 3 · 288 = 864 bytes of dots, then 5 fixed trailer
    // bytes and 2 for each □.
    QCOMPARE(frame.size() - 11, 864 + 5 + 6);
    QVERIFY(frame.endsWith(hex("A1F5A1F5A1F5")));
    QCOMPARE(list->lines.at(4), QStringLiteral("[05]:(图片144 x 48) logo.bmp"));
}

void PictureMessagesTest::recordTexts()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const TextMessageResult twoLines =
        downloadTextMessage(f.context(), {}, "甲\r\n乙\r\n", style(48), {0, 3, true});
    // The break at the end is dropped from the box's text, while the one between the lines stays;
    // in the record it becomes a space, which keeps a slot on one line.
    QCOMPARE(twoLines.boxText, QStringLiteral("甲\r\n乙"));
    QCOMPARE(twoLines.recorded->lines.at(2), QStringLiteral("[03]:甲 乙"));
    const TextMessageResult empty =
        downloadTextMessage(f.context(), {}, "", style(32), {1, 4, true});
    // An empty text is no refusal: it is recorded with nothing after the colon and sent as one
    // blank cell of 128 zero bytes.
    QCOMPARE(empty.recorded->lines.at(3), QStringLiteral("[04]:"));
    QVERIFY(f.line->waitForFrames(2));
    const QByteArray blank = f.line->frames().at(1).bytes;
    QCOMPARE(blank.mid(11, 128), QByteArray(128, '\0'));
}

void PictureMessagesTest::emptyQueueWritesNothing()
{
    test::LineFixture f;
    QVERIFY(f.started);
    // Queue mode with no queued addresses; the "0" in the address field does not stand in for
    // them.
    const link::AddressingChoice queue{link::AddressingMode::Queue, "0", {}};
    const TextMessageResult result =
        downloadTextMessage(f.context(), queue, "中", style(48), {0, 1, true});
    QVERIFY(!result.recorded);
    QCOMPARE(
        f.dialogs.texts().last(),
        QStringLiteral("你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！"));
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    // A send without a target must leave the record file uncreated too, or the list would name a
    // message no device holds.
    QVERIFY(!QFile::exists(f.paths.saveFile("DXD.TXT")));
}

void PictureMessagesTest::panel()
{
    test::LineFixture f;
    QVERIFY(f.started);
    PictureMessagePanel panel(f.context());
    panel.setFontFamilies({"WenQuanYi Zen Hei"});
    QSignalSpy recorded(&panel, &PictureMessagePanel::recorded);
    QCOMPARE(panel.findChild<QPlainTextEdit *>("Text7")->toPlainText(),
             QStringLiteral("编辑滚动图文短信\n"));
    QCOMPARE(panel.findChild<QComboBox *>("Combo10_1")->currentText(), QStringLiteral("原形"));
    QCOMPARE(panel.findChild<QComboBox *>("Combo10_1")->count(), 41);
    // Index 1 picks the small size and index 6 slot 7, as the frame's bytes below confirm.
    panel.findChild<QComboBox *>("Combo10_0")->setCurrentIndex(1);
    panel.findChild<QComboBox *>("Combo10_3")->setCurrentIndex(6);
    panel.findChild<QPushButton *>("Command2")->click();
    QVERIFY(f.line->waitForFrames(1));
    QCOMPARE(f.line->frames().first().bytes.mid(4, 4), hex("01 08 01 06")); // 8 small cells, slot 7
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().first().toInt(), 3);
    // The box takes over the text as sent, without the line break it started with.
    QCOMPARE(panel.findChild<QPlainTextEdit *>("Text7")->toPlainText(),
             QStringLiteral("编辑滚动图文短信"));
    panel.setAdjustListsEnabled(false);
    QVERIFY(!panel.findChild<QComboBox *>("Combo10_2")->isEnabled());
}

namespace {

// Notes whether the port was still open when each message was shown.
class PortWatchingDialogs final : public base::Dialogs
{
public:
    // Keeps a reference, so the session must outlive this object.
    explicit PortWatchingDialogs(const link::SerialSession &session) : m_session(session) {}
    void showMessage(const QString &text, const QString &, base::MessageIcon) override
    {
        shown.append({text, m_session.isOpen()});
    }
    // Questions are answered with no and file choices with an empty path, so nothing here can
    // block the test.
    bool askYesNo(const QString &, const QString &, base::MessageIcon, bool) override
    {
        return false;
    }
    void showTimedNotice(const QString &, const QString &, int) override {}
    QString chooseOpenFile(const QString &, const QString &,
                           const QList<base::FileFilter> &) override
    {
        return {};
    }

    QList<std::pair<QString, bool>> shown;

private:
    const link::SerialSession &m_session;
};

} // namespace

void PictureMessagesTest::doneOnlyAfterTheDrain()
{
    test::LineFixture f;
    QVERIFY(f.started);
    PortWatchingDialogs dialogs(*f.session);
    // The context is put together by hand so that the messages reach the watching dialogs and not
    // the fixture's own. With 90 cells the frame is 11 + 11520 + 185 = 11716 bytes; a message
    // shown while it was still going out would be noted with the port open.
    const TextMessageResult result = downloadTextMessage(
        {*f.session, dialogs, f.paths}, {}, QString(90, QChar(0x5B57)), style(32), {1, 1, true});
    QVERIFY(result.recorded);
    // The data has drained and the port is closed before success is told.
    QCOMPARE(dialogs.shown, (QList<std::pair<QString, bool>>{{"操作完成！", false}}));
    // Polls, since the device may finish storing after the call has returned. The trailer is 5
    // bytes and 2 · 90 for the marks.
    QTRY_COMPARE(f.line->deviceState(0).smallMessages[0].size(), 90 * 128 + 5 + 180);
}

QTEST_MAIN(PictureMessagesTest)
#include "tst_picture_messages.moc"
