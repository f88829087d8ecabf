/*
 * Builds the main window and connects its parts: five work panels of which one is visible, the
 * address book, the other-functions area, the pop-up lists and the helper windows. Panels fetch
 * the addressing through a function when they need it, and recorded lists flow from the editor
 * panels back to the send panel. Device work started here first acquires an OperationGuard on the
 * shared session and is dropped if that fails. A close requested while the session is busy is put
 * off until the operation has ended.
 */
#include "app/main_window.h"

#include "admin/address_book_view.h"
#include "admin/device_identity.h"
#include "admin/display_control.h"
#include "admin/other_function_items.h"
#include "admin/other_functions_area.h"
#include "app/dot_preview_controller.h"
#include "app/help_topics.h"
#include "app/port_map_window.h"
#include "app/secondary_window.h"
#include "app/transfer_progress_view.h"
#include "app/wire_log_controller.h"
#include "base/dialogs.h"
#include "base/twips.h"
#include "link/port_choice.h"
#include "link/port_target.h"
#include "link/serial_session.h"
#include "publish/picture_message_panel.h"
#include "publish/send_confirmation.h"
#include "publish/send_panel.h"
#include "publish/shortcut_panel.h"
#include "publish/static_picture_panel.h"
#include "settings/scroll_params_panel.h"
#include "settings/status_report.h"
#include "widgets/popup_list.h"
#include "widgets/tab_order.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>

namespace caption::app {

namespace {

// Sizes and places are in twips and go through base::px or base::twipsRect. The expanded height is
// the top of the other-functions area, 6850, plus its full height of 3150. Collapsed, its 760 bar
// ends at 7610, inside 7700.
constexpr int kWidth = 9600;
constexpr int kHeightCollapsed = 7700;
constexpr int kHeightExpanded = 10000;
constexpr int kWorkLeft = 120;
constexpr int kWorkWidth = 9255;
// The send panel starts below the addressing row, so that nothing of it lies over the
// options; its foot stays where it was, and the address book with it.
constexpr int kSendPanelTop = 1260;
// Moving the top from 1020 to 1260 takes 240 off the height: 2415 - 240 = 2175, so the foot stays
// at 3435. The address book then starts at 4035 and the other-functions area at 4035 + 2415 + 400
// = 6850.
constexpr int kSendPanelHeight = 2415 - (kSendPanelTop - 1020);
constexpr int kEditorTop = 1260;
constexpr int kAddressBookTop = kSendPanelTop + kSendPanelHeight + 600;
constexpr int kAddressBookHeight = 2415;
constexpr int kOtherFunctionsTop = kAddressBookTop + kAddressBookHeight + 400;

// One button of the panel bar, with left and width in twips. The name becomes the widget's object
// name and is read as Latin-1, so keep it plain ASCII.
struct PanelButton
{
    PanelId panel;
    int left;
    int width;
    const char *name;
};

// Left to right as the bar shows them.
constexpr PanelButton kPanelButtons[] = {
    {PanelId::PictureMessages, 240, 1800, "Command15"},
    {PanelId::Shortcuts, 2160, 1920, "Command_Shortcuts"},
    {PanelId::StaticPictures, 4200, 2040, "Command_StaticPictures"},
    {PanelId::ScrollParameters, 6360, 1440, "Command_ScrollParameters"},
    {PanelId::Send, 7920, 1440, "Command32"},
};

// The captions stand in panelIndex order, as do kPanelHeights and the panels appended in
// buildWorkArea. A new panel needs its entry at the same place in all three; kPanelButtons is free
// to follow the screen order instead.
QString panelCaption(PanelId panel)
{
    static const QStringList captions{
        QStringLiteral("字幕发送界面"), QStringLiteral("设置滚动参数"),
        QStringLiteral("编辑静止图文及台标"), QStringLiteral("编辑组合滚动快捷"),
        QStringLiteral("编辑滚动图文短信")};
    return captions.at(panelIndex(panel));
}

// Editor panels: heights in twips, by PanelId.
constexpr int kPanelHeights[kPanelCount] = {kSendPanelHeight, 2430, 2430, 2630, 2430};

// The editors start at 1260 and the address book at 4035, so a height up to 2775 keeps a panel
// clear of it. The tallest now is 2630, which ends at 3890.
constexpr int panelHeight(PanelId panel)
{
    return kPanelHeights[panelIndex(panel)];
}

} // namespace

// The order of the steps matters. The work area comes before the code that connects to m_sendPanel
// or passes panel pointers to the preview, and the pop-up lists come before the connections that
// move their current index. showPanel() needs the buttons and panels in place, and the tab order
// is set last, when the widgets exist. In the initialiser list, m_context and m_portChoice are
// built from other members, which must therefore be declared ahead of them in the class.
MainWindow::MainWindow(const link::OperationContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_session(context.session), m_dialogs(context.dialogs),
      m_paths(context.paths), m_context{m_session, m_dialogs, m_paths, context.dryRun,
                                        context.canPickFiles},
      m_portChoice(new link::PortChoice(m_session, m_paths, this)),
      m_addressBook(m_paths, m_dialogs)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption());
    // Without tracking, move events would arrive only while a button is held, and mouseMoveEvent()
    // could not clear the item highlight as the pointer passes.
    setMouseTracking(true);
    setFixedSize(base::px(kWidth), base::px(kHeightCollapsed));

