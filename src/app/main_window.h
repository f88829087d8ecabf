#pragma once

#include "admin/address_book.h"
#include "app/panel_id.h"
#include "app/startup_files.h"
#include "link/addressing.h"
#include "link/operation_context.h"
#include "publish/send_modes.h"
#include "store/app_paths.h"
#include "store/device_model.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace caption::link {
class PortChoice;
class SerialSession;
} // namespace caption::link

namespace caption::admin {
class AddressBookView;
class OtherFunctionsArea;
} // namespace caption::admin
namespace caption::publish {
class DotPreviewWindow;
class PictureMessagePanel;
class SendPanel;
class StaticPicturePanel;
} // namespace caption::publish
namespace caption::settings {
class ScrollParamsPanel;
}

namespace caption::base {
class Dialogs;
}
namespace caption::widgets {
class PopupList;
}

namespace caption::app {

class DotPreviewController;
struct HelpTopic;
class PortMapWindow;
class SecondaryWindow;
class WireLogController;
class WireLogWindow;

// The main window (Form1): the panel buttons, the addressing group, the work area with one
// panel at a time, the address book and the collapsible other-functions area.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // The window keeps its own copy of the program folder; its panels work on that copy.
    explicit MainWindow(const link::OperationContext &context, QWidget *parent = nullptr);
    ~MainWindow() override;

    static const QString &caption();

    // Runs once when the program starts, behind the welcome window.
    void startUp();
    // Saves the send mode and closes every window.
    void shutDown();

    void showPanel(PanelId panel);
    PanelId panelId() const { return m_panelId; }
    void toggleOtherFunctions();
    bool otherFunctionsShown() const { return m_otherFunctionsShown; }
    publish::SendMode sendMode() const;
    void setSendMode(int mode);
    void applyModel(store::DeviceModel model);
    store::DeviceModel deviceModel() const { return m_model; }
    QStringList fontFamilies() const { return m_fontFamilies; }
    QString composeText() const;

    // True while the secondary window (Form2) is shown.
    bool secondaryShown() const;
    SecondaryWindow *secondaryWindow();
    void showTextWindow(const QString &caption, int heightTwips, const QString &text,
                        bool bringToFront);

    link::AddressingChoice addressingChoice() const;
    // The port and baud lists' choice behind the session.
    link::PortChoice &portChoice() { return *m_portChoice; }
    admin::AddressBook &addressBook() { return m_addressBook; }

    // The handlers of the other-functions items and the three pop-up lists.
    void runItem(int index);
    void choosePort(int index);
    void chooseBaud(int index);
    void chooseDisplayItems(int index);
    void writeDeviceAddress(const QString &address);
    void showHelp(const HelpTopic &topic);
    void scanDevices();
    // "通信记录": the window of the session's wire log.
    void showWireLog();
    WireLogWindow *wireLogWindow() const;
    // "点阵预览": the dots the current panel's download would send, kept up to date.
    void showDotPreview();
    publish::DotPreviewWindow *dotPreviewWindow() const;
    // "串口映射…": where each COM port leads, saved in savefiles/ports.txt.
    void showPortMapEditor();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildPanelBar();
    void buildAddressing();
    void buildWorkArea();
    void arrangeWindow();
    void checkAddressField();
    void hidePortAndBaudLists();
    void popUpNextTo(widgets::PopupList *list, int item, int leftTwips, int topTwips);
    void showPortStatus(const QString &text);
    void restorePortAndBaud();
    void buildPortStatusMenu();
    void confirmSend(const link::AddressTarget &target);

    link::SerialSession &m_session;
    base::Dialogs &m_dialogs;
    store::AppPaths m_paths;
    const link::OperationContext m_context;
    link::PortChoice *m_portChoice = nullptr;
    admin::AddressBook m_addressBook;

    PanelId m_panelId = PanelId::Send;
    bool m_otherFunctionsShown = false;
    store::DeviceModel m_model = store::DeviceModel::VX48;
    QStringList m_fontFamilies;
    bool m_shutDown = false;
    bool m_closePending = false;

    QList<QPushButton *> m_panelButtons;
    QList<QGroupBox *> m_panels;
    QButtonGroup *m_addressing = nullptr;
    QLineEdit *m_addressField = nullptr;
    QLabel *m_portStatus = nullptr;
    QLabel *m_sentConfirmation = nullptr;
    publish::SendPanel *m_sendPanel = nullptr;
    settings::ScrollParamsPanel *m_scrollParams = nullptr;
    publish::PictureMessagePanel *m_pictureMessages = nullptr;
    publish::StaticPicturePanel *m_staticPictures = nullptr;
    admin::AddressBookView *m_addressBookView = nullptr;
    admin::OtherFunctionsArea *m_otherFunctions = nullptr;
    widgets::PopupList *m_portList = nullptr;
    widgets::PopupList *m_baudList = nullptr;
    widgets::PopupList *m_displayItems = nullptr;
    QPointer<SecondaryWindow> m_secondary;
    QPointer<PortMapWindow> m_portMapEditor;
    WireLogController *m_wireLog = nullptr;
    DotPreviewController *m_dotPreview = nullptr;
};

} // namespace caption::app
