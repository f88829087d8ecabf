/*
 * Drives the installer window from its start to the finished launcher without a person at the
 * screen. A test lays out an installer folder in a temporary directory, queues the answers and
 * file choices in a ScriptedInstallHost, starts the window and clicks its button. It then looks at
 * what the host was shown and at the launcher files on disk, read back through launcher_reader.
 * The queues must be filled before the step that uses them, because an empty queue counts as No or
 * as a cancelled dialog.
 */
#include "install/install_window.h"
#include "launcher_reader.h"
#include "scripted_install_host.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace caption::install;

namespace {

// Already in upper case and without .exe, so it serves both as the program's file name and as the
// base name of its launcher.
const QString kMain = QStringLiteral("MRK4820C-RB-V1.0");

void writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    // The window runs bag/VBB as a program, so the script needs the execute right as well as its
    // #!/bin/sh line.
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

// An installer folder with userfiles/ (the main program) and, when asked, bag/VBB.
struct InstallerFolder
{
    // Owns everything below it on disk and removes it at the end of the test. The two launcher
    // folders lie inside it too, so the user's own desktop and menu are not touched.
    QTemporaryDir root;
    QString folder;
    InstallPlaces places;

    explicit InstallerFolder(const QString &name = QStringLiteral("installer"))
    {
        folder = root.filePath(name);
        QDir().mkpath(folder + QStringLiteral("/userfiles"));
        writeScript(folder + QStringLiteral("/userfiles/") + kMain, "exit 0");
        // The desktop folder is created here, but the applications folder is only named. Tests
        // that find a menu launcher thereby also show that the window makes that folder itself.
        places = {.installerFolder = folder,
                  .desktopFolder = root.filePath(QStringLiteral("Desktop")),
                  .applicationsFolder = root.filePath(QStringLiteral("share/applications"))};
        QDir().mkpath(places.desktopFolder);
    }
    // Must be called before the window starts. Without it there is no bag folder, and the window
    // opens with the question about the missing package. The body is shell text, and its exit code
    // is what the window reports.
    void addPackage(const QByteArray &body)
    {
        QDir().mkpath(folder + QStringLiteral("/bag"));
        writeScript(folder + QStringLiteral("/bag/VBB"), body);
    }
    QString userfiles() const { return folder + QStringLiteral("/userfiles"); }
    QString desktopFile(const QString &base) const
    {
        return places.desktopFolder + u'/' + base + QStringLiteral(".desktop");
    }
    QString menuFile(const QString &base) const
    {
        return places.applicationsFolder + u'/' + base + QStringLiteral(".desktop");
    }
};

QPushButton *openButton(InstallWindow &window)
{
    // Found by object name, which ties these helpers to the names set in the window. A renamed
    // widget gives a null pointer here, and status() would follow it.
    return window.findChild<QPushButton *>(QStringLiteral("openButton"));
}

QString status(InstallWindow &window)
{
    return window.findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
}

// Starts without a runtime package, answers Yes, and clicks the button as a person does.
void startAndClick(InstallWindow &window, ScriptedInstallHost &host)
{
    // Put in front of the answers a test has queued, since the missing-package question comes
    // first. A test that sets {false} ends up with {true, false}: go on without the package, then
    // do not start the program.
    host.answers.prepend(true);
    window.start();
    QPushButton *button = openButton(window);
    QVERIFY(button->isVisible());
    // The click is handled before this returns, including the file dialog, which the host answers
    // at once. Tests can check the result on the next line without waiting.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class TestInstallWindow : public QObject
{
    Q_OBJECT
private slots:
    void textSetFollowsLocale_data();
    void textSetFollowsLocale();
    void packageIsRunAndWaitedFor_data();
    void packageIsRunAndWaitedFor();
    void missingPackageAsks();
    void runtimePackageRefusedInAnyCase_data();
    void runtimePackageRefusedInAnyCase();
    void launcherTargetsUserfiles_data();
    void launcherTargetsUserfiles();
    void answerDecidesTheStart();
    void cancelledDialogChangesNothing();
    void noDesktopFolderMakesTheMenuLauncher_data();
    void noDesktopFolderMakesTheMenuLauncher();
    void noPlaceForALauncher();
    void awkwardFolderNames_data();
    void awkwardFolderNames();
};

// Taiwan, Hong Kong and Macao get the traditional texts. The others get the simplified ones,
// including locales that are not Chinese at all.
void TestInstallWindow::textSetFollowsLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("traditional");
    QTest::newRow("China") << "zh_CN" << false;
    QTest::newRow("Taiwan") << "zh_TW" << true;
    QTest::newRow("Hong Kong") << "zh_HK" << true;
    QTest::newRow("Macao") << "zh_MO" << true;
    QTest::newRow("Singapore") << "zh_SG" << false;
    QTest::newRow("English") << "en_US" << false;
    QTest::newRow("C") << "C" << false;
}

void TestInstallWindow::textSetFollowsLocale()
{
    QFETCH(QString, locale);
    QFETCH(bool, traditional);
    const InstallTexts texts = textsForLocale(QLocale(locale));
    QCOMPARE(texts.caption,
             traditional ? QStringLiteral("程式安裝精靈") : QStringLiteral("程序安装向导"));
    // Compared to the last character, with line breaks in the order \n\r. Tidying them in the
    // texts would fail here.
    QCOMPARE(texts.installed,
             traditional
                 ? QStringLiteral("安裝成功，並為您建立桌面捷徑\n\r\n\r稍後自動執行程式嗎？")
                 : QStringLiteral("安装成功，并为您创建桌面快捷方式\n\r\n\r稍后自动运行程序吗？"));
}

// A package that fails does not stop the installation. Both rows go on to the same button, and
// only the first sentence of the status differs, with the exit code in it.
void TestInstallWindow::packageIsRunAndWaitedFor_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("installed") << 0 << "程序运行所需要的文件已安装完毕！";
    QTest::newRow("failed") << 3 << "文件包VBB未能正常结束（退出码 3）。";
}

