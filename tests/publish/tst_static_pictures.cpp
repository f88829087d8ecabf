/*
 * Sends pictures to the device, made from text or read from a file, and changes display settings
 * without sending a picture. A PictureDownload carries the location and settings; the functions
 * check the request, send one frame and, for a page, give back the updated record list. The panel
 * tests reach the same frames by typing and clicking. Locations count the logo as 0, the temporary
 * picture as 1 and the pages from 2 on, so page 3 is location 4 and stands at index 2 of the
 * record lines.
 */
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "publish/static_picture.h"
#include "publish/static_picture_panel.h"
#include "store/slot_records.h"

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "typing.h"

using namespace caption;
using namespace caption::publish;
using test::hex;

namespace {

convert::BlockStyle block()
{
    // The sizes expected below rest on this font and on the style's defaults: 32 dots to a line of
    // text and 5 between lines.
    convert::BlockStyle style;
    style.fontName = "WenQuanYi Zen Hei";
    return style;
}

QString picture(const test::LineFixture &f, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The name holds only the width, so a second picture of the same width replaces the first: 100
    // × 40 is p100.bmp.
    const QString path = f.folder.filePath(QStringLiteral("p%1.bmp").arg(width));
    image.save(path);
    return path;
}

} // namespace

class StaticPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void textToAPage();
    void textRefused_data();
    void textRefused();
    void pictureToLogoAndPage();
    void displayParams();
    void emptyQueueBeforeTheFile();
    void panelNumberFields_data();
    void panelNumberFields();
    void verticalLayout();
};

void StaticPicturesTest::textToAPage()
{
    test::LineFixture f;
    QVERIFY(f.started);
    PictureDownload download;
    download.location = 4; // page 3
    download.startUp = true;
    bool sent = false;
    // Each line one full-width character: its ink ends inside the first 32 dots.
    const auto list = downloadTextPicture(*f.session, f.dialogs, f.paths, {}, "字\r\n幕",
                                          {"字", "幕"}, block(), download, &sent);
    QVERIFY(sent);
    QVERIFY(list);
    QVERIFY(f.line->waitForFrames(1));
    const QByteArray frame = f.line->frames().first().bytes;
    // 32 dots wide (4 bytes), 2 × 32 + 5 lines, page 3, start-up.
    QCOMPARE(frame.mid(4, 10), hex("04 0045 03 0096 30 04 00 01"));
    QCOMPARE(frame.size(), 14 + 4 * 69);
    QCOMPARE(list->lines.at(2), QStringLiteral("[03]:转图片(32x69): 字 | 幕"));
    QCOMPARE(f.dialogs.shown().last().text, QStringLiteral("下载完毕！"));
    QCOMPARE(f.dialogs.shown().last().kind, test::ScriptedDialogs::Kind::Notice);
    // The device counts pages from 0, so page 3 is 2.
    QCOMPARE(f.line->deviceState(0).powerOnPage, quint8(2));
}

void StaticPicturesTest::textRefused_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    // 30 characters at 32 dots are 960, past the limit of 816; the 24 in each line of the tall
    // text are 768 and fit.
    const QString wide(30, QChar(0x5B57));
    const QString tooWide = QStringLiteral("单行字符转换成图片后宽度太大，不能大于816像素");
    QTest::newRow("one wide line") << QStringList{wide} << tooWide;
    // 2000 characters in lines of 24: 84 lines, 3103 dots high, refused for the height.
    QStringList tall(83, QString(24, QChar(0x5B57)));
    tall << QString(8, QChar(0x5B57));
    QTest::newRow("2000 characters")
        << tall << QStringLiteral("字符转换成图片后图片的高度不能大于520线");
    // Too wide and too high: the width is told first.
    QTest::newRow("wide and high") << QStringList(20, wide) << tooWide;
}

void StaticPicturesTest::textRefused()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    test::LineFixture f;
    QVERIFY(f.started);
    const QString text = lines.join(QStringLiteral("\r\n"));
    QVERIFY(!downloadTextPicture(*f.session, f.dialogs, f.paths, {}, text, lines, block(), {}));
    QCOMPARE(f.dialogs.texts(), QStringList{message});
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
}

