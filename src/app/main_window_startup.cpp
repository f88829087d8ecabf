// Start-up and shutdown of the main window, in the order the console has always followed.
#include "admin/address_book_view.h"
#include "admin/display_control.h"
#include "admin/other_functions_area.h"
#include "app/dot_preview_controller.h"
#include "app/main_window.h"
#include "app/port_map_window.h"
#include "app/secondary_window.h"
#include "app/wire_log_controller.h"
#include "convert/selector_lists.h"
#include "link/port_choice.h"
#include "link/port_errors.h"
#include "link/serial_session.h"
#include "publish/picture_message_panel.h"
#include "publish/send_panel.h"
#include "publish/static_picture_panel.h"
#include "store/slot_records.h"
#include "store/stale_temporaries.h"
#include "store/text_files.h"
#include "widgets/popup_list.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTimer>

namespace caption::app {

namespace {

const QString kDefaultComposeText = QStringLiteral("视频彩色字幕机信息发布程序。");
// A display that never shows the window does not hold the start for longer than this.
constexpr int kWelcomePaintGuardMs = 500;

// Waits until a window has been painted once.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window) : m_window(window) { window->installEventFilter(this); }

    void wait(int guardMs)
    {
        if (m_painted)
            return;
        QTimer::singleShot(guardMs, &m_loop, &QEventLoop::quit);
        m_loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Once this paint has been drawn and handed to the screen.
            QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
        }
        return false;
    }

private:
    QWidget *m_window;
    QEventLoop m_loop;
    bool m_painted = false;
};

} // namespace

void MainWindow::restorePortAndBaud()
{
    const int port = m_portChoice->restoredPortIndex();
    m_portList->setCurrentIndex(port);
    m_portChoice->selectPort(port, secondaryShown());
    const int baud = m_portChoice->restoredBaudCode();
    m_baudList->setCurrentIndex(baud);
    m_portChoice->selectBaud(baud, secondaryShown());
}

void MainWindow::startUp()
{
    // 1. The welcome window while the main window is prepared out of sight. The window
    // system shows a new window a moment after it is asked to: the preparation below waits
    // for its first paint (a frame or so), or would hold the event loop until it is over.
    SecondaryWindow *welcome = secondaryWindow();
    FirstPaint painted(welcome);
    welcome->showWelcome();
    hide();
    painted.wait(kWelcomePaintGuardMs);

    // 2-3. Dots are dark below 0xCFFFFF (a constant of the rasteriser); the bottom area
    // collapsed, the send panel in front.
    m_otherFunctionsShown = false;
    m_otherFunctions->setExpanded(false);
    showPanel(PanelId::Send);

    // 4. First choices of the panel lists; the address field.
    setSendMode(0);
    m_addressField->setText(QStringLiteral("0"));

    // 5. The display-items list.
    m_displayItems->setItems(admin::displayItemEntries());
    m_displayItems->setCurrentIndex(0);

    // 6-7. The font lists' order; the caption.
    m_fontFamilies = convert::orderFontFamilies(QFontDatabase::families());
    m_sendPanel->setFontFamilies(m_fontFamilies);
    m_pictureMessages->setFontFamilies(m_fontFamilies);
    m_staticPictures->setFontFamilies(m_fontFamilies);
    setWindowTitle(caption());

    // 8. The compose text of the last scroll sent in mode 0.
    QString composeText = store::readTextRecord(m_paths, store::TextRecord::ScrollLarge);
    if (composeText.isEmpty())
        composeText = kDefaultComposeText;
    m_sendPanel->setStartText(composeText);

    // 9. The window's arrangement; the settings folder.
    arrangeWindow();
    m_paths.ensureSaveFolder();
    store::removeStaleTemporaries(m_paths, QDateTime::currentDateTime());

    // 10. The address book.
    m_addressBook.load();
    m_addressBookView->refresh();

    // 11. The serial port: the lists restored while the welcome window keeps them quiet.
    m_session.setSettings(link::SerialSession::settingsFor(115200));
    restorePortAndBaud();

    // 12. The address field again; the device model.
    m_addressField->setText(QStringLiteral("0"));
    if (const std::optional<store::DeviceModel> model = store::readDeviceModel(m_paths))
        applyModel(*model);

    // 13. The main window comes up, the welcome window goes.
    show();
    if (m_secondary)
        m_secondary->hide();
    hidePortAndBaudLists();
    arrangeWindow();

    // 14. The send mode of the last run.
    if (const std::optional<publish::SendMode> mode = readLastSendMode(m_paths))
        setSendMode(publish::modeNumber(*mode));

    // 15. The welcome window for good.
    show();
    if (m_secondary)
        m_secondary->close();

    // 16. The port tried once.
    if (m_portChoice->portListIndex() >= 1)
        m_session.runOnOpenPort([] { return int(link::PortError::None); });
}

void MainWindow::shutDown()
{
    m_shutDown = true;
    (void)writeLastSendMode(m_paths, sendMode());
    if (m_secondary)
        m_secondary->close();
    m_wireLog->close();
    m_dotPreview->close();
    if (m_portMapEditor)
        m_portMapEditor->close();
    close();
}

} // namespace caption::app
