// savefiles/ports.txt as the port map editor reads and saves it: the targets of COM1-COM12,
// a typed target checked in the operator's words, and the file rewritten with its comments,
// other lines and line ends kept.
#include "link/port_map.h"
#include "link/port_map_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace caption;

// The text functions are called directly; only the last two tests touch the disk, each in a
// temporary folder of its own. A slot ending in _data fills the table, and its namesake runs once
// for each row.
class PortMapFileTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheTargets();
    void checksATypedTarget_data();
    void checksATypedTarget();
    void rewritesTheFile_data();
    void rewritesTheFile();
    void writesWholeOrNotAtAll();
    void unusableContentIsNamed_data();
    void unusableContentIsNamed();
};

void PortMapFileTest::readsTheTargets()
{
    // The text mixes blanks around a name and its target, COM3 twice, a port beyond 12 and a line
    // without an equals sign. The index in the result is the port number less one, so COM2 is read
    // at 1.
    const QStringList targets = link::mappedTargets(
        "# bench\nCOM2=tcp://10.0.0.7:4001\n COM3 = /dev/ttyUSB0 \nCOM3=/dev/ttyUSB1\n"
        "COM4=/dev/ttyS3\nCOM13=/dev/ttyACM0\nnot a line\n");
    // COM13 adds no thirteenth entry.
    QCOMPARE(targets.size(), 12);
    QCOMPARE(targets.at(0), QString());
    QCOMPARE(targets.at(1), QStringLiteral("tcp://10.0.0.7:4001"));
    QCOMPARE(targets.at(2), QStringLiteral("/dev/ttyUSB1")); // the last line wins, as it reads
    QCOMPARE(targets.at(3), QString());                      // its default
    // Even an empty text gives twelve entries, so every index from 0 to 11 can be read.
    QCOMPARE(link::mappedTargets(QString()), QStringList(12, QString()));
}

void PortMapFileTest::checksATypedTarget_data()
{
    QTest::addColumn<QString>("typed");
    // An empty refusal means that the target is accepted.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty: the default") << ""
                                        << "";
    QTest::newRow("device") << "/dev/ttyUSB0"
                            << "";
    QTest::newRow("device with blanks around") << "  /dev/ttyUSB0 "
                                               << "";
    QTest::newRow("raw tcp") << "tcp://10.0.0.7:4001"
                             << "";
    QTest::newRow("rfc 2217 by name") << "rfc2217://serial-server.local:2217"
                                      << "";
    QTest::newRow("rfc 2217 on IPv6") << "rfc2217://[::1]:2217"
                                      << "";
    QTest::newRow("relative path") << "ttyUSB0"
                                   << "设备路径要从 / 开始，如 /dev/ttyUSB0";
    QTest::newRow("other scheme") << "telnet://10.0.0.7:23"
                                  << "只能是设备路径、tcp://主机:端口 或 rfc2217://主机:端口";
    QTest::newRow("no port") << "tcp://10.0.0.7"
                             << "网络串口要写成 主机:端口（IPv6 地址放在方括号里）";
    // The same refusal as for a missing port: without brackets nothing tells where the address
    // ends and the port begins.
    QTest::newRow("IPv6 without brackets") << "tcp://::1:4001"
                                           << "网络串口要写成 主机:端口（IPv6 地址放在方括号里）";
    QTest::newRow("port 0") << "tcp://10.0.0.7:0"
                            << "端口要在 1-65535 之间";
    QTest::newRow("port 65536") << "rfc2217://10.0.0.7:65536"
                                << "端口要在 1-65535 之间";
    // 256 is one more than an IPv4 part can hold, and the text must not pass as a host name made
    // of digits instead.
    QTest::newRow("bad IPv4") << "tcp://10.0.0.256:4001"
                              << "不是主机名或 IPv4 地址";
    QTest::newRow("bad host") << "tcp://-server:4001"
                              << "不是主机名或 IPv4 地址";
    // Brackets are kept for IPv6, so even a valid IPv4 address is refused inside them.
    QTest::newRow("bad IPv6") << "tcp://[10.0.0.7]:4001"
                              << "方括号里不是 IPv6 地址";
}

void PortMapFileTest::checksATypedTarget()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    // The whole sentence is compared, so a change of wording in the check has to be made in the
    // table too.
    QCOMPARE(link::targetRefusal(typed), refusal);
}

