/*
 * Checks the writing of desktop launchers at two depths. The quoting of a single Exec argument is
 * compared with expected strings, and a whole launcher file is written, read back through
 * launcher_reader and compared value by value with what went in. The reader shares no code with
 * the writer, so a mistake in the escaping cannot cancel itself out. The external validator comes
 * last because it may not be installed.
 */
#include "install/desktop_entry.h"
#include "launcher_reader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace caption::install;

class TestDesktopEntry : public QObject
{
    Q_OBJECT
private slots:
    void execQuoting_data();
    void execQuoting();
    void namesReadBackAndValidate_data();
    void namesReadBackAndValidate();
};

// The quotes are expected even around a path that does not need them. Inside them the double
// quote, dollar, backquote and backslash take a backslash, a percent sign is doubled, and a single
// quote stays as it is.
void TestDesktopEntry::execQuoting_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("quoted");
    // Written out by hand from the Desktop Entry quoting rules.
    QTest::newRow("plain") << "/opt/a/MRK"
                           << "\"/opt/a/MRK\"";
    QTest::newRow("space") << "/a b/c"
                           << "\"/a b/c\"";
    QTest::newRow("double quote") << "/a\"b"
                                  << "\"/a\\\"b\"";
    QTest::newRow("dollar") << "/$HOME"
                            << "\"/\\$HOME\"";
    QTest::newRow("backquote") << "/`id`"
                               << "\"/\\`id\\`\"";
    QTest::newRow("backslash") << "/a\\b"
                               << "\"/a\\\\b\"";
    QTest::newRow("field code") << "/%f %u"
                                << "\"/%%f %%u\"";
    QTest::newRow("single quote") << "/it's"
                                  << "\"/it's\"";
}

void TestDesktopEntry::execQuoting()
{
    QFETCH(QString, path);
    QFETCH(QString, quoted);
    QCOMPARE(quoteExecArgument(path), quoted);
}

void TestDesktopEntry::namesReadBackAndValidate_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::newRow("plain") << "userfiles";
    QTest::newRow("space") << "my programs";
    QTest::newRow("quotes") << "a\"b'c";
    QTest::newRow("dollar and backquote") << "$(touch x)`id`";
    QTest::newRow("percent") << "100% %f %U";
    // The characters are a, \, n, b, \. The \n in it is two characters and must not come back as a
    // line break.
    QTest::newRow("backslash") << "a\\nb\\";
    QTest::newRow("newline") << "line1\nline2";
    QTest::newRow("all") << " \"'$`%\\\n;&|<>*?#()~";
}

// A desktop reading the file back gets exactly the one argument and the names written.
void TestDesktopEntry::namesReadBackAndValidate()
{
    QFETCH(QString, folderName);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Only a path: the folder is not created, and the launcher is written beside it in dir.
    const QString folder = dir.filePath(folderName);
    const Launcher launcher{.name = QStringLiteral("MRK ") + folderName,
                            .program = folder + QStringLiteral("/MRK4820C-RB-V1.0"),
                            .workingFolder = folder,
                            .icon = folder + QStringLiteral("/caption-console.svg")};
    const QString path = dir.filePath(QStringLiteral("MRK.desktop"));
    QVERIFY(writeLauncherFile(path, launcher));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The group line and eight keys, each with its line end. A line break inside a name has to be
    // written as an escape, or the count would rise.
    QCOMPARE(text.count(u'\n'), 9); // no value breaks a line
    // The mask leaves out the 0x0700 digit, which in Qt stands for the current user and repeats
    // rights already covered by the others.
    QCOMPARE(QFile::permissions(path) & 0x7077, QFileDevice::Permissions(0x7055)); // 0755

    const QMap<QString, QString> entry = launcher_reader::readEntry(path);
    QCOMPARE(entry.value("#group"), QStringLiteral("[Desktop Entry]"));
    QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
    QCOMPARE(entry.value("Name"), launcher.name);
    QCOMPARE(entry.value("Path"), folder);
    QCOMPARE(entry.value("Icon"), launcher.icon);
    // Two layers come off here: readEntry undoes the string escapes, then execArguments the
    // quoting. One backslash in the path is therefore four in the file, two after the first step
    // and one after the second.
    QCOMPARE(launcher_reader::execArguments(entry.value("Exec")), QStringList{launcher.program});

    const QString complaints = launcher_reader::validate(path);
    if (complaints == QStringLiteral("missing"))
        QSKIP("desktop-file-validate is not installed");
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktop_entry.moc"