// The window keeps running while the package works, then shows the button.
void TestInstallWindow::packageIsRunAndWaitedFor()
{
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    InstallerFolder installer;
    const QString release = installer.root.filePath(QStringLiteral("release"));
    const QString ran = installer.root.filePath(QStringLiteral("ran-in"));
    // The script leaves a file to show that it runs, then waits until the test creates the release
    // file. The first arg() call fills %1 and %2 in one pass, so a percent sign in a path is not
    // taken for a placeholder, and %3 is left for the exit code.
    installer.addPackage(
        QStringLiteral("pwd > '%1'\nwhile [ ! -e '%2' ]; do sleep 0.05; done\nexit %3")
            .arg(ran, release)
            .arg(exitCode)
            .toUtf8());
    ScriptedInstallHost host;
    InstallWindow window(simplifiedTexts(), installer.places, host);
    window.start();

    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("程序安装向导"));
    QCOMPARE(status(window), QStringLiteral("稍等，正在为您安装程序运行所需要得文件 ..."));
    // The release file does not exist yet, so a start() that waited for the package would not get
    // this far. QTRY_VERIFY keeps the event loop running while it waits.
    QTRY_VERIFY(QFile::exists(ran)); // the package is running and start() has returned
    QVERIFY(!openButton(window)->isVisible());
    QVERIFY(window.grab().width() > 0); // the window still paints

    // Opening for writing creates the empty file that ends the script's loop. The QFile is a
    // temporary and closes again at the end of the statement.
    QFile(release).open(QIODevice::WriteOnly);
    QTRY_VERIFY(openButton(window)->isVisible());
    QCOMPARE(status(window),
             outcome + QStringLiteral("\n\n接下来您需要选择安装要执行的程序文件(.EXE)"));
    QCOMPARE(openButton(window)->text(), QStringLiteral("点击这里打开要安装的程序文件"));
    // With the package present there is no question before the button appears.
    QVERIFY(host.asked.isEmpty());
}

