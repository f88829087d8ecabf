// After a send: the line that confirms it, and the captions sent from the compose box recalled
// with Up on its first line and Down on its last, as a shell recalls its commands.
#include "line_fixture.h"
#include "link/addressing.h"
#include "publish/send_confirmation.h"
#include "publish/send_panel.h"

#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTime>

using namespace caption;

Q_DECLARE_METATYPE(caption::link::AddressTarget)

namespace {

struct Panel
{
    Panel() : panel(line.context())
    {
        panel.setAddressingSource([this] { return addressing; });
        panel.setFontFamilies({"WenQuanYi Zen Hei"});
        panel.applySendMode(0);
        panel.resize(617, 161);
        panel.show();
    }
    QPlainTextEdit *compose() { return panel.findChild<QPlainTextEdit *>("RichTextBox1"); }
    // Replaces the box's text as a paste does.
    void type(const QString &text)
    {
        compose()->setFocus();
        QTest::keyClick(compose(), Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(compose(), &commit);
    }
    // Clicks "刷新发送" and waits until the device has the frame.
    void send()
    {
        QSignalSpy sent(&panel, &publish::SendPanel::sent);
        const int before = int(line.line->frames().size());
        auto *button = panel.findChild<QPushButton *>("SendButton0");
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(sent.size(), 1);
        QVERIFY(line.line->waitForFrames(before + 1));
    }
    QString key(Qt::Key key)
    {
        QTest::keyClick(compose(), key);
        return compose()->toPlainText();
    }

    test::LineFixture line;
    link::AddressingChoice addressing;
    publish::SendPanel panel;
};

} // namespace

class CaptionRecallTest : public QObject
{
    Q_OBJECT

private slots:
    void confirmationText_data();
    void confirmationText();
    void recallWithUpAndDown();
    void keysMoveTheCaretInsideAText();
    void listsAndPicturesRecallNothing();
};

void CaptionRecallTest::confirmationText_data()
{
    QTest::addColumn<link::AddressTarget>("target");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("text");
    QTest::newRow("one address") << link::AddressTarget::single(1) << 115200
                                 << "已发送 → 地址 1 · 115200 · 14:03:22";
    QTest::newRow("broadcast") << link::AddressTarget::broadcast() << 9600
                               << "已发送 → 广播 · 9600 · 14:03:22";
    QTest::newRow("queue") << link::AddressTarget::queued(QByteArray("\x05\x0c\xfe", 3)) << 19200
                           << "已发送 → 地址 5、12、254 · 19200 · 14:03:22";
    QTest::newRow("long queue") << link::AddressTarget::queued(
                                       QByteArray("\x01\x02\x03\x04\x05\x06\x07", 7))
                                << 115200
                                << "已发送 → 地址 1、2、3、4、5 等 7 个 · 115200 · 14:03:22";
}

void CaptionRecallTest::confirmationText()
{
    QFETCH(link::AddressTarget, target);
    QFETCH(int, rate);
    QFETCH(QString, text);
    QCOMPARE(publish::sentConfirmation(target, rate, QTime(14, 3, 22)), text);
}

void CaptionRecallTest::recallWithUpAndDown()
{
    Panel p;
    QVERIFY(p.line.started);
    p.type("第一");
    p.send();
    p.type("第二");
    p.send();
    p.type("第一"); // sent again: the newest
    p.send();
    QCOMPARE(p.panel.sentCaptions(), (QStringList{"第二", "第一"}));
    p.type("草稿");
    QCOMPARE(p.key(Qt::Key_Up), QStringLiteral("第一"));
    QCOMPARE(p.key(Qt::Key_Up), QStringLiteral("第二"));
    QCOMPARE(p.key(Qt::Key_Up), QStringLiteral("第二")); // the oldest
    QCOMPARE(p.key(Qt::Key_Down), QStringLiteral("第一"));
    QCOMPARE(p.key(Qt::Key_Down), QStringLiteral("草稿"));
    QCOMPARE(p.key(Qt::Key_Down), QStringLiteral("草稿"));

    // A recalled caption goes out as typed.
    p.key(Qt::Key_Up);
    p.key(Qt::Key_Up);
    p.send();
    QCOMPARE(p.line.line->frames().last().bytes.right(4), QByteArray("\xB5\xDA\xB6\xFE", 4));
    QCOMPARE(p.panel.sentCaptions(), (QStringList{"第一", "第二"}));
}

void CaptionRecallTest::keysMoveTheCaretInsideAText()
{
    Panel p;
    QVERIFY(p.line.started);
    p.panel.applySendMode(8);
    p.type("上行\n下行");
    p.send();
    p.type("甲\n乙");
    // The caret is on the last line: Up moves it, Down recalls nothing yet.
    QCOMPARE(p.key(Qt::Key_Down), QStringLiteral("甲\n乙"));
    QCOMPARE(p.key(Qt::Key_Up), QStringLiteral("甲\n乙"));
    QCOMPARE(p.compose()->textCursor().blockNumber(), 0);
    // On the first line it recalls, the caret at its end; Down there brings the typed text back.
    QCOMPARE(p.key(Qt::Key_Up), QStringLiteral("上行\n下行"));
    QCOMPARE(p.key(Qt::Key_Down), QStringLiteral("甲\n乙"));
}

void CaptionRecallTest::listsAndPicturesRecallNothing()
{
    Panel p;
    QVERIFY(p.line.started);
    p.type("第一");
    p.send();
    p.addressing.addressField = QStringLiteral("1");
    p.addressing.mode = link::AddressingMode::OneAddress;
    p.panel.applySendMode(2); // the list of picture messages
    const QString list = p.compose()->toPlainText();
    QCOMPARE(p.key(Qt::Key_Up), list);
    p.panel.applySendMode(7);
    QCOMPARE(p.key(Qt::Key_Up), p.compose()->toPlainText());
    QVERIFY(p.compose()->toPlainText() != QStringLiteral("第一"));
}

QTEST_MAIN(CaptionRecallTest)
#include "tst_caption_recall.moc"
