/*
 * Checks what the operator is told when a send reaches the device but its record cannot be written
 * to disk. Each test runs twice, with and without a folder standing where the record file belongs;
 * it works one panel by its buttons, makes sure the content was sent, and then compares the
 * dialogs. The send has to succeed in both runs, and the warning comes after the send's own
 * messages. The tests share both helpers and differ in the record file and in those messages.
 */
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "publish/picture_message_panel.h"
#include "publish/send_panel.h"
#include "publish/shortcut_panel.h"
#include "publish/static_picture_panel.h"
#include "settings/scroll_params_panel.h"

#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace caption;
using test::hex;
using Kind = test::ScriptedDialogs::Kind;

namespace {

// A folder where the record file belongs: the send goes out, the record cannot be written (a
// slot record says why: it is not a regular file).
void blockRecord(test::LineFixture &f, const QString &file)
{
    // mkpath makes the savefiles folder and in it a folder with the record file's own name, so no
    // file of that name can be opened for writing. It has to run before the send. A QVERIFY that
    // fails here leaves only this helper, and the calling test goes on.
    QVERIFY(QDir(f.folder.path()).mkpath(QStringLiteral("savefiles/") + file));
}

// What the operator is told after the send's own messages, when the record was not written.
void checkAfterSend(test::LineFixture &f, bool blocked, const QStringList &sendMessages,
                    const QString &file, const QString &why = {})
{
    // The warning names the file by its full path in the platform's separators. DXD.TXT,
    // ZhKj16.TXT and JzPic.TXT are slot records and add a reason in brackets; the callers for the
    // other two files leave it empty.
    QStringList expected = sendMessages;
    if (blocked)
        expected << QStringLiteral("已发送，但记录未能写入：") +
                        QDir::toNativeSeparators(f.folder.path() + QStringLiteral("/savefiles/") +
                                                 file) +
                        why;
    QCOMPARE(f.dialogs.texts(), expected);
    if (!blocked)
        return;
    // There is a last dialog to read, because the comparison above has already returned if the
    // warning was not there.
    const test::ScriptedDialogs::Shown &warning = f.dialogs.shown().last();
    QCOMPARE(warning.kind, Kind::Message);
    QCOMPARE(warning.title, QStringLiteral("警告"));
    QCOMPARE(warning.icon, base::MessageIcon::Warning);
}

void blockedOrNot()
{
    QTest::addColumn<bool>("blocked");
    QTest::newRow("record written") << false;
    QTest::newRow("record not written") << true;
}

} // namespace

class UnrecordedWarningTest : public QObject
{
    Q_OBJECT

private slots:
    void scrollingText_data() { blockedOrNot(); }
    void scrollingText();
    void pictureMessage_data() { blockedOrNot(); }
    void pictureMessage();
    void shortcut_data() { blockedOrNot(); }
    void shortcut();
    void staticPage_data() { blockedOrNot(); }
    void staticPage();
    void scrollParams_data() { blockedOrNot(); }
    void scrollParams();
};

void UnrecordedWarningTest::scrollingText()
{
    QFETCH(bool, blocked);
    test::LineFixture f;
    QVERIFY(f.started);
    if (blocked)
        blockRecord(f, "Fszk_Gdd.TXT");
    publish::SendPanel panel(f.context());
    panel.setFontFamilies({"WenQuanYi Zen Hei"});
    panel.applySendMode(0);
    panel.show();
    panel.findChild<QPlainTextEdit *>("RichTextBox1")->setPlainText("AB");
    QTest::mouseClick(panel.findChild<QPushButton *>("SendButton0"), Qt::LeftButton);
    // Keeps the event loop running until the codes of AB have arrived, A3C1 and A3C2; the dialogs
    // are looked at only after that.
    QTRY_COMPARE(f.line->deviceState(0).scrollCodes, hex("A3C1A3C2"));
    checkAfterSend(f, blocked, {}, "Fszk_Gdd.TXT");
}

void UnrecordedWarningTest::pictureMessage()
{
    QFETCH(bool, blocked);
    test::LineFixture f;
    QVERIFY(f.started);
    if (blocked)
        blockRecord(f, "DXD.TXT");
    publish::PictureMessagePanel panel(f.context());
    panel.setFontFamilies({"WenQuanYi Zen Hei"});
    panel.show();
    panel.findChild<QPlainTextEdit *>("Text7")->setPlainText("中");
    QTest::mouseClick(panel.findChild<QPushButton *>("Command2"), Qt::LeftButton);
    // Nothing in the test picks a slot, so the message is looked for in the first one.
    QTRY_COMPARE(f.line->deviceState(0).largeMessages[0].size(), 295);
    checkAfterSend(f, blocked, {"操作完成！"}, "DXD.TXT", "（不是普通文件）");
}

void UnrecordedWarningTest::shortcut()
{
    QFETCH(bool, blocked);
    test::LineFixture f;
    QVERIFY(f.started);
    if (blocked)
        blockRecord(f, "ZhKj16.TXT");
    publish::ShortcutPanel panel(f.context());
    panel.show();
    panel.findChild<QPlainTextEdit *>("Text15")->setPlainText("AB");
    // The add puts the text into the list; storing straight after typing would find the list empty
    // and be refused.
    QTest::mouseClick(panel.findChild<QPushButton *>("Command40"), Qt::LeftButton);
    QTest::mouseClick(panel.findChild<QPushButton *>("Command41"), Qt::LeftButton);
    QTRY_VERIFY(!f.line->deviceState(0).shortcuts[0].isEmpty());
    QVERIFY(f.line->frames().first().bytes.startsWith(hex("5A5BFF80")));
    checkAfterSend(f, blocked, {"OK！"}, "ZhKj16.TXT", "（不是普通文件）");
}

void UnrecordedWarningTest::staticPage()
{
    QFETCH(bool, blocked);
    test::LineFixture f;
    QVERIFY(f.started);
    if (blocked)
        blockRecord(f, "JzPic.TXT");
    publish::StaticPicturePanel panel(f.context());
    panel.setFontFamilies({"WenQuanYi Zen Hei"});
    panel.show();
    // Index 2 is page 1. Pages have record lines, which the logo has not, and the device keeps
    // this one's dots under the same index.
    panel.findChild<QComboBox *>("StaticLocation")->setCurrentIndex(2); // 图文1
    panel.findChild<QPlainTextEdit *>("StaticEntry")->setPlainText("A");
    QTest::mouseClick(panel.findChild<QPushButton *>("StaticDownloadText"), Qt::LeftButton);
    QTRY_VERIFY(!f.line->deviceState(0).pictures[2].dots.isEmpty());
    checkAfterSend(f, blocked, {"下载完毕！"}, "JzPic.TXT", "（不是普通文件）");
}

void UnrecordedWarningTest::scrollParams()
{
    QFETCH(bool, blocked);
    test::LineFixture f;
    QVERIFY(f.started);
    if (blocked)
        blockRecord(f, "GDCS.txt");
    settings::ScrollParamsPanel panel(f.context());
    panel.show();
    auto *apply = panel.findChild<QPushButton *>("Command45");
    QTest::mouseClick(apply, Qt::LeftButton, {}, apply->rect().center());
    // The marker is sent after the settings, so the first frame is the one the button sent.
    const QList<QByteArray> frames = test::framesThroughMarker(f);
    QVERIFY(frames.first().startsWith(hex("5A5BFF20")));
    checkAfterSend(f, blocked, {}, "GDCS.txt");
}

QTEST_MAIN(UnrecordedWarningTest)
#include "tst_unrecorded_warning.moc"