void TestInstallWindow::missingPackageAsks()
{
    // No bag folder is made, so each round meets the question at once. Yes leaves the window open
    // with its button showing; No closes it and reports the end once.
    for (const bool yes : {false, true}) {
        InstallerFolder installer;
        ScriptedInstallHost host;
        host.answers = {yes};
        InstallWindow window(simplifiedTexts(), installer.places, host);
        // Connected before start(), because a No ends the installer while start() is still
        // running.
        QSignalSpy ended(&window, &InstallWindow::ended);
        window.start();
        QCOMPARE(host.asked,
                 QStringList{QStringLiteral("没有找到程序运行所需要得文件包VBB.EXE,继续吗？")});
        QCOMPARE(openButton(window)->isVisible(), yes);
        QCOMPARE(window.isVisible(), yes);
        QCOMPARE(ended.count(), yes ? 0 : 1);
    }
}

void TestInstallWindow::runtimePackageRefusedInAnyCase_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("vbb.exe") << "vbb.exe";
    QTest::newRow("VBB.EXE") << "VBB.EXE";
    QTest::newRow("VBB") << "VBB";
    QTest::newRow("Vbb.Exe") << "Vbb.Exe";
}

// The package is refused and the dialog opens again, in userfiles.
void TestInstallWindow::runtimePackageRefusedInAnyCase()
{
    QFETCH(QString, chosen);
    InstallerFolder installer;
    ScriptedInstallHost host;
    // The first choice is refused and the second accepted, so the queue has to hold both. No bag
    // folder exists in this test, which means the refusal goes by the file name alone.
    host.choices = {installer.folder + QStringLiteral("/bag/") + chosen,
                    installer.userfiles() + u'/' + kMain};
    host.answers = {false};
    InstallWindow window(simplifiedTexts(), installer.places, host);
    startAndClick(window, host);

    QCOMPARE(host.informed,
             QStringList{QStringLiteral("这个文件不是您所需的程序文件，请重新选择！")});
    // Two dialogs, and both opened in userfiles. The second does not follow the user into the
    // folder of the refused file.
    QCOMPARE(host.dialogFolders, QStringList(2, installer.userfiles()));
    QVERIFY(!QFile::exists(installer.desktopFile(QStringLiteral("VBB"))));
    QVERIFY(QFile::exists(installer.desktopFile(kMain)));
}

// Shows what the choice does and does not decide. The launcher's name is the chosen one in upper
// case with each .exe ending removed, so setup.exe.exe becomes SETUP, while the .0 at the end of
// the main program stays. The program line keeps the file name exactly as chosen, but puts it in
// userfiles even when it was picked in /elsewhere/else.
void TestInstallWindow::launcherTargetsUserfiles_data()
{
    QTest::addColumn<QString>("chosenFolder");
    QTest::addColumn<QString>("chosenName");
    QTest::addColumn<QString>("base");
    QTest::newRow("main program") << "userfiles" << kMain << kMain;
    QTest::newRow("from another folder") << "/elsewhere/else" << kMain << kMain;
    QTest::newRow("setup.exe.exe") << "userfiles"
                                   << "setup.exe.exe"
                                   << "SETUP";
    QTest::newRow("lower case") << "userfiles"
                                << "mrk4820c-rb-v1.0.exe" << kMain;
}

void TestInstallWindow::launcherTargetsUserfiles()
{
    QFETCH(QString, chosenFolder);
    QFETCH(QString, chosenName);
    QFETCH(QString, base);
    InstallerFolder installer;
    ScriptedInstallHost host;
    // The rows are made before the temporary folder exists, so they say "userfiles" and the real
    // path is filled in here.
    const QString folder =
        chosenFolder == QStringLiteral("userfiles") ? installer.userfiles() : chosenFolder;
    // Only the main program is really on disk. The rows with other names still expect a launcher,
    // so making one does not depend on finding the file.
    host.choices = {folder + u'/' + chosenName};
    InstallWindow window(simplifiedTexts(), installer.places, host);
    startAndClick(window, host);

    // The same launcher is expected on the desktop and in the menu, with the same values and the
    // execute right on both.
    for (const QString &path : {installer.desktopFile(base), installer.menuFile(base)}) {
        const QMap<QString, QString> entry = launcher_reader::readEntry(path);
        QCOMPARE(entry.value("Name"), base);
        QCOMPARE(launcher_reader::execArguments(entry.value("Exec")),
                 QStringList{installer.userfiles() + u'/' + chosenName});
        QCOMPARE(entry.value("Path"), installer.userfiles());
        QVERIFY(QFileInfo(path).isExecutable());
        const QString complaints = launcher_reader::validate(path);
        if (complaints != QStringLiteral("missing"))
            QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
    }
    // Only the copy on the desktop is handed to the host to be marked, and only once.
    QCOMPARE(host.trusted, QStringList{installer.desktopFile(base)});
}