    buildPanelBar();
    buildAddressing();
    buildWorkArea();

    m_addressBookView = new admin::AddressBookView(m_addressBook, this);
    m_addressBookView->setGeometry(
        base::twipsRect(kWorkLeft, kAddressBookTop, kWorkWidth, kAddressBookHeight));
    connect(m_addressBookView, &admin::AddressBookView::scanRequested, this,
            &MainWindow::scanDevices);
    connect(m_addressBookView, &admin::AddressBookView::helpRequested, this,
            [this] { showHelp(addressBookHelpTopic()); });

    // The area starts with the height of its bar alone, which matches the collapsed window height
    // set above.
    m_otherFunctions = new admin::OtherFunctionsArea(this);
    m_otherFunctions->setGeometry(
        base::twipsRect(0, kOtherFunctionsTop, kWidth, admin::OtherFunctionsArea::kBarHeightTwips));
    connect(m_otherFunctions, &admin::OtherFunctionsArea::toggleClicked, this,
            &MainWindow::toggleOtherFunctions);
    connect(m_otherFunctions, &admin::OtherFunctionsArea::itemClicked, this, &MainWindow::runItem);
    connect(m_otherFunctions, &admin::OtherFunctionsArea::backgroundHovered, this,
            &MainWindow::hidePortAndBaudLists);

    // At the right of the bottom bar, which is part of the other-functions area: shown in
    // both heights, and clear of the item groups below it.
    m_portStatus = new QLabel(m_otherFunctions);
    m_portStatus->setObjectName(QStringLiteral("PortStatus"));
    m_portStatus->setFrameShape(QFrame::Panel);
    m_portStatus->setFrameShadow(QFrame::Sunken);
    m_portStatus->setGeometry(base::twipsRect(6600, 30, 2880, 700));
    // Just above the port status box, in the gap below the address book.
    m_sentConfirmation = new QLabel(this);
    m_sentConfirmation->setObjectName(QStringLiteral("SentConfirmation"));
    m_sentConfirmation->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The top is 4035 + 2415 + 40 = 6490 and the foot 6820, just clear of the area at 6850. The
    // right edge, 9480, lines up with that of the port status box, 6600 + 2880.
    m_sentConfirmation->setGeometry(
        base::twipsRect(3600, kAddressBookTop + kAddressBookHeight + 40, 9480 - 3600, 330));
    connect(m_sendPanel, &publish::SendPanel::sent, this, &MainWindow::confirmSend);

