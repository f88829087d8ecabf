#include "captionctl_run.h"
#include "line_fixture.h"
#include "special_files.h"

#include <QFile>
#include <QTest>

using namespace caption;
using test::SpecialFile;

Q_DECLARE_METATYPE(SpecialFile)

// Every file captionctl reads or writes, with something other than an ordinary file in its
// place: each is refused by name, and left as it was. A FIFO would hang the run, a link to
// /dev/zero would never end, a save file would be renamed over a device node.
class SpecialFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void refusedByName_data();
    void refusedByName();
    void portMapLineNamedOnce();
};

namespace {

// Where the file stands, relative to the program folder.
struct Place
{
    const char *name;
    const char *file;
    bool written; // only read files refuse a large regular one; a written one replaces it
};

const Place kPlaces[] = {
    {"picture", "station.bmp", false},
    {"--preview", "preview.png", true},
    {"--log", "wire.log", true},
    {"DXD.TXT", "savefiles/DXD.TXT", false},
    {"Fszk_Gdd.TXT", "savefiles/Fszk_Gdd.TXT", true},
    {"data.txt", "data.txt", false},
    {"ports.txt", "savefiles/ports.txt", false},
};

QStringList argumentsFor(const QString &place, const QString &path, const QString &port)
{
    if (place == "picture")
        return {"--dry-run", "message-store", "--large", "1", "--picture", path};
    if (place == "--preview")
        return {"message-store", "--large", "1", "AB", "--preview", path};
    if (place == "--log")
        return {"--port", port, "--log", path, "captions", "on"};
    if (place == "DXD.TXT")
        return {"--port", port, "message-store", "--large", "1", "AB"};
    if (place == "Fszk_Gdd.TXT")
        return {"--port", port, "scroll", "AB"};
    if (place == "ports.txt")
        return {"--port", "COM12", "captions", "on"};
    return {"--dry-run", "--to", "book", "captions", "on"};
}

// The line on standard error that names the file.
QString expectedLine(const QString &place, const QString &path, const QString &reason)
{
    if (place == "picture")
        return "无法读取图片文件：" + path + "（" + reason + "）";
    if (place == "--preview")
        return "预览图片无法写入 / the preview cannot be written: " + path + "：" + reason;
    if (place == "--log")
        return "captionctl: 通信记录无法写入 / the wire log cannot be written: " + path + "：" +
               reason;
    if (place == "DXD.TXT")
        return "captionctl: 已发送，但记录未能写入 / sent, but the record could not be written: " +
               path + " (" + reason + ")";
    if (place == "Fszk_Gdd.TXT")
        return "captionctl: 已发送，但记录未能写入 / sent, but the record could not be written: " +
               path;
    if (place == "ports.txt")
        return "串口映射文件 " + path + " 有无法使用的内容，所涉及的串口使用默认设备：\n" + reason;
    return "设备地址队列无法读取：" + path + "：" + reason;
}

} // namespace

void SpecialFilesTest::refusedByName_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("file");
    QTest::addColumn<SpecialFile>("kind");
    for (const Place &place : kPlaces) {
        for (const SpecialFile kind :
             {SpecialFile::Fifo, SpecialFile::DeviceNode, SpecialFile::LinkToZero,
              SpecialFile::Huge, SpecialFile::Folder}) {
            if (place.written && kind == SpecialFile::Huge)
                continue;
            QTest::addRow("%s, %s", place.name, test::specialFileName(kind))
                << QString(place.name) << QString(place.file) << kind;
        }
    }
}

void SpecialFilesTest::refusedByName()
{
    QFETCH(QString, place);
    QFETCH(QString, file);
    QFETCH(SpecialFile, kind);
    test::LineFixture f;
    QVERIFY(f.started);
    const QString path = f.folder.filePath(file);
    QFile::remove(path); // the port map the fixture wrote
    if (!test::makeSpecialFile(kind, path))
        QSKIP("this machine does not let the test make one");
    const QString reason = kind == SpecialFile::Huge ? "文件太大" : "不是普通文件";

    const test::CaptionctlRun run =
        test::runCaptionctl(argumentsFor(place, path, f.line->portPath()), f.folder.path());
    QVERIFY2(run.err.contains(expectedLine(place, path, reason) + "\n"), qPrintable(run.err));
    QVERIFY(test::specialFileIntact(kind, path));
}

void SpecialFilesTest::portMapLineNamedOnce()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const QString ports = f.paths.saveFile("ports.txt");
    QFile file(ports);
    QVERIFY(file.open(QIODevice::Append));
    file.write("COM3=\n");
    file.close();

    // identify opens the line once for each rate it tries: the map is told of once.
    const test::CaptionctlRun run =
        test::runCaptionctl({"--port", "COM1", "--yes", "identify"}, f.folder.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(run.err.count("串口映射文件"), 1);
    QVERIFY2(run.err.contains("串口映射文件 " + ports +
                              " 有无法使用的内容，所涉及的串口使用默认设备：\n第 2 行：COM3=\n"),
             qPrintable(run.err));
}

QTEST_MAIN(SpecialFilesTest)
#include "tst_special_files.moc"
