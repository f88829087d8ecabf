#include "app/console_look.h"
#include "app/main_window.h"
#include "app/widget_dialogs.h"
#include "link/serial_port_line.h"
#include "link/serial_session.h"
#include "store/app_paths.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    using namespace caption;
    QApplication application(argc, argv);
    app::applyConsoleLook();
    // Qt's own buttons and dialogs in Chinese: 是/否/确定.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    const store::AppPaths paths = store::AppPaths::fromArguments(QApplication::arguments());
    app::WidgetDialogs dialogs;
    link::SerialPortLine line;
    link::SerialSession session(line, dialogs, paths);

    app::MainWindow window(session, dialogs, paths);
    dialogs.setParent(&window);
    window.startUp();
    return QApplication::exec();
}