    m_portList =
        new widgets::PopupList(QStringLiteral("Combo1"), link::PortChoice::portListItems(), this);
    m_portList->setToolTip(QStringLiteral("选择或关闭串口"));
    m_portList->setToolTipsVisible(true);
    m_baudList =
        new widgets::PopupList(QStringLiteral("Combo2"), link::PortChoice::baudListItems(), this);
    m_displayItems =
        new widgets::PopupList(QStringLiteral("Combo20"), admin::displayItemEntries(), this);
    connect(m_portList, &widgets::PopupList::chosen, this, &MainWindow::choosePort);
    connect(m_baudList, &widgets::PopupList::chosen, this, &MainWindow::chooseBaud);
    connect(m_displayItems, &widgets::PopupList::chosen, this, &MainWindow::chooseDisplayItems);
    // Needs m_portList to exist, because showPortStatus() also sets that list's tooltip. It fills
    // the box with the present status; the connection to statusChanged below brings the later
    // ones.
    showPortStatus(m_portChoice->statusText());
    m_wireLog = new WireLogController(m_session, m_dialogs, m_paths, this);
    // The controller gets a function rather than a value, so each refresh sees the panel in front
    // at that moment.
    m_dotPreview = new DotPreviewController(
        m_session, m_dialogs, m_paths, {m_sendPanel, m_staticPictures, m_pictureMessages},
        [this] { return m_panelId; }, this);
    buildPortStatusMenu();

