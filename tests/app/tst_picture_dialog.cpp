// The console's own file dialog for pictures ("下载图片", "预览图片…"): its filter, as the
// operator sees it, lists PNG files beside BMP, GIF, JPEG and ICO, and shows its text as it
// always has.
#include "app/widget_dialogs.h"
#include "convert/picture_import.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace caption;

class PictureDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void listsPngFiles();
};

void PictureDialogTest::listsPngFiles()
{
    QTemporaryDir folder;
    for (const char *name : {"station.png", "logo.bmp", "notes.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    app::WidgetDialogs dialogs;
    QStringList listed;
    QString filterText;
    // The dialog runs its own loop: looked at, and answered, once it is up.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(view);
        QTRY_VERIFY(view->model()->rowCount(view->rootIndex()) >= 2);
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        filterText = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))->currentText();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(name, QStringLiteral("station.png"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString chosen =
        dialogs.chooseOpenFile(QString(), folder.path(), convert::pictureFilters());
    listed.sort();
    QCOMPARE(listed, (QStringList{"logo.bmp", "station.png"}));
    QCOMPARE(filterText, QStringLiteral("All files (*.bmp;*.gif;*.jpg;*.ico;*.jpeg)"));
    QCOMPARE(chosen, folder.filePath(QStringLiteral("station.png")));
}

QTEST_MAIN(PictureDialogTest)
#include "tst_picture_dialog.moc"