// No: the launcher stays and nothing starts. Yes: the target starts in userfiles.
void TestInstallWindow::answerDecidesTheStart()
{
    for (const bool yes : {false, true}) {
        InstallerFolder installer;
        ScriptedInstallHost host;
        host.choices = {installer.userfiles() + u'/' + kMain};
        host.answers = {yes};
        InstallWindow window(simplifiedTexts(), installer.places, host);
        // The host can note whether the window is visible only if it knows it. The pointer has to
        // be set before the first question, or that entry would read as not visible.
        host.window = &window;
        QSignalSpy ended(&window, &InstallWindow::ended);
        startAndClick(window, host);

        QCOMPARE(host.asked.last(),
                 QStringLiteral("安装成功，并为您创建桌面快捷方式\n\r\n\r稍后自动运行程序吗？"));
        // The window is already hidden when the last question appears, so the question is not
        // asked over it.
        QCOMPARE(host.windowVisibleWhenAsked.last(), false);
        QVERIFY(QFile::exists(installer.desktopFile(kMain)));
        // The launcher has been checked by now for both answers, so the answer decides only
        // whether the program starts. The extra parentheses keep the commas in the braces from
        // being read as macro arguments.
        if (yes)
            QCOMPARE(host.started, (QList<QStringList>{{installer.userfiles() + u'/' + kMain,
                                                        installer.userfiles()}}));
        else
            QVERIFY(host.started.isEmpty());
        // Once for Yes and once for No: the installer is finished either way.
        QCOMPARE(ended.count(), 1);
        QVERIFY(!window.isVisible());
    }
}

void TestInstallWindow::cancelledDialogChangesNothing()
{
    InstallerFolder installer;
    ScriptedInstallHost host;
    InstallWindow window(simplifiedTexts(), installer.places, host);
    QSignalSpy ended(&window, &InstallWindow::ended);
    // No choice is queued, so the host reports the dialog as cancelled. Unlike a refused file this
    // does not open the dialog again; the window waits with its button ready for another click.
    startAndClick(window, host);
    QCOMPARE(host.dialogFolders.size(), 1);
    QVERIFY(window.isVisible());
    QVERIFY(openButton(window)->isVisible());
    QCOMPARE(ended.count(), 0);
    QVERIFY(QDir(installer.places.desktopFolder).isEmpty());
}

void TestInstallWindow::noDesktopFolderMakesTheMenuLauncher_data()
{
    QTest::addColumn<bool>("empty");
    QTest::newRow("empty") << true;
    QTest::newRow("missing") << false;
}

// Without a desktop folder the menu launcher is still made, and the last question says so.
void TestInstallWindow::noDesktopFolderMakesTheMenuLauncher()
{
    QFETCH(bool, empty);
    InstallerFolder installer;
    // Covers a system that names no desktop folder and one that names a folder which is not there.
    // Both must lead to the same result, and the missing folder must not be created.
    installer.places.desktopFolder =
        empty ? QString() : installer.root.filePath(QStringLiteral("no such folder"));
    ScriptedInstallHost host;
    host.choices = {installer.userfiles() + u'/' + kMain};
    host.answers = {true};
    InstallWindow window(simplifiedTexts(), installer.places, host);
    QSignalSpy ended(&window, &InstallWindow::ended);
    startAndClick(window, host);
    QCOMPARE(ended.count(), 1);
    // The missing-package question and the final one. The missing desktop is told in the final
    // question, with the full path of the menu launcher, and not in a message of its own.
    QCOMPARE(host.asked.size(), 2);
    QCOMPARE(host.asked.last(),
             QStringLiteral("安装成功。没有桌面文件夹，已在应用程序菜单中为您创建快捷方式：\r\n") +
                 installer.menuFile(kMain) + QStringLiteral("\r\n\r\n稍后自动运行程序吗？"));
    QVERIFY(host.informed.isEmpty());
    // Marking applies to a desktop launcher, and there is none here.
    QVERIFY(host.trusted.isEmpty());
    QVERIFY(QFile::exists(installer.menuFile(kMain)));
    QVERIFY(!QFile::exists(installer.places.desktopFolder));
    QCOMPARE(host.started,
             (QList<QStringList>{{installer.userfiles() + u'/' + kMain, installer.userfiles()}}));
}