    new TransferProgressView(m_session, this);
    connect(m_portChoice, &link::PortChoice::statusChanged, this, &MainWindow::showPortStatus);
    // Finishes a close that closeEvent() refused while the session was busy. The second attempt
    // goes through closeEvent() again, so it is put off once more if another operation has started
    // meanwhile.
    connect(&m_session, &link::SerialSession::operationEnded, this, [this] {
        // Queued: the handler that ran the operation unwinds first.
        if (m_closePending)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    connect(m_portChoice, &link::PortChoice::portListIndexChanged, m_portList,
            &widgets::PopupList::setCurrentIndex);
    connect(m_portChoice, &link::PortChoice::baudListIndexChanged, m_baudList,
            &widgets::PopupList::setCurrentIndex);
    // The connections above carry only later changes, so the lists are given their starting
    // positions by hand.
    m_portList->setCurrentIndex(m_portChoice->portListIndex());
    m_baudList->setCurrentIndex(m_portChoice->baudListIndex());
    m_displayItems->setCurrentIndex(0);
    showPanel(PanelId::Send);
    widgets::setReadingTabOrder(this);
}

MainWindow::~MainWindow()
{
    // Deleted in the destructor body, while the members of this class still exist. The closed
    // signal sets m_secondary to null, so a window that has already closed is not touched here.
    if (m_secondary)
        delete m_secondary;
}

const QString &MainWindow::caption()
{
    static const QString text = QStringLiteral("MRK4820视频彩色字幕机信息发布程序RB-V1.0");
    return text;
}

void MainWindow::buildPanelBar()
{
    for (const PanelButton &spec : kPanelButtons) {
        auto *button = new QPushButton(panelCaption(spec.panel), this);
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setGeometry(base::twipsRect(spec.left, 120, spec.width, 495));
        connect(button, &QPushButton::clicked, this,
                [this, panel = spec.panel] { showPanel(panel); });
        // The buttons are kept in kPanelButtons order; showPanel() relies on the two sharing an
        // index.
        m_panelButtons.append(button);
    }
    auto *help = new QPushButton(QStringLiteral("帮助"), this);
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setGeometry(base::twipsRect(8640, 900, 720, 345));
    // Panel and send mode are read at the click, so the one button follows whatever is in front.
    connect(help, &QPushButton::clicked, this,
            [this] { showHelp(panelHelpTopic(m_panelId, sendMode())); });
}

void MainWindow::buildAddressing()
{
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("AddressingFrame"));
    frame->setGeometry(base::twipsRect(4460, 785, 4100, 465)); // clear of the panels at 1260
    m_addressing = new QButtonGroup(this);
    m_addressing->setObjectName(QStringLiteral("Option2"));
    const struct
    {
        link::AddressingMode mode;
        const char *text;
        int left;
        int width;
    } options[] = {{link::AddressingMode::Broadcast, "按广播", 0, 1000},
                   {link::AddressingMode::Queue, "按地址队列", 1000, 1300},
                   {link::AddressingMode::OneAddress, "按指定地址", 2300, 1300}};
    for (const auto &option : options) {
        auto *radio = new QRadioButton(QString::fromUtf8(option.text), frame);
        radio->setObjectName(QStringLiteral("Option2_%1").arg(int(option.mode)));
        radio->setGeometry(base::twipsRect(option.left, 60, option.width, 375));
        // The mode's number serves as the button id, so addressingChoice() can cast checkedId()
        // straight back to the mode.
        m_addressing->addButton(radio, int(option.mode));
    }
    // One option must be checked from the start, since checkedId() gives -1 for none. The group is
    // exclusive, so from then on a click moves the choice but cannot remove it.
    m_addressing->button(int(link::AddressingMode::Broadcast))->setChecked(true);
    m_addressField = new QLineEdit(QStringLiteral("0"), frame);
    m_addressField->setObjectName(QStringLiteral("Text1"));
    m_addressField->setAlignment(Qt::AlignCenter);
    m_addressField->setGeometry(base::twipsRect(3600, 60, 500, 375));
    connect(m_addressField, &QLineEdit::textChanged, this, &MainWindow::checkAddressField);
}

// Creates the five panels in the same rectangle apart from the height. They must be appended to
// m_panels in panelIndex order, because showPanel() picks them by that index. Each gets a function
// that calls addressingChoice(), so an operation uses the options and address as they stand when
// it asks, not as they were when the panel was built.
void MainWindow::buildWorkArea()
{
    m_sendPanel = new publish::SendPanel(m_context, this);
    m_sendPanel->setGeometry(
        base::twipsRect(kWorkLeft, kSendPanelTop, kWorkWidth, panelHeight(PanelId::Send)));
    m_sendPanel->setAddressingSource([this] { return addressingChoice(); });
    m_panels.append(m_sendPanel);
    m_scrollParams = new settings::ScrollParamsPanel(m_context, this);
    m_scrollParams->setGeometry(
        base::twipsRect(kWorkLeft, kEditorTop, kWorkWidth, panelHeight(PanelId::ScrollParameters)));
    m_scrollParams->setAddressingSource([this] { return addressingChoice(); });
    m_panels.append(m_scrollParams);
    m_staticPictures = new publish::StaticPicturePanel(m_context, this);
    m_staticPictures->setGeometry(
        base::twipsRect(kWorkLeft, kEditorTop, kWorkWidth, panelHeight(PanelId::StaticPictures)));
    m_staticPictures->setAddressingSource([this] { return addressingChoice(); });
    // A list recorded in an editor must also appear on the send panel, under the mode that sends
    // it. Stored pictures and shortcuts each have one fixed mode; picture messages pass the mode
    // along in their signal.
    connect(m_staticPictures, &publish::StaticPicturePanel::recorded, this,
            [this](const store::SlotList &list) {
                m_sendPanel->showRecordedList(publish::SendMode::StoredPicture, list.listText,
                                              list.lines);
            });
    m_panels.append(m_staticPictures);
    auto *shortcuts = new publish::ShortcutPanel(m_context, this);
    shortcuts->setGeometry(
        base::twipsRect(kWorkLeft, kEditorTop, kWorkWidth, panelHeight(PanelId::Shortcuts)));
    shortcuts->setAddressingSource([this] { return addressingChoice(); });
    connect(shortcuts, &publish::ShortcutPanel::recorded, this,
            [this](const store::SlotList &list) {
                m_sendPanel->showRecordedList(publish::SendMode::ScrollShortcut, list.listText,
                                              list.lines);
            });
    m_panels.append(shortcuts);
    m_pictureMessages = new publish::PictureMessagePanel(m_context, this);
    m_pictureMessages->setGeometry(
        base::twipsRect(kWorkLeft, kEditorTop, kWorkWidth, panelHeight(PanelId::PictureMessages)));
    m_pictureMessages->setAddressingSource([this] { return addressingChoice(); });
    connect(m_pictureMessages, &publish::PictureMessagePanel::recorded, this,
            [this](publish::SendMode mode, const store::SlotList &list) {
                m_sendPanel->showRecordedList(mode, list.listText, list.lines);
            });
    m_panels.append(m_pictureMessages);
}

void MainWindow::showPanel(PanelId panel)
{
    // An index outside 0 to kPanelCount - 1 changes nothing. The check has to come first, because
    // m_panels.at() below requires a valid index.
    if (panelIndex(panel) < 0 || panelIndex(panel) >= kPanelCount)
        return;
    // Enabling all buttons before disabling one means the previous panel need not be known, and
    // only the button of the panel in front ends up disabled.
    for (QPushButton *button : m_panelButtons)
        button->setEnabled(true);
    for (qsizetype i = 0; i < qsizetype(std::size(kPanelButtons)); ++i) {
        if (kPanelButtons[i].panel == panel)
            m_panelButtons.at(i)->setEnabled(false);
    }
    // Set before the preview is told at the end, because the preview controller reads the panel
    // back through m_panelId.
    m_panelId = panel;
    for (int p = 0; p < kPanelCount; ++p)
        m_panels.at(p)->setVisible(p == panelIndex(panel));
    // Panels are brought up to date each time they come to the front, not only once. The send
    // panel gets its own current mode applied again; the shortcut panel needs no such step.
    if (panel == PanelId::Send)
        m_sendPanel->applySendMode(publish::modeNumber(m_sendPanel->sendMode()));
    if (panel == PanelId::ScrollParameters)
        m_scrollParams->loadScrollParams();
    if (panel == PanelId::PictureMessages)
        m_pictureMessages->open();
    if (panel == PanelId::StaticPictures)
        m_staticPictures->open();
    // A panel laid out by a layout has its places only once shown.
    QWidget *shown = m_panels.at(panelIndex(panel));
    if (shown->layout())
        shown->layout()->activate();
    widgets::setReadingTabOrder(shown);
    if (m_dotPreview)
        m_dotPreview->panelChanged();
}

// The flag is flipped before it is used, so the area and the window height, which arrangeWindow()
// takes from the same flag, change together.
void MainWindow::toggleOtherFunctions()
{
    m_otherFunctions->flipToggleCaption();
    m_otherFunctionsShown = !m_otherFunctionsShown;
    m_otherFunctions->setExpanded(m_otherFunctionsShown);
    arrangeWindow();
}

void MainWindow::arrangeWindow()
{
    // Skipped while the window is minimised. Restoring it raises a window state change, and
    // changeEvent() calls this again, so a size missed meanwhile is applied then.
    if (!isMinimized())
        setFixedSize(base::px(kWidth),
                     base::px(m_otherFunctionsShown ? kHeightExpanded : kHeightCollapsed));
}

void MainWindow::setSendMode(int mode)
{
    m_sendPanel->applySendMode(mode);
}

publish::SendMode MainWindow::sendMode() const
{
    return m_sendPanel->sendMode();
}

QString MainWindow::composeText() const
{
    return m_sendPanel->composeText();
}

// The description label and the adjust lists are enabled for VX32 and disabled for other models.
// The result of storing the model is discarded on purpose: the choice holds for this run even if
// it could not be written.
void MainWindow::applyModel(store::DeviceModel model)
{
    m_model = model;
    m_addressBookView->setDescriptionLabelEnabled(model == store::DeviceModel::VX32);
    m_pictureMessages->setAdjustListsEnabled(model == store::DeviceModel::VX32);
    (void)store::writeDeviceModel(m_paths, model);
}

bool MainWindow::secondaryShown() const
{
    return m_secondary && m_secondary->isVisible();
}

// Creates the window on first use and returns the same one until it reports closed. Callers should
// ask again each time rather than keep the pointer, which a close makes stale.
SecondaryWindow *MainWindow::secondaryWindow()
{
    if (!m_secondary) {
        m_secondary = new SecondaryWindow(this);
        // A closed window is gone: the next use starts from a fresh one.
        connect(m_secondary, &SecondaryWindow::closed, this, [this] { m_secondary = nullptr; });
    }
    return m_secondary;
}

void MainWindow::showTextWindow(const QString &caption, int heightTwips, const QString &text,
                                bool bringToFront)
{
    secondaryWindow()->showTextWindow(caption, heightTwips, text, bringToFront);
}

// Gathers the addressing as it stands now: the checked option, the address text unparsed, and the
// rows of the address book whichever option is chosen.
link::AddressingChoice MainWindow::addressingChoice() const
{
    return {link::AddressingMode(m_addressing->checkedId()), m_addressField->text(),
            m_addressBook.rows()};
}

void MainWindow::checkAddressField()
{
    const link::AddressFieldCheck check = link::checkAddressField(m_addressField->text());
    if (check.accepted)
        return;
    m_dialogs.showMessage(check.message, link::AddressMessages::ErrorTitle,
                          base::MessageIcon::Error);
    // Changing the text fires textChanged and so runs this check again on "0"; the reset text must
    // therefore be one that the check accepts, or the message would come up again.
    m_addressField->setText(QStringLiteral("0"));
}

void MainWindow::confirmSend(const link::AddressTarget &target)
{
    m_sentConfirmation->setText(
        publish::sentConfirmation(target, m_session.baudRate(), QTime::currentTime()));
}

// Updates the box and both tooltips together, since they name the same device path. When there is
// no rate note, the box's tooltip is the path alone, without an empty second line.
void MainWindow::showPortStatus(const QString &text)
{
    m_portStatus->setText(text);
    const QString path = m_session.devicePath();
    const QString note = link::rateNote(path);
    m_portStatus->setToolTip(note.isEmpty() ? path : path + QStringLiteral("\n") + note);
    m_portList->setToolTip(QStringLiteral("选择或关闭串口") + QStringLiteral("\n") +
                           m_session.devicePath());
}

// The port status box's menu: right-click, or the menu key once Tab has reached the box. Each
// entry also has its own keys, which work anywhere in the main window.
void MainWindow::buildPortStatusMenu()
{
    auto *menu = new QMenu(m_portStatus);
    menu->setObjectName(QStringLiteral("PortStatusMenu"));
    const auto entry = [this, menu](const QString &text, const QKeySequence &keys,
                                    void (MainWindow::*run)()) {
        auto *action = new QAction(text, this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, run);
        addAction(action); // the keys work while the menu is closed
        menu->addAction(action);
    };
    entry(QStringLiteral("通信记录…"), QKeySequence(Qt::CTRL | Qt::Key_L),
          &MainWindow::showWireLog);
    entry(QStringLiteral("点阵预览"), QKeySequence(Qt::CTRL | Qt::Key_P),
          &MainWindow::showDotPreview);
    entry(QStringLiteral("串口映射…"), QKeySequence(Qt::CTRL | Qt::Key_M),
          &MainWindow::showPortMapEditor);
    // A label takes no focus by default; without this policy Tab would pass the box by and the
    // menu key would never reach it.
    m_portStatus->setFocusPolicy(Qt::TabFocus);
    // With this policy Qt emits customContextMenuRequested instead of handling the request itself.
    // The point it passes is relative to the box, so it is mapped to the screen before the menu
    // pops up.
    m_portStatus->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_portStatus, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_portStatus->mapToGlobal(at)); });
}

