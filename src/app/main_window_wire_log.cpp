// The main window's side of the wire log: the log itself, its window, the saved choice of
// keeping it in savefiles/wire.log, and the two ways in (the port status box's context menu
// and Ctrl+L), which leave the window's layout as it is.
#include "app/main_window.h"
#include "app/wire_log_window.h"
#include "base/dialogs.h"
#include "link/serial_session.h"
#include "link/wire_log.h"
#include "store/text_files.h"

#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTimer>

namespace caption::app {

namespace {
const QString kKeepSetting = QStringLiteral("wirelog.txt");
const QString kLogFile = QStringLiteral("wire.log");
} // namespace

void MainWindow::setUpWireLog()
{
    m_wireLog = new link::WireLog(this);
    m_wireLog->attach(m_session);
    m_wireLogWindow = new WireLogWindow(this);
    connect(m_wireLog, &link::WireLog::lineRead, m_wireLogWindow, &WireLogWindow::addLine);
    connect(m_wireLog, &link::WireLog::fileFailed, this, &MainWindow::warnWireLog);

    const bool keep =
        store::readFirstLine(m_paths.saveFile(kKeepSetting)).value_or(QString()).trimmed() ==
        QLatin1String("1");
    m_wireLogWindow->setKeepInFile(keep);
    keepWireLog(keep);
    connect(m_wireLogWindow, &WireLogWindow::keepInFileChanged, this, [this](bool keep) {
        keepWireLog(keep);
        m_paths.ensureSaveFolder();
        (void)store::writeText(m_paths.saveFile(kKeepSetting),
                               keep ? QStringLiteral("1") : QStringLiteral("0"));
    });

    auto *menu = new QMenu(m_portStatus);
    menu->setObjectName(QStringLiteral("PortStatusMenu"));
    QAction *open = menu->addAction(QStringLiteral("通信记录…"), this, &MainWindow::showWireLog);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    m_portStatus->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_portStatus, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_portStatus->mapToGlobal(at)); });
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(shortcut, &QShortcut::activated, this, &MainWindow::showWireLog);

    connect(&m_session, &link::SerialSession::operationEnded, this, [this] {
        if (m_wireLogWarning.isEmpty())
            return;
        // Queued: the handler that ran the operation unwinds first.
        QTimer::singleShot(0, this, [this] {
            const QString text = std::exchange(m_wireLogWarning, QString());
            m_dialogs.showMessage(text, WireLogWindow::caption(), base::MessageIcon::Warning);
        });
    });
}

void MainWindow::keepWireLog(bool keep)
{
    if (!keep) {
        m_wireLog->setFile(std::nullopt);
        return;
    }
    m_paths.ensureSaveFolder();
    m_wireLog->setFile(link::WireLogFile{m_paths.saveFile(kLogFile), link::kWireLogRotateBytes, 3});
}

void MainWindow::warnWireLog(const QString &why)
{
    const QString text = QStringLiteral("通信记录无法写入，发送照常进行：") + why;
    m_wireLogWindow->showWarning(text);
    // A message box in the middle of a transfer would hold it up: it waits for the end.
    if (m_session.isBusy())
        m_wireLogWarning = text;
    else
        m_dialogs.showMessage(text, WireLogWindow::caption(), base::MessageIcon::Warning);
}

void MainWindow::showWireLog()
{
    m_wireLogWindow->show();
    m_wireLogWindow->raise();
    m_wireLogWindow->activateWindow();
}

void MainWindow::closeWireLog()
{
    m_wireLogWindow->close();
}

} // namespace caption::app