// Neither a desktop folder nor a menu folder that can be made: said, and the installer ends.
void TestInstallWindow::noPlaceForALauncher()
{
    InstallerFolder installer;
    installer.places.desktopFolder.clear();
    // The applications folder is share/applications under the same root. With a plain file called
    // share, no folder can be made below it, whatever the rights of the user running the test.
    const QString blocker = installer.root.filePath(QStringLiteral("share"));
    QDir(blocker).removeRecursively();
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly)); // a file where the menu's folder would go
    file.close();
    ScriptedInstallHost host;
    host.choices = {installer.userfiles() + u'/' + kMain};
    InstallWindow window(simplifiedTexts(), installer.places, host);
    QSignalSpy ended(&window, &InstallWindow::ended);
    startAndClick(window, host);
    // The message names the menu launcher, the last place that was tried. After it the installer
    // ends without offering to start the program.
    QCOMPARE(host.informed,
             QStringList{QStringLiteral("无法创建快捷方式：") + installer.menuFile(kMain)});
    QCOMPARE(host.asked.size(), 1); // only the missing-package question
    QCOMPARE(ended.count(), 1);
}

// Each name is a real folder on disk and ends up in both the program and folder lines of the
// launcher. The newline row would start a second Exec line if the break were written as it is, and
// the percent row holds field codes that a desktop would replace.
void TestInstallWindow::awkwardFolderNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << "my  installer";
    QTest::newRow("quotes") << "it's \"the\" one";
    QTest::newRow("dollar") << "$HOME ${PATH} $(touch pwned)";
    QTest::newRow("backquotes") << "`touch pwned`";
    QTest::newRow("percent") << "100% %f %u %k";
    QTest::newRow("newline") << "first\nExec=touch pwned";
    QTest::newRow("everything") << " \"'$`%\\\n;&|<>*?#()~";
}

// Whatever the installer folder is called, the launcher names exactly the program, and
// running it through a shell-like reading runs nothing else.
void TestInstallWindow::awkwardFolderNames()
{
    QFETCH(QString, name);
    InstallerFolder installer(name);
    ScriptedInstallHost host;
    host.choices = {installer.userfiles() + u'/' + kMain};
    InstallWindow window(simplifiedTexts(), installer.places, host);
    startAndClick(window, host);

    const QString path = installer.desktopFile(kMain);
    const QMap<QString, QString> entry = launcher_reader::readEntry(path);
    QCOMPARE(entry.size(), 9); // [Desktop Entry] and eight keys, no injected one
    // The map keeps one value per key, so a second Exec line would replace the first without
    // changing the size. This comparison is the one that would notice it.
    QCOMPARE(launcher_reader::execArguments(entry.value("Exec")),
             QStringList{installer.userfiles() + u'/' + kMain});
    QCOMPARE(entry.value("Path"), installer.userfiles());
    const QString complaints = launcher_reader::validate(path);
    // The test's own checks have run by this point, so a machine without the tool misses only the
    // outside opinion.
    if (complaints == QStringLiteral("missing"))
        QSKIP("desktop-file-validate is not installed");
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
}

// Widgets need a full QApplication, so the variant without a GUI used by the other tests will not
// do here.
QTEST_MAIN(TestInstallWindow)
#include "tst_install_window.moc"