void MainWindow::showWireLog()
{
    m_wireLog->show();
}

WireLogWindow *MainWindow::wireLogWindow() const
{
    return m_wireLog->window();
}

void MainWindow::showDotPreview()
{
    m_dotPreview->show();
}

publish::DotPreviewWindow *MainWindow::dotPreviewWindow() const
{
    return m_dotPreview->window();
}

void MainWindow::showPortMapEditor()
{
    // The editor is created once and kept, so saved is connected only once, while load() runs at
    // each opening.
    if (!m_portMapEditor) {
        m_portMapEditor = new PortMapWindow(m_paths, m_dialogs, this);
        // The box's tooltip names the path in use, which the map may just have changed.
        connect(m_portMapEditor, &PortMapWindow::saved, this,
                [this] { showPortStatus(m_portChoice->statusText()); });
    }
    m_portMapEditor->load();
    m_portMapEditor->open();
    m_portMapEditor->raise();
    m_portMapEditor->activateWindow();
}

void MainWindow::hidePortAndBaudLists()
{
    m_portList->close();
    m_baudList->close();
}

// The offsets count from the top left corner of the item's label: 150 and -70 open the list 150
// twips to the right of it and 70 above. The corner is mapped to this window first and then to the
// screen, where the list is placed.
void MainWindow::popUpNextTo(widgets::PopupList *list, int item, int leftTwips, int topTwips)
{
    const QWidget *label = m_otherFunctions->itemLabel(item);
    const QPoint itemTopLeft = label->mapTo(this, QPoint(0, 0));
    list->popUpAt(mapToGlobal(itemTopLeft + QPoint(base::px(leftTwips), base::px(topTwips))));
}

