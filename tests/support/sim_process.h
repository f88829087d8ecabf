#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace caption::test {

// caption-sim in a process of its own, with the lines it prints as they come: first the port
// or target to open, then one line per frame and what its server notes.
struct SimProcess
{
    QProcess process;
    QStringList lines;
    QList<qint64> lineAtMs; // when each line came, on the monotonic clock

    explicit SimProcess(const QStringList &arguments)
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            while (process.canReadLine()) {
                lines << QString::fromUtf8(process.readLine()).trimmed();
                lineAtMs << QDeadlineTimer::current().deadline();
            }
        });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(qEnvironmentVariable("CAPTION_SIM"), arguments);
        // started() tells whether the first line came.
        static_cast<void>(QTest::qWaitFor(
            [this] { return !lines.isEmpty() || process.state() == QProcess::NotRunning; }, 10000));
    }
    ~SimProcess()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    bool started() const { return !lines.isEmpty(); }
    QString target() const { return lines.value(0); }
    int count(const QString &line) const { return int(lines.count(line)); }

    // The bytes of each frame the devices received, from the hexadecimal of their lines.
    QList<QByteArray> frames() const
    {
        static const QRegularExpression bytes(
            QStringLiteral("\\| ((?:[0-9A-F]{2} )*[0-9A-F]{2})(?: ->| \\(|$)"));
        QList<QByteArray> received;
        for (const QString &line : lines) {
            const QRegularExpressionMatch match = bytes.match(line);
            if (match.hasMatch())
                received << QByteArray::fromHex(match.captured(1).toLatin1());
        }
        return received;
    }
    QByteArray stream() const
    {
        QByteArray all;
        for (const QByteArray &frame : frames())
            all += frame;
        return all;
    }
};

} // namespace caption::test
