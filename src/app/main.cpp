/*
 * Answers the version and help options, prepares Qt, then builds the paths, dialogs, line and
 * session and hands them to the main window. These are locals, destroyed in reverse order, so the
 * window goes before the session, line and dialogs it refers to; keep the declarations in this
 * order.
 */
#include "app/console_look.h"
#include "app/main_window.h"
#include "app/widget_dialogs.h"
#include "link/serial_session.h"
#include "link/target_line.h"
#include "store/app_paths.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    using namespace caption;
    // Answered before the window system is needed.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("MRK4820C-RB-V1.0 %s\n", CONSOLE_VERSION);
        return 0;
    }
    // Help is recognised at any position, and before QApplication exists, so it works without a
    // display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs("Usage: MRK4820C-RB-V1.0 [--data-dir DIR]\n"
                       "The operator's console for caption-overlay devices.\n"
                       "\n"
                       "  --data-dir DIR  the program folder (savefiles/, data.txt)\n"
                       "  --version       print the version and exit\n"
                       "  -h, --help      print this and exit\n",
                       stdout);
            return 0;
        }
    }
    QApplication application(argc, argv);
    app::applyConsoleLook();
    // Qt's own buttons and dialogs in Chinese: 是/否/确定.
    QTranslator qtTranslation;
    // If the load fails, nothing is installed and Qt keeps its built-in texts.
    if (qtTranslation.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    const store::AppPaths paths = store::AppPaths::fromArguments(QApplication::arguments());
    app::WidgetDialogs dialogs;
    link::TargetLine line;
    link::SerialSession session(line, dialogs, paths);

    app::MainWindow window({session, dialogs, paths});
    // The session needs the dialogs before there is a window, so their parent is set afterwards.
    dialogs.setParent(&window);
    window.startUp();
    return QApplication::exec();
}