// Works in two stages. The first switch handles items that only open a window or a list, and
// returns without a guard; a choice made in such a list acquires its own guard later. Items that
// fall through to the second switch talk to the device and run under the guard taken between the
// two. A new action belongs in the first switch only if it starts no transfer itself. An unknown
// index does nothing.
void MainWindow::runItem(int index)
{
    const admin::OtherFunctionItem *item = admin::otherFunctionItem(index);
    if (!item)
        return;
    using enum admin::ItemAction;
    switch (item->action) {
    case AddressWriter: {
        SecondaryWindow *writer = secondaryWindow();
        // The same writer window may be reused for several clicks on this item. Without the unique
        // connection each click would add another, and one request would write the address several
        // times. It needs a member function as the slot; a lambda would not work with it.
        connect(writer, &SecondaryWindow::writeAddressRequested, this,
                &MainWindow::writeDeviceAddress, Qt::UniqueConnection);
        writer->showAddressWriter();
        return;
    }
    case BaudList:
        hidePortAndBaudLists();
        popUpNextTo(m_baudList, index, 150, -70);
        return;
    case PortList:
        popUpNextTo(m_portList, index, 150, -70);
        return;
    case DisplayItemsList: {
        const QWidget *label = m_otherFunctions->itemLabel(index);
        const QPoint itemTop = label->mapTo(this, QPoint(0, 0));
        // Unlike popUpNextTo(), this takes the horizontal place from the left edge of group 2 and
        // only the vertical one from the item, so the list opens at the same left position
        // whichever item was clicked.
        const QPoint groupLeft = m_otherFunctions->mapTo(this, m_otherFunctions->groupTopLeft(2));
        m_displayItems->popUpAt(
            mapToGlobal(QPoint(groupLeft.x() + base::px(150), itemTop.y() - base::px(50))));
        return;
    }
    case Help:
        showHelp(otherFunctionsHelpTopic());
        return;
    default:
        break;
    }
    // Lives to the end of the function and so covers the whole operation; if it is not acquired,
    // the click has no further effect.
    link::OperationGuard guard(m_session);
    if (!guard.acquired())
        return;
    switch (item->action) {
    case ReadParameters:
        // The address that was read replaces the one in the field. Without a result the field
        // keeps its text.
        if (const std::optional<quint8> address =
                admin::readDeviceParameters(m_context, *m_portChoice))
            m_addressField->setText(QString::number(*address));
        break;
    case StatusReport:
        // Hidden before the read, so that an earlier text does not stand there as if it were the
        // new report. If the read gives nothing, the window stays hidden.
        if (m_secondary)
            m_secondary->hide();
        if (const std::optional<QString> report =
                settings::readStatusReport(m_context, m_addressField->text()))
            showTextWindow(QStringLiteral("字幕信息"), 9500, *report, false);
        break;
    case DeletePowerOn:
        admin::deletePowerOnDisplays(m_context, addressingChoice());
        break;
    // Items can share an action and differ only in item->value, which is passed on to say what to
    // send; the display functions below work the same way.
    case CaptionSwitch:
        admin::sendCaptionSwitch(m_context, addressingChoice(), item->value);
        break;
    case Restart:
        admin::restartDevice(m_context, addressingChoice());
        break;
    case DisplayFunction:
        admin::sendDisplayFunction(m_context, addressingChoice(), item->value);
        break;
    default:
        break;
    }
}