void StaticPicturesTest::pictureToLogoAndPage()
{
    test::LineFixture f;
    QVERIFY(f.started);
    PictureDownload logo;
    logo.location = SaveLocation::Logo;
    logo.startUp = true; // not for the logo
    f.dialogs.chooseFile(picture(f, 100, 40));
    bool sent = false;
    // The logo has no record line, so the result is empty although the picture went out; the sent
    // flag tells this apart from a refusal.
    QVERIFY(!downloadPictureFile(*f.session, f.dialogs, f.paths, {}, logo, &sent));
    QVERIFY(sent);
    QVERIFY(f.line->waitForFrames(1));
    // The 100 dots are sent as 112, which is 0E or 14 bytes a line and more than the 104 that
    // whole bytes alone would need. The height 28 is 40 lines. The last byte stays 00 in spite of
    // startUp.
    QCOMPARE(f.line->frames().first().bytes.mid(4, 10), hex("0E 0028 03 0096 30 00 00 00"));
    QCOMPARE(f.dialogs.shown().last().text, QStringLiteral("下载完毕！"));
    QCOMPARE(f.dialogs.shown().last().kind, test::ScriptedDialogs::Kind::Message);
    QCOMPARE(f.line->deviceState(0).pictures[0].height, quint16(40));

    PictureDownload page;
    page.location = 2;
    const QString path = picture(f, 100, 40);
    f.dialogs.chooseFile(path);
    const auto list = downloadPictureFile(*f.session, f.dialogs, f.paths, {}, page);
    QVERIFY(list);
    // The record gives the width as sent, 112, not that of the file. Location 2 is page 1 and so
    // the first line.
    QCOMPARE(list->lines.first(), QStringLiteral("[01]:纯图片(112x40): ") + path);
}

void StaticPicturesTest::displayParams()
{
    test::LineFixture f;
    QVERIFY(f.started);
    PictureDownload d;
    d.location = SaveLocation::Logo;
    QVERIFY(!changeDisplayParams(*f.session, f.dialogs, {}, d));
    QCOMPARE(f.dialogs.texts().last(), QStringLiteral("台标、角标不能单独修改显示参数。"));
    QCOMPARE(f.dialogs.shown().last().title, QStringLiteral("系统敬告"));
    d.location = 3;
    QVERIFY(changeDisplayParams(*f.session, f.dialogs, {}, d));
    d.location = SaveLocation::Temporary;
    QVERIFY(changeDisplayParams(*f.session, f.dialogs, {}, d));
    QVERIFY(f.line->waitForFrames(2));
    // These frames carry display settings alone, with no size and no dots. The same settings end
    // in 01 for a page and in 00 for the temporary picture.
    QCOMPARE(f.line->frames().at(0).bytes, hex("5A5BFF8B 03 0096 30 03 00 01"));
    QCOMPARE(f.line->frames().at(1).bytes, hex("5A5BFF8B 03 0096 30 01 00 00"));
}

void StaticPicturesTest::emptyQueueBeforeTheFile()
{
    test::LineFixture f;
    const link::AddressingChoice queue{link::AddressingMode::Queue, "0", {}};
    QVERIFY(!downloadPictureFile(*f.session, f.dialogs, f.paths, queue, {}));
    // Queue mode with no numbers is refused at once: no file choice has been set up here, and the
    // message is the only thing shown.
    QCOMPARE(f.dialogs.shown().size(), 1);
    QCOMPARE(f.dialogs.shown().first().kind, test::ScriptedDialogs::Kind::Message);
}

