/*
 * Checks, on real files in throwaway folders, how text is read and written, where the data files
 * are placed and which leftover temporaries get deleted. The two table-driven tests take their
 * rows from the function of the same name ending in _data, which Qt Test runs first. Raw bytes go
 * in and out through plain QFile helpers, so the store's encoding and line ends are not checked
 * against themselves. Each run makes its own temporary folder, so no file passes from one test or
 * row to the next.
 */
#include "store/app_paths.h"
#include "store/stale_temporaries.h"
#include "store/text_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace caption;

namespace {

// A file that cannot be opened gives a marker text, so a comparison tells it apart from an empty
// file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The folder must already exist. A failed QVERIFY returns from this helper only: the test is
// marked as failed, but its caller carries on.
void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TextFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void readLines_data();
    void readLines();
    void missingFile();
    void writesCodePage936WithoutLineBreak();
    void writeIntoMissingFolderFails();
    void appPaths();
    void staleTemporaries_data();
    void staleTemporaries();
};

void TextFilesTest::readLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one value") << QByteArray("7") << QStringList{"7"};
    QTest::newRow("CR LF") << QByteArray("1\r\n2\r\n3") << QStringList{"1", "2", "3"};
    QTest::newRow("final CR LF ends the last line")
        << QByteArray("1\r\n2\r\n") << QStringList{"1", "2"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
    // Four bytes make two characters: B9 D8 is the first and B1 D5 the second.
    QTest::newRow("GBK") << QByteArray("\xB9\xD8\xB1\xD5\r\nCOM1") << QStringList{"关闭", "COM1"};
    // No bytes means no lines at all, not one empty line.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("LF") << QByteArray("1\n2\n3\n") << QStringList{"1", "2", "3"};
    QTest::newRow("CR") << QByteArray("1\r2\r3\r") << QStringList{"1", "2", "3"};
    // CR LF ends "1", the lone LF then ends an empty line, the first CR ends "2", the second CR
    // ends another empty line, and "3" runs to the end of the file.
    QTest::newRow("mixed, empty lines kept")
        << QByteArray("1\r\n\n2\r\r3") << QStringList{"1", "", "2", "", "3"};
    // Only CR followed by LF counts as one line end; in the reverse order each ends a line.
    QTest::newRow("LF CR is two line ends") << QByteArray("1\n\r2") << QStringList{"1", "", "2"};
}

void TextFilesTest::readLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f.txt"));
    putBytes(path, bytes);
    QCOMPARE(store::readLines(path), std::optional<QStringList>(lines));
    // For the empty file value(0) is an empty string, so the first line must be present but empty.
    // Having no value is kept for a file that is not there.
    QCOMPARE(store::readFirstLine(path), std::optional<QString>(lines.value(0)));
}

void TextFilesTest::missingFile()
{
    QTemporaryDir folder;
    QVERIFY(!store::readLines(folder.filePath(QStringLiteral("none.txt"))));
    QVERIFY(!store::readFirstLine(folder.filePath(QStringLiteral("none.txt"))));
}

void TextFilesTest::writesCodePage936WithoutLineBreak()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("COM.TXT"));
    // Longer than the four bytes written next, so a write that failed to cut the old content would
    // leave a tail behind.
    putBytes(path, "older and longer content");
    QVERIFY(store::writeText(path, QStringLiteral("关闭")));
    QCOMPARE(fileBytes(path), QByteArray("\xB9\xD8\xB1\xD5"));
    // CR LF goes between lines and not after the last: "a", 0D 0A, then D6 D0.
    QVERIFY(store::writeLines(path, {QStringLiteral("a"), QStringLiteral("中")}));
    QCOMPARE(fileBytes(path), QByteArray("a\r\n\xD6\xD0"));
    // Only the file itself: no temporary left behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("COM.TXT")});
}

void TextFilesTest::writeIntoMissingFolderFails()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("no/such/folder/x.txt"));
    QVERIFY(!store::writeText(path, QStringLiteral("1")));
    QVERIFY(!QFile::exists(path));
}

void TextFilesTest::appPaths()
{
    QTemporaryDir folder;
    const store::AppPaths paths = store::AppPaths::fromArguments(
        {QStringLiteral("console"), QStringLiteral("--data-dir"), folder.path()});
    QCOMPARE(paths.programFolder(), folder.path());
    QCOMPARE(paths.saveFile(QStringLiteral("BTL.TXT")), folder.path() + "/savefiles/BTL.TXT");
    QCOMPARE(paths.addressBookFile(), folder.path() + "/data.txt");
    // The help texts stay with the program, wherever the data are.
    QCOMPARE(paths.helpFolder(), QCoreApplication::applicationDirPath() + "/help");
    // Must come before ensureSaveFolder: working out the paths creates nothing on disk.
    QVERIFY(!QFileInfo::exists(paths.saveFolder()));
    QVERIFY(paths.ensureSaveFolder());
    QVERIFY(QFileInfo(paths.saveFolder()).isDir());

    const store::AppPaths joined = store::AppPaths::fromArguments(
        {QStringLiteral("console"), QStringLiteral("--data-dir=") + folder.path()});
    QCOMPARE(joined.programFolder(), folder.path());
}

// The ages place the limit somewhere above 5 and up to 61 seconds. The last four rows are an hour
// old, so only their names can be what keeps them.
void TextFilesTest::staleTemporaries_data()
{
    QTest::addColumn<QString>("name"); // in the program folder
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");
    QTest::newRow("record copy") << "savefiles/DXD.TXT.a1B2c3" << 120 << true;
    QTest::newRow("lower-case name") << "savefiles/xinghao.txt.Zz09aB" << 61 << true;
    QTest::newRow("address book copy") << "data.txt.Qw3rTy" << 3600 << true;
    QTest::newRow("a fresh copy: another run's write") << "savefiles/DXD.TXT.a1B2c3" << 5 << false;
    QTest::newRow("the record itself") << "savefiles/DXD.TXT" << 3600 << false;
    QTest::newRow("not six letters") << "savefiles/DXD.TXT.bak" << 3600 << false;
    QTest::newRow("not a text file") << "savefiles/logo.bmp.a1B2c3" << 3600 << false;
    QTest::newRow("other file beside the program") << "notes.txt.a1B2c3" << 3600 << false;
}

void TextFilesTest::staleTemporaries()
{
    QFETCH(QString, name);
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);
    QTemporaryDir folder;
    const store::AppPaths paths(folder.path());
    // Rows under savefiles/ need this folder before putBytes can create their file.
    QVERIFY(paths.ensureSaveFolder());
    const QString path = folder.filePath(name);
    putBytes(path, "half");
    // The same instant dates the file and is passed to the removal, so the age is exact however
    // slowly the test runs.
    const QDateTime now = QDateTime::currentDateTime();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Set after the content is written, as a later write would renew the modification time.
    QVERIFY(file.setFileTime(now.addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    file.close();
    // The folder holds one candidate, so the count is 1 or 0; the next check makes sure the disk
    // agrees with it.
    QCOMPARE(store::removeStaleTemporaries(paths, now), removed ? 1 : 0);
    QCOMPARE(QFile::exists(path), !removed);
}

// Creates the QCoreApplication that applicationDirPath needs in appPaths, without a display.
QTEST_GUILESS_MAIN(TextFilesTest)
#include "tst_text_files.moc"
