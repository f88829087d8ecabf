/*
 * Checks where the program keeps its data: in its own folder when that is writable and not an
 * installation under a prefix, otherwise in the user's data folder, unless --data-dir names
 * another place. Each layout is built below one temporary root.
 */
#include "store/app_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using caption::store::AppPaths;

class TestAppPaths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dataFolder_data();
    void dataFolder();
    void dataDirArgumentWins_data();
    void dataDirArgumentWins();

private:
    QTemporaryDir m_root;
    QString m_userData;
};

// Runs before the other tests. It points XDG_DATA_HOME into the temporary root, so the expected
// fallback is known and the real user's data stays out of the test.
void TestAppPaths::initTestCase()
{
    QVERIFY(m_root.isValid());
    const QString home = m_root.filePath(QStringLiteral("home/share"));
    qputenv("XDG_DATA_HOME", home.toUtf8());
    m_userData = home + QStringLiteral("/caption-console");
}

void TestAppPaths::dataFolder_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("inProgramFolder");
    QTest::newRow("build folder") << "build/bin" << true;
    QTest::newRow("installer's userfiles") << "installer/userfiles" << true;
    QTest::newRow("installed under a prefix") << "usr/bin" << false;
    QTest::newRow("read-only folder") << "readonly/bin" << false;
}

void TestAppPaths::dataFolder()
{
    QFETCH(QString, layout);
    QFETCH(bool, inProgramFolder);
    const QString program = m_root.filePath(layout);
    QVERIFY(QDir().mkpath(program));
    // A help folder under share, next to bin, is what makes this layout an installed one.
    if (layout.startsWith(QStringLiteral("usr")))
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("usr/share/caption-console/help"))));
    if (layout.startsWith(QStringLiteral("readonly"))) {
        // Permission bits do not stop the superuser, so the folder would still be writable and the
        // row would prove nothing.
        if (::geteuid() == 0)
            QSKIP("the superuser writes any folder");
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    }
    QCOMPARE(AppPaths::defaultDataFolder(program), inProgramFolder ? program : m_userData);
}

void TestAppPaths::dataDirArgumentWins_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("separate") << QStringList{"console", "--data-dir", "/srv/captions"};
    QTest::newRow("joined") << QStringList{"console", "--data-dir=/srv/captions"};
}

void TestAppPaths::dataDirArgumentWins()
{
    // Both spellings of the option must give the same folder, with savefiles below it.
    QFETCH(QStringList, arguments);
    const AppPaths paths = AppPaths::fromArguments(arguments);
    QCOMPARE(paths.programFolder(), QStringLiteral("/srv/captions"));
    QCOMPARE(paths.saveFolder(), QStringLiteral("/srv/captions/savefiles"));
}

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_app_paths.moc"
