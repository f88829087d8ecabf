// Holds a serial port open until its standard input closes: "another program" for tests.
#include <QCoreApplication>
#include <QSerialPort>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 64;
    QSerialPort port(QString::fromLocal8Bit(argv[1]));
    QTextStream out(stdout);
    if (!port.open(QIODevice::ReadWrite)) {
        out << "failed " << port.errorString() << Qt::endl;
        return 1;
    }
    out << "open" << Qt::endl;
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
