#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The programs as a script runs them: a rate change followed by the next command, against
// caption-sim.
class CaptionctlRateTest : public QObject
{
    Q_OBJECT

private slots:
    void nextCommandUsesTheNewRate();
    void eachPortKeepsItsRate();
    void alternatingRatesFromSeparateRuns();
};

namespace {

// The lines of a log file as the device has written them so far.
QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

struct Finished
{
    int exit = -1;
    QByteArray out;
    QByteArray err;
};

Finished captionctl(const QString &data, const QString &port, const QStringList &arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("CAPTIONCTL"),
                  QStringList{"--data-dir", data, "--port", port} + arguments);
    Finished finished;
    if (!process.waitForFinished(30000))
        return finished;
    finished.exit = process.exitCode();
    finished.out = process.readAllStandardOutput();
    finished.err = process.readAllStandardError();
    return finished;
}

} // namespace

void CaptionctlRateTest::nextCommandUsesTheNewRate()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("line");
    const QString log = dir.filePath("sim.log");
    QProcess sim;
    sim.start(qEnvironmentVariable("CAPTION_SIM"),
              {"--device", "1@115200:12", "--link", link, "--log", log});
    QVERIFY(sim.waitForReadyRead(5000));
    const QString data = dir.filePath("data");

    // The devices move to 9600 and the choice is saved, as the console saves it.
    const Finished baud = captionctl(data, link, {"baud", "3"});
    QVERIFY2(baud.exit == 0, baud.err.constData());
    QFile saved(data + "/savefiles/BTL.TXT");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("3"));

    // Without --baud both commands take the saved rate: the device hears the text and
    // answers the status read with it.
    const Finished scroll = captionctl(data, link, {"scroll", "AB"});
    QVERIFY2(scroll.exit == 0, scroll.err.constData());
    const Finished status = captionctl(data, link, {"--to", "1", "status", "--json"});
    QVERIFY2(status.exit == 0, status.err.constData());
    const QJsonObject json = QJsonDocument::fromJson(status.out).object();
    QCOMPARE(json.value("message").toString(), QStringLiteral("ＡＢ"));

    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QFile lines(log);
    QVERIFY(lines.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(lines.readAll());
    QVERIFY2(!logged.contains("ignored at this rate"), qPrintable(logged));
}

void CaptionctlRateTest::eachPortKeepsItsRate()
{
    // Two lines, COM1 (the console's) and COM3, each with a device at 115200.
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    QVERIFY(QDir().mkpath(data + "/savefiles"));
    QFile ports(data + "/savefiles/ports.txt");
    QVERIFY(ports.open(QIODevice::WriteOnly));
    ports.write(QStringLiteral("COM1=%1\nCOM3=%2\n")
                    .arg(dir.filePath("line1"), dir.filePath("line3"))
                    .toUtf8());
    ports.close();
    QProcess sim1;
    QProcess sim3;
    for (auto [sim, n] : {std::pair{&sim1, 1}, std::pair{&sim3, 3}}) {
        sim->start(qEnvironmentVariable("CAPTION_SIM"),
                   {"--device", "1@115200", "--link", dir.filePath(QStringLiteral("line%1").arg(n)),
                    "--log", dir.filePath(QStringLiteral("sim%1.log").arg(n))});
        QVERIFY(sim->waitForReadyRead(5000));
    }

    // COM3's devices move to 9600; COM1's stay at 115200 and are still spoken to at it.
    const Finished baud = captionctl(data, "COM3", {"baud", "9600"});
    QVERIFY2(baud.exit == 0, baud.err.constData());
    const Finished one = captionctl(data, "COM1", {"scroll", "AB"});
    QVERIFY2(one.exit == 0, one.err.constData());
    const Finished three = captionctl(data, "COM3", {"scroll", "CD"});
    QVERIFY2(three.exit == 0, three.err.constData());

    // The device logs a frame once it knows at what rate it came.
    QTRY_VERIFY_WITH_TIMEOUT(logLines(dir.filePath("sim3.log")).size() == 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(logLines(dir.filePath("sim1.log")).size() == 1, 10000);
    for (QProcess *sim : {&sim1, &sim3}) {
        sim->terminate();
        QVERIFY(sim->waitForFinished(5000));
    }
    for (const int n : {1, 3}) {
        QFile lines(dir.filePath(QStringLiteral("sim%1.log").arg(n)));
        QVERIFY(lines.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(lines.readAll());
        QVERIFY2(!logged.contains("ignored at this rate"), qPrintable(logged));
        QVERIFY2(logged.contains(n == 1 ? "ＡＢ" : "ＣＤ"), qPrintable(logged));
    }
}

void CaptionctlRateTest::alternatingRatesFromSeparateRuns()
{
    // A script that moves the devices between two rates and back, each command a process of
    // its own: the device hears every frame at the rate its program set, not the one before.
    QTemporaryDir dir;
    const QString link = dir.filePath("line");
    const QString log = dir.filePath("sim.log");
    QProcess sim;
    sim.start(qEnvironmentVariable("CAPTION_SIM"),
              {"--device", "1@9600", "--link", link, "--log", log});
    QVERIFY(sim.waitForReadyRead(5000));
    const QString data = dir.filePath("data");
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        for (const QStringList &arguments :
             {QStringList{"--baud", "9600", "baud", "115200"}, QStringList{"scroll", "AB"},
              QStringList{"--baud", "115200", "baud", "9600"}, QStringList{"scroll", "CD"}}) {
            const Finished run = captionctl(data, link, arguments);
            QVERIFY2(run.exit == 0, run.err.constData());
        }
    }
    // The device logs a frame once it knows at what rate it came.
    QTRY_VERIFY_WITH_TIMEOUT(logLines(log).size() >= 4 * kRounds, 10000);
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    const QStringList logged = logLines(log);
    const QString text = logged.join('\n');
    QVERIFY2(logged.size() == 4 * kRounds, qPrintable(text));
    for (int n = 0; n < logged.size(); ++n) {
        // The rate change goes out at the old rate, the scroll at the new one. Each line
        // begins with the time.
        const QString frame = logged.at(n).section(' ', 1);
        const QString rate = (n % 4 == 0 || n % 4 == 3) ? "9600 baud" : "115200 baud";
        QVERIFY2(frame.startsWith(rate) && frame.endsWith("-> device 1"), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(CaptionctlRateTest)
#include "tst_captionctl_rate.moc"