void MainWindow::showHelp(const HelpTopic &topic)
{
    showTextWindow(helpCaption(topic), kHelpWindowHeight, readHelpText(m_paths, topic), true);
}

void MainWindow::writeDeviceAddress(const QString &address)
{
    {
        // The inner block ends the guard's life before the writer window is closed. The address
        // field changes only when the write returns an address, and then takes the returned text
        // rather than the requested one.
        link::OperationGuard guard(m_session);
        if (!guard.acquired())
            return;
        if (const std::optional<QString> written = admin::writeDeviceAddress(m_context, address))
            m_addressField->setText(*written);
    }
    // In every case the writer closes; the next one starts from "0".
    if (m_secondary)
        m_secondary->close();
}

void MainWindow::scanDevices()
{
    link::OperationGuard guard(m_session);
    if (!guard.acquired())
        return;
    // The scan walks the checked rows whatever addressing option is chosen.
    admin::scanDevices(m_context, m_addressBook.rows());
}

// Like the two functions after it, acts on a list choice only if the guard is acquired. Whether
// the secondary window is showing is asked at that moment and passed along.
void MainWindow::choosePort(int index)
{
    link::OperationGuard guard(m_session);
    if (guard.acquired())
        m_portChoice->selectPort(index, secondaryShown());
}

