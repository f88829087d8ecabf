#include "install/install_window.h"
#include "install/widget_install_host.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    using namespace caption::install;
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Install %s\n", CONSOLE_VERSION);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const InstallTexts texts = textsForLocale(QLocale::system());
    const bool traditional = texts.caption == traditionalTexts().caption;
    QTranslator qtTranslation;
    if (qtTranslation.load(
            QLocale(QLocale::Chinese, traditional ? QLocale::Taiwan : QLocale::China),
            QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    const InstallPlaces places{
        .installerFolder = QApplication::applicationDirPath(),
        .desktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        .applicationsFolder =
            QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation),
    };
    WidgetInstallHost host;
    InstallWindow window(texts, places, host);
    host.setParent(&window);
    // The window is hidden by the time the last question is answered: closing it ends no
    // event loop by itself.
    QObject::connect(&window, &InstallWindow::ended, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Started from the event loop, so that ending at once also ends the loop.
    QTimer::singleShot(0, &window, &InstallWindow::start);
    return QApplication::exec();
}
