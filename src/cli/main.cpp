#include "cli/captionctl.h"
#include "store/app_paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Text is drawn in the system's fonts; no window is ever shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (QGuiApplication::arguments().value(1) == QStringLiteral("--version")) {
        out << "captionctl " << CONSOLE_VERSION << Qt::endl;
        return 0;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return caption::cli::Exit::Usage;
    return caption::cli::runCaptionctl(
        QGuiApplication::arguments().mid(1), out, err, input,
        caption::store::AppPaths::defaultDataFolder(QGuiApplication::applicationDirPath()));
}