void MainWindow::chooseBaud(int index)
{
    link::OperationGuard guard(m_session);
    if (guard.acquired())
        m_portChoice->selectBaud(index, secondaryShown());
}

void MainWindow::chooseDisplayItems(int index)
{
    link::OperationGuard guard(m_session);
    if (guard.acquired())
        admin::chooseDisplayItems(m_context, *m_portChoice, addressingChoice(), index,
                                  secondaryShown());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Not in the middle of a transfer: the frame would be cut off and the port left behind.
    // The window closes as soon as the operation has ended.
    if (m_session.isBusy()) {
        // Remembers the request; the operationEnded handler set up in the constructor then calls
        // close(), which leads back here.
        m_closePending = true;
        event->ignore();
        return;
    }
    // The window can receive more than one close event, so the flag keeps the shutdown from being
    // repeated.
    if (!m_shutDown)
        shutDown();
    event->accept();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    // A move that arrives at the main window is not over an item, so a highlight left from before
    // has to go.
    m_otherFunctions->clearHighlight();
    QWidget::mouseMoveEvent(event);
}

void MainWindow::changeEvent(QEvent *event)
{
    // Covers the return from the minimised state, where arrangeWindow() had left the size alone.
    if (event->type() == QEvent::WindowStateChange)
        arrangeWindow();
    QWidget::changeEvent(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    // Sets the height from the current flag before the window is seen, even if the flag changed
    // while it was hidden.
    arrangeWindow();
    QWidget::showEvent(event);
}

} // namespace caption::app
