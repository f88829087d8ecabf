#include "app/main_window.h"
#include "app/widget_dialogs.h"
#include "link/serial_port_line.h"
#include "link/serial_session.h"
#include "store/app_paths.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    using namespace caption;
    const store::AppPaths paths = store::AppPaths::fromArguments(QApplication::arguments());
    app::WidgetDialogs dialogs;
    link::SerialPortLine line;
    link::SerialSession session(line, dialogs, paths);

    app::MainWindow window;
    dialogs.setParent(&window);
    window.show();
    return QApplication::exec();
}
