// Each program's man page documents exactly the options its --help prints: captionctl's with
// every command's page, caption-sim's and the console's. The console answers --help without
// opening its window.
#include "cli/command_table.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace caption;

namespace {

QSet<QString> longOptions(const QString &text)
{
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z0-9-]*"));
    QSet<QString> found;
    for (const QRegularExpressionMatch &m : option.globalMatch(text))
        found.insert(m.captured());
    return found;
}

// The page as it reads, without its examples (which run other programs too): roff's escaped
// dashes and font changes undone.
QString manText(const QString &page)
{
    QFile file(QStringLiteral(MAN_DIR "/") + page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text;
    bool example = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith(QLatin1String(".SH ")))
            example = line.startsWith(QLatin1String(".SH EXAMPLE"));
        if (!example)
            text += line + '\n';
    }
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    static const QRegularExpression font(QStringLiteral("\\\\f[BIRP]"));
    return text.remove(font);
}

// What the program prints for its arguments; empty when it did not end by itself.
QString printed(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A guard only: a console that opened its window instead would never end.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

} // namespace

class ManPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void sameOptions_data();
    void sameOptions();
    void consoleHelpWithoutAWindow();
};

void ManPagesTest::sameOptions_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("withCommands");
    QTest::newRow("captionctl") << qEnvironmentVariable("CAPTIONCTL") << "captionctl.1" << true;
    QTest::newRow("caption-sim") << qEnvironmentVariable("CAPTION_SIM") << "caption-sim.1" << false;
    QTest::newRow("console") << QStringLiteral(CONSOLE_PROGRAM) << "MRK4820C-RB-V1.0.1" << false;
}

void ManPagesTest::sameOptions()
{
    QFETCH(QString, program);
    QFETCH(QString, page);
    QFETCH(bool, withCommands);
    QString help = printed(program, {QStringLiteral("--help")});
    QVERIFY(!help.isEmpty());
    if (withCommands) {
        for (const cli::CommandSpec &command : cli::commandTable()) {
            const QString commandHelp = printed(program, {command.name, QStringLiteral("--help")});
            QVERIFY2(!commandHelp.isEmpty(), qPrintable(command.name));
            help += commandHelp;
        }
    }
    const QString man = manText(page);
    QVERIFY(!man.isEmpty());
    const QSet<QString> inHelp = longOptions(help);
    const QSet<QString> inMan = longOptions(man);
    QCOMPARE(sorted(inHelp - inMan).join(' '), QString()); // printed, not documented
    QCOMPARE(sorted(inMan - inHelp).join(' '), QString()); // documented, not taken
}

void ManPagesTest::consoleHelpWithoutAWindow()
{
    QCOMPARE(printed(QStringLiteral(CONSOLE_PROGRAM), {QStringLiteral("--help")}),
             QStringLiteral("Usage: MRK4820C-RB-V1.0 [--data-dir DIR]\n"
                            "The operator's console for caption-overlay devices.\n"
                            "\n"
                            "  --data-dir DIR  the program folder (savefiles/, data.txt)\n"
                            "  --version       print the version and exit\n"
                            "  -h, --help      print this and exit\n"));
    QCOMPARE(printed(QStringLiteral(CONSOLE_PROGRAM), {QStringLiteral("-h")}),
             printed(QStringLiteral(CONSOLE_PROGRAM), {QStringLiteral("--help")}));
}

QTEST_GUILESS_MAIN(ManPagesTest)
#include "tst_man_pages.moc"
