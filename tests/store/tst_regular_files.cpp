/*
 * Checks which paths the store agrees to read or to write. Special files come from a helper that
 * creates one of each kind, and each is tried through the low-level check and through the text
 * functions built on it. Ordinary files show the size limit, a missing file and a link, and the
 * last test fixes the wording of the refusals.
 */
#include "special_files.h"
#include "store/regular_files.h"
#include "store/text_files.h"

#include <QTemporaryDir>
#include <QTest>

using namespace caption;
using store::FileRefusal;
using test::SpecialFile;

// Qt Test keeps the table's values in QVariant, which needs both enums declared as metatypes
// before addColumn() and QFETCH can use them.
Q_DECLARE_METATYPE(SpecialFile)
Q_DECLARE_METATYPE(FileRefusal)

// The one gate every file the programs read or replace goes through.
class RegularFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void specialFiles_data();
    void specialFiles();
    void ordinaryFiles();
    void reasons();
};

void RegularFilesTest::specialFiles_data()
{
    QTest::addColumn<SpecialFile>("kind");
    QTest::addColumn<FileRefusal>("readRefusal");
    QTest::addColumn<FileRefusal>("writeRefusal");
    QTest::newRow("FIFO") << SpecialFile::Fifo << FileRefusal::NotRegular
                          << FileRefusal::NotRegular;
    QTest::newRow("device node") << SpecialFile::DeviceNode << FileRefusal::NotRegular
                                 << FileRefusal::NotRegular;
    QTest::newRow("link to /dev/zero")
        << SpecialFile::LinkToZero << FileRefusal::NotRegular << FileRefusal::NotRegular;
    // Too large to read, but a regular file: what is written replaces it.
    QTest::newRow("200 MB file") << SpecialFile::Huge << FileRefusal::TooLarge << FileRefusal::None;
    QTest::newRow("folder") << SpecialFile::Folder << FileRefusal::NotRegular
                            << FileRefusal::NotRegular;
}

void RegularFilesTest::specialFiles()
{
    QFETCH(SpecialFile, kind);
    QFETCH(FileRefusal, readRefusal);
    QFETCH(FileRefusal, writeRefusal);
    QTemporaryDir folder;
    const QString path = folder.filePath("DXD.TXT");
    // Some kinds, such as a device node, may need rights that the test does not have, so the row
    // is skipped instead of failing.
    if (!test::makeSpecialFile(kind, path))
        QSKIP("this machine does not let the test make one");

    const store::FileRead read = store::readRegularFile(path, store::kTextFileCap);
    QCOMPARE(read.refusal, readRefusal);
    QVERIFY(read.bytes.isEmpty());
    QCOMPARE(store::readRegularFile(path, store::kPictureFileCap).refusal, readRefusal);
    QVERIFY(!store::readLines(path));
    QVERIFY(!store::readText(path));

    QCOMPARE(store::checkOutputPath(path), writeRefusal);
    // The huge file is left out because writing is allowed there: it would be replaced, and the
    // check that it is intact would fail.
    if (writeRefusal != FileRefusal::None) {
        QVERIFY(!store::writeText(path, QStringLiteral("1")));
        QVERIFY(!store::writeLines(path, {QStringLiteral("a"), QStringLiteral("b")}));
    }
    QVERIFY(test::specialFileIntact(kind, path));
}

void RegularFilesTest::ordinaryFiles()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("f.txt");
    // A missing file is a refusal for reading only. As an output path it is fine, since writing
    // creates it.
    QCOMPARE(store::readRegularFile(path, 4).refusal, FileRefusal::Missing);
    QCOMPARE(store::checkOutputPath(path), FileRefusal::None);

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("abcd");
    file.close();
    // The cap is inclusive: four bytes pass with a cap of 4 and are too large for a cap of 3.
    const store::FileRead atCap = store::readRegularFile(path, 4);
    QCOMPARE(atCap.refusal, FileRefusal::None);
    QCOMPARE(atCap.bytes, QByteArray("abcd"));
    QCOMPARE(store::readRegularFile(path, 3).refusal, FileRefusal::TooLarge);

    // A link to a regular file is read through.
    const QString link = folder.filePath("link.txt");
    QVERIFY(QFile::link(path, link));
    QCOMPARE(store::readRegularFile(link, 4).bytes, QByteArray("abcd"));
    QCOMPARE(store::checkOutputPath(link), FileRefusal::None);
}

void RegularFilesTest::reasons()
{
    // The full text is the path, a full-width colon and the reason. No refusal gives an empty
    // reason.
    QCOMPARE(store::refusalText(QStringLiteral("/data/savefiles/DXD.TXT"), FileRefusal::NotRegular),
             QStringLiteral("/data/savefiles/DXD.TXT：不是普通文件"));
    QCOMPARE(store::refusalReason(FileRefusal::TooLarge), QStringLiteral("文件太大"));
    QCOMPARE(store::refusalReason(FileRefusal::Missing), QStringLiteral("文件不存在"));
    QCOMPARE(store::refusalReason(FileRefusal::Unreadable), QStringLiteral("无法读取"));
    QCOMPARE(store::refusalReason(FileRefusal::None), QString());
}

QTEST_GUILESS_MAIN(RegularFilesTest)
#include "tst_regular_files.moc"
