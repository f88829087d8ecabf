#include "cli/captionctl.h"
#include "store/app_paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <memory>

namespace {

// Only a command that draws text in a font or reads a picture needs the GUI application (and
// its platform plugin); every other one starts as a bare core application.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!caption::cli::drawsOrReadsPictures(arguments))
        return std::make_unique<QCoreApplication>(argc, argv);
    // No window is ever shown, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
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
