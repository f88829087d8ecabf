/*
 * Keeps the dot preview window in step with the panel in front. Showing the window, changing a
 * field, switching panels and choosing a picture all lead to refresh(), which asks the current
 * panel for a preview and hands it to the window with the session's baud rate. The shared state is
 * m_picture: while it names a file, the preview shows that file instead of the typed content, and
 * a field change or panel switch empties it.
 */
#include "app/dot_preview_controller.h"

#include "base/dialogs.h"
#include "convert/picture_import.h"
#include "link/serial_session.h"
#include "publish/dot_preview.h"
#include "publish/dot_preview_window.h"
#include "publish/picture_message_panel.h"
#include "publish/send_modes.h"
#include "publish/send_panel.h"
#include "publish/static_picture_panel.h"
#include "widgets/popup_list.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>

namespace caption::app {

namespace {

// Calls back after any change of a field inside the panel: text, list, box or option.
void onAnyChange(QWidget *panel, QObject *receiver, const std::function<void()> &changed)
{
    // The search is recursive but runs once, so a panel must have built its fields before this
    // call; fields added later are not watched.
    for (auto *box : panel->findChildren<QLineEdit *>())
        QObject::connect(box, &QLineEdit::textChanged, receiver, changed);
    for (auto *box : panel->findChildren<QPlainTextEdit *>())
        QObject::connect(box, &QPlainTextEdit::textChanged, receiver, changed);
    for (auto *list : panel->findChildren<QComboBox *>())
        QObject::connect(list, &QComboBox::currentIndexChanged, receiver, changed);
    // Only checkable buttons emit toggled, so a click on a plain push button causes no redraw and
    // keeps the chosen picture.
    for (auto *button : panel->findChildren<QAbstractButton *>())
        QObject::connect(button, &QAbstractButton::toggled, receiver, changed);
}

} // namespace

DotPreviewController::DotPreviewController(link::SerialSession &session, base::Dialogs &dialogs,
                                           const store::AppPaths &paths,
                                           const PreviewedPanels &panels,
                                           std::function<PanelId()> currentPanel, QWidget *owner)
    : QObject(owner), m_session(session), m_dialogs(dialogs), m_paths(paths), m_panels(panels),
      m_currentPanel(std::move(currentPanel)), m_window(new publish::DotPreviewWindow(owner))
{
    const auto changed = [this] { fieldsChanged(); };
    onAnyChange(m_panels.staticPictures, this, changed);
    onAnyChange(m_panels.pictureMessages, this, changed);
    onAnyChange(m_panels.send, this, changed);
    // The mode list reports through chosen, a signal onAnyChange does not connect, so it is looked
    // up by object name and connected here.
    if (auto *modes = m_panels.send->findChild<widgets::PopupList *>(QStringLiteral("Combo8")))
        connect(modes, &widgets::PopupList::chosen, this, changed);
    connect(m_window, &publish::DotPreviewWindow::pictureRequested, this,
            &DotPreviewController::choosePicture);
}

void DotPreviewController::show()
{
    m_window->show();
    m_window->raise();
    // Must follow show(), because refresh() returns early for a window that is not visible.
    refresh();
}

void DotPreviewController::close()
{
    m_window->close();
}

void DotPreviewController::panelChanged()
{
    m_picture.clear();
    refresh();
}

void DotPreviewController::fieldsChanged()
{
    m_picture.clear();
    refresh();
}

// The same choice of file as the downloads offer; nothing is read until the preview draws it.
void DotPreviewController::choosePicture()
{
    const QString path =
        m_dialogs.chooseOpenFile(QString(), m_paths.programFolder(), convert::pictureFilters());
    // A cancelled dialog gives an empty path; the picture chosen earlier and its preview then
    // stay.
    if (path.isEmpty())
        return;
    m_picture = path;
    refresh();
}

void DotPreviewController::refresh()
{
    // Drawing costs a few milliseconds: only for a window that is looked at.
    if (!m_window->isVisible())
        return;
    const PanelId panel = m_currentPanel();
    const bool picturesSent = panel == PanelId::StaticPictures ||
                              panel == PanelId::PictureMessages ||
                              (panel == PanelId::Send &&
                               m_panels.send->sendMode() == publish::SendMode::TemporaryPicture);
    m_window->offerPictures(picturesSent);
    // Runs before the branches below, so a file chosen in temporary-picture mode is dropped as
    // soon as the send panel leaves that mode.
    if (!picturesSent)
        m_picture.clear();
    const qint32 rate = m_session.baudRate();
    std::optional<publish::DotPreview> sendPreview;
    // Stays empty when another panel is in front or the send panel has no preview to give. The
    // last two branches then show a hint: temporary-picture mode asks for a file, the rest say
    // where the preview applies.
    if (panel == PanelId::Send)
        sendPreview = m_picture.isEmpty() ? m_panels.send->preview()
                                          : m_panels.send->picturePreview(m_picture);
    if (panel == PanelId::StaticPictures) {
        m_window->showPreview(m_picture.isEmpty()
                                  ? m_panels.staticPictures->preview()
                                  : m_panels.staticPictures->picturePreview(m_picture),
                              rate);
    } else if (panel == PanelId::PictureMessages) {
        m_window->showPreview(m_picture.isEmpty()
                                  ? m_panels.pictureMessages->preview()
                                  : m_panels.pictureMessages->picturePreview(m_picture),
                              rate);
    } else if (sendPreview) {
        m_window->showPreview(*sendPreview, rate);
    } else if (picturesSent) {
        m_window->showNothing(QStringLiteral("发送模式“静止—临时图片”发送所选的图片文件："
                                             "按“预览图片…”选择图片。"));
    } else {
        m_window->showNothing(QStringLiteral("点阵预览用于“编辑静止图文及台标”、“编辑滚动图文短"
                                             "信”和发送模式“静止—自定义字体”的文字，以及"
                                             "它们和发送模式“静止—临时图片”的图片文件"
                                             "（按“预览图片…”选择）。"));
    }
}

} // namespace caption::app
