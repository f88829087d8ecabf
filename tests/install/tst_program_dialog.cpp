// "点击这里打开要安装的程序文件": the installer's own file dialog lists the program in
// userfiles/ (and its other files) and takes the one chosen.
#include "install/widget_install_host.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace caption::install;

class ProgramDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheProgram();
};

void ProgramDialogTest::listsTheProgram()
{
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("MRK4820C-RB-V1.0"));
    for (const QString &path : {program, folder.filePath(QStringLiteral("data.txt"))}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("savefiles")));
    WidgetInstallHost host;
    QStringList listed;
    // The dialog runs its own loop: looked at, and answered, once it is up.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Whatever fails below, the dialog does not stay up.
        const auto closeDialog = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(view);
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(name, QStringLiteral("MRK4820C-RB-V1.0"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const QString chosen = host.chooseProgramFile(folder.path());
    listed.sort();
    QCOMPARE(listed, (QStringList{"MRK4820C-RB-V1.0", "data.txt", "savefiles"}));
    QCOMPARE(chosen, program);
}

QTEST_MAIN(ProgramDialogTest)
#include "tst_program_dialog.moc"
