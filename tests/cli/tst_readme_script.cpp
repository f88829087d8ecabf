/*
 * Cuts a marked shell block out of the README and runs it with sh against a simulated device. The
 * simulator, the port map and the picture have to be in place before the shell starts, since the
 * script relies on all of them. The result is judged by the shell's exit code and by the
 * status.json found afterwards in the temporary directory.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The script example of the README, run as written against caption-sim.
class ReadmeScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void pageCallStatus();
};

void ReadmeScriptTest::pageCallStatus()
{
    QFile readme(QStringLiteral(README_PATH));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    // The lazy group ends at the first closing fence; the dot must match newlines for a block of
    // several lines.
    const QRegularExpression block(
        QStringLiteral("<!-- script: page-call-status -->\\s*```sh\\n(.*?)```"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = block.match(QString::fromUtf8(readme.readAll()));
    QVERIFY(match.hasMatch());

    QTemporaryDir dir;
    const QString link = dir.filePath("line");
    QProcess sim;
    sim.start(qEnvironmentVariable("CAPTION_SIM"), {"--device", "1@115200:12", "--link", link});
    // The simulator's first output is taken as the sign that it is up.
    QVERIFY(sim.waitForReadyRead(5000));
    // The program folder: COM1 is the virtual line.
    QVERIFY(QDir(dir.path()).mkpath("data/savefiles"));
    QFile ports(dir.filePath("data/savefiles/ports.txt"));
    QVERIFY(ports.open(QIODevice::WriteOnly));
    ports.write(("COM1=" + link).toUtf8());
    ports.close();
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QVERIFY(picture.save(dir.filePath("station.png")));

    // captionctl as installed, with this program folder.
    const QString script = QStringLiteral("captionctl() { \"$CAPTIONCTL\" --data-dir \"$DATA\" "
                                          "\"$@\"; }\n") +
                           match.captured(1);
    QProcess shell;
    // Relative names in the script, such as station.png and status.json, resolve here.
    shell.setWorkingDirectory(dir.path());
    // Starts from the inherited environment because the wrapper function also needs CAPTIONCTL
    // from it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DATA", dir.filePath("data"));
    shell.setProcessEnvironment(environment);
    shell.start("sh", {"-c", script});
    QVERIFY(shell.waitForFinished(30000));
    QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());

    QFile status(dir.filePath("status.json"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(status.readAll(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value("address").toInt(), 1);
    // Page 3 is on air: 2 + 3 - 1.
    QCOMPARE(json.value("currentPage").toInt(), 4);
    // The 64 by 32 picture saved above comes back as the page's size.
    QCOMPARE(json.value("page").toObject().value("width").toInt(), 64);
    QCOMPARE(json.value("page").toObject().value("height").toInt(), 32);
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(ReadmeScriptTest)
#include "tst_readme_script.moc"
