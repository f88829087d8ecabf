#pragma once

#include "cli/captionctl.h"

#include <QBuffer>
#include <QTextStream>

namespace caption::test {

// One run of captionctl in this process: its exit status, standard output and error.
struct CaptionctlRun
{
    int exit = -1;
    QString out;
    QString err;
    // Each line of a dry run's output as bytes.
    QList<QByteArray> writes() const
    {
        QList<QByteArray> bytes;
        for (const QString &line : out.split('\n', Qt::SkipEmptyParts))
            bytes << QByteArray::fromHex(line.toLatin1());
        return bytes;
    }
    QString firstErrorLine() const { return err.split(QLatin1Char('\n')).first().trimmed(); }
};

inline CaptionctlRun runCaptionctl(const QStringList &arguments, const QString &dataDir,
                                   const QByteArray &input = {})
{
    CaptionctlRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    run.exit =
        cli::runCaptionctl(QStringList{"--data-dir", dataDir} + arguments, out, err, in, dataDir);
    out.flush();
    err.flush();
    return run;
}

} // namespace caption::test
