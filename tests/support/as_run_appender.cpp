// Appends COUNT rows of SOURCE to the as-run log at PATH, printing "appended N" after each,
// so a test can run several at once or kill one mid-run. COUNT 0: until killed. An append
// that fails is tried again a few times, each fault said on standard error.
#include "asrun/as_run_log.h"
#include "asrun/row_digest.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace caption;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() != 4) {
        err << "usage: as-run-appender PATH SOURCE COUNT" << Qt::endl;
        return 64;
    }
    asrun::AsRunLog log(arguments[1]);
    if (const QString why = log.open(); !why.isEmpty()) {
        err << why << Qt::endl;
        return 1;
    }
    const qint64 count = arguments[3].toLongLong();
    for (qint64 n = 1; count == 0 || n <= count; ++n) {
        const QByteArray frame = QByteArray::number(n);
        const asrun::Entry entry{QDateTime::currentDateTime(),
                                 arguments[2],
                                 QStringLiteral("captions on"),
                                 QStringLiteral("/dev/null"),
                                 QStringLiteral("broadcast"),
                                 frame.size(),
                                 asrun::framesDigest({frame}),
                                 asrun::Outcome::Sent,
                                 QString::number(n)};
        // A loop this tight can keep the others from the lock past their busy timeout on a
        // loaded machine; an operator's sends never come this close together.
        QString why = log.append(entry);
        for (int retry = 0; !why.isEmpty() && retry < 3; ++retry) {
            err << "retrying: " << why << Qt::endl;
            why = log.append(entry);
        }
        if (!why.isEmpty()) {
            err << why << Qt::endl;
            return 1;
        }
        out << "appended " << n << Qt::endl;
    }
    return 0;
}
