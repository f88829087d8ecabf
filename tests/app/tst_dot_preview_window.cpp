// "点阵预览": Ctrl+P shows the dots the current panel would download, refreshed as the text
// changes, zoomed in steps, the refusal in place of the dots; previewing sends nothing.
#include "app/main_window.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "publish/dot_preview_window.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace caption;

namespace {

// Chinese text arrives as an input method commits it.
void type(QWidget *box, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

} // namespace

class DotPreviewWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void followsTheMessageText();
};

void DotPreviewWindowTest::followsTheMessageText()
{
    test::LineFixture f;
    QVERIFY(f.started);
    app::MainWindow window(*f.session, f.dialogs, f.paths);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton *>("Command15"), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    publish::DotPreviewWindow *preview = window.dotPreviewWindow();
    QTRY_VERIFY(preview->isVisible());
    QCOMPARE(preview->windowTitle(), QStringLiteral("点阵预览"));

    auto *text = window.findChild<QPlainTextEdit *>("Text7");
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Delete);
    type(text, QStringLiteral("中"));
    // One large cell: 48 × 48 dots, 11 header bytes and 288 + 7.
    QVERIFY2(preview->summary().startsWith(QStringLiteral("48 × 48 点 · 1 格 · 306 字节")),
             qPrintable(preview->summary()));
    QCOMPARE(preview->dots().size(), QSize(48, 48));
    type(text, QStringLiteral("文字"));
    QCOMPARE(preview->dots().size(), QSize(144, 48));

    // 1:1, then 4× with every dot drawn as a dot.
    auto *dots = preview->findChild<QWidget *>("DotPreviewDots");
    QCOMPARE(dots->size(), QSize(144, 48));
    auto *zoom = preview->findChild<QComboBox *>("DotPreviewZoom");
    zoom->setCurrentIndex(publish::DotPreviewWindow::zoomSteps().indexOf(4));
    QCOMPARE(dots->size(), QSize(576, 192));

    // Past 41 cells the download's refusal stands in place of the dots.
    type(text, QString(40, QChar(0x5B57)));
    QCOMPARE(preview->summary(), QStringLiteral("大号字不能存入超过41个字符，当前共有43字符"));
    QVERIFY(preview->dots().isNull());

    // All that typing and previewing sent nothing.
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    QVERIFY(f.dialogs.shown().isEmpty());
}

QTEST_MAIN(DotPreviewWindowTest)
#include "tst_dot_preview_window.moc"
