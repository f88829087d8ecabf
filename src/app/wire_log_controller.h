#pragma once

#include "store/app_paths.h"

#include <QObject>
#include <QString>

class QWidget;

namespace caption::base {
class Dialogs;
}
namespace caption::link {
class SerialSession;
class WireLog;
} // namespace caption::link

namespace caption::app {

class WireLogWindow;

// The console's wire log: the session's log, its window, the saved choice of keeping it in
// savefiles/wire.log, and a file that fails, said once the send has ended.
class WireLogController : public QObject
{
    Q_OBJECT

public:
    // The window belongs to the owner; the folder is the console's program folder.
    WireLogController(link::SerialSession &session, base::Dialogs &dialogs,
                      const store::AppPaths &paths, QWidget *owner);

    WireLogWindow *window() const { return m_window; }
    void show();
    void close();

private:
    void keep(bool keep, bool withShownLines);
    void warn(const QString &why);

    link::SerialSession &m_session;
    base::Dialogs &m_dialogs;
    const store::AppPaths m_paths;
    link::WireLog *m_log = nullptr;
    WireLogWindow *m_window = nullptr;
    QString m_pendingWarning; // waits for the running operation to end
};

} // namespace caption::app