void PortMapFileTest::rewritesTheFile_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QString>("after");
    // An empty entry stands for the default and gets no line in the file; index 1 is COM2.
    QStringList targets(12, QString());
    targets[1] = "tcp://10.0.0.7:4001";
    QTest::newRow("a new file") << QString() << targets << "COM2=tcp://10.0.0.7:4001\n";
    // COM13 is outside the twelve ports, so its line is kept like the comment, the empty line and
    // the note.
    QTest::newRow("changed where it stands, the rest kept")
        << "# the bench\nCOM2=/dev/ttyUSB0\nCOM13=/dev/ttyACM0\n\nnote\n"
        << targets << "# the bench\nCOM2=tcp://10.0.0.7:4001\nCOM13=/dev/ttyACM0\n\nnote\n";
    // COM1 goes because its target is empty. The second COM2 line has to go as well: the last line
    // wins on reading, so /dev/c would override the new target.
    QTest::newRow("CR LF kept, later lines of the port gone")
        << "COM2=/dev/a\r\nCOM1=/dev/b\r\nCOM2=/dev/c\r\n"
        << targets << "COM2=tcp://10.0.0.7:4001\r\n";
    QStringList two = targets;
    two[0] = " /dev/ttyUSB1 ";
    two[11] = "rfc2217://[::1]:2217";
    // The old text lacks a final line end, so one is put in before the first new line; otherwise
    // COM1 would become part of the comment.
    QTest::newRow("added at the end in port order, trimmed")
        << "# no end of line" << two
        << "# no end of line\nCOM1=/dev/ttyUSB1\nCOM2=tcp://10.0.0.7:4001\n"
           "COM12=rfc2217://[::1]:2217\n";
    // The lines are removed rather than left as "COM2=", which the reader reports as unusable.
    QTest::newRow("all back to the defaults") << "COM2=/dev/a\nCOM5=/dev/b\n"
                                              << QStringList(12, QString()) << QString();
}

void PortMapFileTest::rewritesTheFile()
{
    QFETCH(QString, before);
    QFETCH(QStringList, targets);
    QFETCH(QString, after);
    const QString written = link::withMappedTargets(before, targets);
    QCOMPARE(written, after);
    // The console reads back what the editor wrote.
    const link::PortMap map = link::PortMap::parse(written);
    for (int port = 1; port <= 12; ++port) {
        const QString target = targets.at(port - 1).trimmed();
        // Ports on their default are skipped, because the map answers for them with a default
        // device and not with an empty path.
        if (!target.isEmpty())
            QCOMPARE(map.devicePath(port), target);
    }
}

void PortMapFileTest::writesWholeOrNotAtAll()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ports.txt"));
    QVERIFY(link::writePortMapFile(path, "COM2=/dev/ttyUSB0\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("COM2=/dev/ttyUSB0\n"));
    // A folder in the way: refused, and nothing else is touched.
    QVERIFY(!link::writePortMapFile(dir.filePath(QStringLiteral("missing/ports.txt")), "x"));
}

// The contents are held as bytes because some rows are not UTF-8 text and contain zero bytes.
void PortMapFileTest::unusableContentIsNamed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QString>("com1");
    // Comments and empty lines are no problem to report.
    QTest::newRow("all usable") << QByteArray("# map\nCOM1=/dev/ttyUSB0\n\n") << QStringList{}
                                << "/dev/ttyUSB0";
    QTest::newRow("garbage") << QByteArray("COM1=/dev/ttyUSB0\nhello world\n")
                             << QStringList{"第 2 行：hello world"} << "/dev/ttyUSB0";
    QTest::newRow("empty target") << QByteArray("# map\r\nCOM1=\r\n")
                                  << QStringList{"第 2 行：COM1="} << "/dev/ttyS0";
    QTest::newRow("no port") << QByteArray("=/dev/ttyUSB0\rCOM=/dev/x\r")
                             << QStringList{"第 1 行：=/dev/ttyUSB0", "第 2 行：COM=/dev/x"}
                             << "/dev/ttyS0";
    // The length is given because the text contains zero bytes: 2 for the mark and 14 for seven
    // characters. The literal is split since "\xFEC" and "\01" would each be read as one longer
    // escape.
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFE"
                                                        "C\0O\0M\0"
                                                        "1\0=\0/\0x\0",
                                                        16)
                                          << QStringList{"不是 UTF-8 文本"} << "/dev/ttyS0";
    // Each of these bytes is below 0x80, so decoding as UTF-8 alone would not fail; the content
    // must be refused all the same.
    QTest::newRow("UTF-16 without a mark") << QByteArray("C\0O\0M\0"
                                                         "1\0=\0/\0x\0",
                                                         14)
                                           << QStringList{"不是 UTF-8 文本"} << "/dev/ttyS0";
}

void PortMapFileTest::unusableContentIsNamed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);
    QFETCH(QString, com1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ports.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what is still buffered, so that load() sees the whole content.
    file.close();
    const link::PortMap map = link::PortMap::load(path);
    QCOMPARE(map.problems(), problems);
    QCOMPARE(map.devicePath(1), com1);
    if (problems.isEmpty())
        QCOMPARE(map.warning(path), QString());
    else
        QCOMPARE(map.warning(path), "串口映射文件 " + path +
                                        " 有无法使用的内容，所涉及的串口使用默认设备：\n" +
                                        problems.join('\n'));
}

QTEST_GUILESS_MAIN(PortMapFileTest)
#include "tst_port_map_file.moc"
