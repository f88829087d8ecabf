#include "cli/captionctl.h"
#include "store/app_paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (QCoreApplication::arguments().value(1) == QStringLiteral("--version")) {
        out << "captionctl " << CONSOLE_VERSION << Qt::endl;
        return 0;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return caption::cli::Exit::Usage;
    return caption::cli::runCaptionctl(
        QCoreApplication::arguments().mid(1), out, err, input,
        caption::store::AppPaths::defaultDataFolder(QCoreApplication::applicationDirPath()));
}
