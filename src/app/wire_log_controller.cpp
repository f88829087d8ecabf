/*
 * Ties a session's wire log to its window and to an optional file on disk. The constructor
 * attaches the log, restores the saved choice, and only then listens for the user's changes, which
 * are applied and saved at once. File failures come back from the log as a signal; their message
 * box is held back while the session is busy and released by operationEnded.
 */
#include "app/wire_log_controller.h"

#include "app/wire_log_window.h"
#include "base/dialogs.h"
#include "link/serial_session.h"
#include "link/wire_log.h"
#include "store/text_files.h"

#include <QTimer>

namespace caption::app {

namespace {
const QString kKeepSetting = QStringLiteral("wirelog.txt");
const QString kLogFile = QStringLiteral("wire.log");
} // namespace

WireLogController::WireLogController(link::SerialSession &session, base::Dialogs &dialogs,
                                     const store::AppPaths &paths, QWidget *owner)
    : QObject(owner), m_session(session), m_dialogs(dialogs), m_paths(paths),
      m_log(new link::WireLog(this))
{
    m_log->attach(m_session);
    m_window = new WireLogWindow(*m_log, owner);
    connect(m_log, &link::WireLog::fileFailed, this, &WireLogController::warn);

    const bool kept =
        store::readFirstLine(m_paths.saveFile(kKeepSetting)).value_or(QString()).trimmed() ==
        QLatin1String("1");
    m_window->setKeepInFile(kept);
    // At start-up the file takes new lines only; ticking the box later also writes the lines
    // already kept.
    keep(kept, false);
    connect(m_window, &WireLogWindow::keepInFileChanged, this, [this](bool kept) {
        keep(kept, true);
        m_paths.ensureSaveFolder();
        (void)store::writeText(m_paths.saveFile(kKeepSetting),
                               kept ? QStringLiteral("1") : QStringLiteral("0"));
    });

    connect(&m_session, &link::SerialSession::operationEnded, this, [this] {
        if (m_pendingWarning.isEmpty())
            return;
        // Queued: the handler that ran the operation unwinds first.
        QTimer::singleShot(0, this, [this] {
            // The text is taken and cleared before the box opens, because exec() runs an event
            // loop in which another operation may end and look at it.
            const QString text = std::exchange(m_pendingWarning, QString());
            m_dialogs.showMessage(text, WireLogWindow::caption(), base::MessageIcon::Warning);
        });
    });
}

// Switching off detaches the file from the log; the log itself goes on collecting lines for the
// window.
void WireLogController::keep(bool keep, bool withShownLines)
{
    if (!keep) {
        m_log->setFile(std::nullopt);
        return;
    }
    m_paths.ensureSaveFolder();
    m_log->setFile(link::WireLogFile{m_paths.saveFile(kLogFile), link::kWireLogRotateBytes, 3},
                   withShownLines ? link::WireLog::FileStart::WithKeptLines
                                  : link::WireLog::FileStart::NewLines);
}

// The label in the window changes at once, even during a send. If several failures arrive while
// busy, each replaces the last, so one box appears with the newest reason.
void WireLogController::warn(const QString &why)
{
    const QString text = QStringLiteral("通信记录无法写入，发送照常进行：") + why;
    m_window->showWarning(text);
    // A message box in the middle of a transfer would hold it up: it waits for the end.
    if (m_session.isBusy())
        m_pendingWarning = text;
    else
        m_dialogs.showMessage(text, WireLogWindow::caption(), base::MessageIcon::Warning);
}

void WireLogController::show()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WireLogController::close()
{
    // The window is not set to delete itself on close, so this merely hides it and m_window stays
    // usable for the next show().
    m_window->close();
}

} // namespace caption::app