void StaticPicturesTest::panelNumberFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fieldMessage");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("sendMessage");
    QTest::addColumn<QByteArray>("sent"); // the first frame's start; empty: nothing sent
    const QString none;
    const QString position = "StaticVerticalPosition";
    const QString dotSize = "StaticDotSize";
    const QString params = "StaticChangeParams";
    const QString text = "StaticDownloadText";
    const QString notNumber = QStringLiteral("输入应为数字");
    // A refused entry goes back to 70, and that is what the button then sends, as 0046.
    QTest::newRow("position -5") << position << "-5" << notNumber << "70" << params << none
                                 << hex("5A5BFF8B030046300100");
    // The text stays as typed but only the whole part is sent: 150 is 0096.
    QTest::newRow("position 150.5")
        << position << "150.5" << none << "150.5" << params << none << hex("5A5BFF8B030096300100");
    // Exponents count as numbers: 1e2 is 100, sent as 0064.
    QTest::newRow("position 1e2") << position << "1e2" << none << "1e2" << params << none
                                  << hex("5A5BFF8B030064300100");
    // The range is checked before the fraction is dropped; otherwise 590.6 would pass as 590.
    QTest::newRow("position 590.6")
        << position << "590.6"
        << QStringLiteral("Pal制式取值范围最大值为590，Ntsc制式取值范围最大值为490") << "70"
        << params << none << hex("5A5BFF8B030046300100");
    // An empty field passes the field's own check and is stopped only by the button, with nothing
    // sent.
    QTest::newRow("position empty, parameters")
        << position << "" << none << "" << params << QStringLiteral("垂直位置必须为0-590的十进制数")
        << QByteArray();
    QTest::newRow("position empty, text")
        << position << "" << none << "" << text << QStringLiteral("垂直位置必须为0-590的十进制数")
        << QByteArray();
    // The dot size rows compare just the command bytes of the frame; that the size went back to 32
    // is seen in the field.
    QTest::newRow("dot size -400")
        << dotSize << "-400" << notNumber << "32" << text << none << hex("5A5BFF88");
    QTest::newRow("dot size 0") << dotSize << "0" << notNumber << "32" << text << none
                                << hex("5A5BFF88");
    QTest::newRow("dot size 311") << dotSize << "311"
                                  << QStringLiteral(
                                         "字符原形最大点阵不能超过310*310，最大像素不能超过96256")
                                  << "32" << text << none << hex("5A5BFF88");
    QTest::newRow("dot size empty")
        << dotSize << "" << none << "" << text << QStringLiteral("字符点阵必须为1以上的十进制数")
        << QByteArray();
}

void StaticPicturesTest::panelNumberFields()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, fieldMessage);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, button);
    QFETCH(QString, sendMessage);
    QFETCH(QByteArray, sent);
    test::LineFixture f;
    QVERIFY(f.started);
    StaticPicturePanel panel(*f.session, f.dialogs, f.paths);
    panel.setFontFamilies({"WenQuanYi Zen Hei"});
    panel.show();
    panel.findChild<QPlainTextEdit *>("StaticEntry")->setPlainText("A");
    auto *edit = panel.findChild<QLineEdit *>(field);
    test::enterText(edit, typed);
    QCOMPARE(f.dialogs.texts(), fieldMessage.isEmpty() ? QStringList{} : QStringList{fieldMessage});
    QCOMPARE(edit->text(), fieldAfter);
    // Drops the field's messages so that those of the button are compared by themselves.
    f.dialogs.clear();
    QTest::mouseClick(panel.findChild<QPushButton *>(button), Qt::LeftButton);
    const QList<QByteArray> frames = test::framesThroughMarker(f);
    if (sent.isEmpty()) {
        QCOMPARE(f.dialogs.texts(), QStringList{sendMessage});
        QCOMPARE(f.dialogs.shown().last().title, QStringLiteral("错误"));
        QCOMPARE(f.dialogs.shown().last().icon, base::MessageIcon::Error);
        QCOMPARE(frames, QList<QByteArray>{test::markerFrame()});
        return;
    }
    // The frame sent by the button, and the marker after it.
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.first().left(sent.size()), sent);
}

void StaticPicturesTest::verticalLayout()
{
    test::LineFixture f;
    StaticPicturePanel panel(*f.session, f.dialogs, f.paths);
    panel.setFontFamilies({"WenQuanYi Zen Hei"});
    panel.show();
    auto *entry = panel.findChild<QPlainTextEdit *>("StaticEntry");
    auto *vertical = panel.findChild<QRadioButton *>("StaticVertical");
    entry->setPlainText("ABC\n中文");
    panel.open(); // remembers the typed text
    const QColor white = entry->palette().color(QPalette::Base);

    QTest::mouseClick(vertical, Qt::LeftButton);
    // Lines become columns read from right to left: ABC runs down the right side and 中文 down the
    // left. The shorter column is filled with an ideographic space (U+3000), which keeps C on the
    // right.
    QCOMPARE(entry->toPlainText(), QStringLiteral("中A\n文B\n\u3000C"));
    QVERIFY(entry->isReadOnly());
    QVERIFY(!vertical->isEnabled());
    // Unlike the send panel's box, this one keeps its colour.
    QCOMPARE(entry->palette().color(QPalette::Base), white);

    QTest::mouseClick(panel.findChild<QRadioButton *>("StaticHorizontal"), Qt::LeftButton);
    // The typed lines come back as they were, without the fill character.
    QCOMPARE(entry->toPlainText(), QStringLiteral("ABC\n中文"));
    QVERIFY(!entry->isReadOnly());
    QVERIFY(vertical->isEnabled());
}

QTEST_MAIN(StaticPicturesTest)
#include "tst_static_pictures.moc"
