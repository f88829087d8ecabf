#include "hex.h"
#include "line_fixture.h"
#include "marker.h"
#include "publish/static_picture.h"
#include "store/slot_records.h"

#include <QImage>
#include <QTest>

using namespace caption;
using namespace caption::publish;
using test::hex;

namespace {

convert::BlockStyle block()
{
    convert::BlockStyle style;
    style.fontName = "WenQuanYi Zen Hei";
    return style;
}

QString picture(const test::LineFixture &f, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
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
    void textTooWide();
    void pictureToLogoAndPage();
    void displayParams();
    void emptyQueueBeforeTheFile();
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
    QCOMPARE(f.line->deviceState(0).powerOnPage, quint8(2));
}

void StaticPicturesTest::textTooWide()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const QString line(30, QChar(0x5B57));
    QVERIFY(!downloadTextPicture(*f.session, f.dialogs, f.paths, {}, line, {line}, block(), {}));
    QCOMPARE(f.dialogs.texts().last(),
             QStringLiteral("单行字符转换成图片后宽度太大，不能大于816像素"));
    QVERIFY(test::onlyTheMarkerArrives(*f.session, *f.line));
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
    QVERIFY(!downloadPictureFile(*f.session, f.dialogs, f.paths, {}, logo, &sent));
    QVERIFY(sent);
    QVERIFY(f.line->waitForFrames(1));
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
    QCOMPARE(f.line->frames().at(0).bytes, hex("5A5BFF8B 03 0096 30 03 00 01"));
    QCOMPARE(f.line->frames().at(1).bytes, hex("5A5BFF8B 03 0096 30 01 00 00"));
}

void StaticPicturesTest::emptyQueueBeforeTheFile()
{
    test::LineFixture f;
    const link::AddressingChoice queue{link::AddressingMode::Queue, "0", {}};
    QVERIFY(!downloadPictureFile(*f.session, f.dialogs, f.paths, queue, {}));
    QCOMPARE(f.dialogs.shown().size(), 1);
    QCOMPARE(f.dialogs.shown().first().kind, test::ScriptedDialogs::Kind::Message);
}

QTEST_MAIN(StaticPicturesTest)
#include "tst_static_pictures.moc"
