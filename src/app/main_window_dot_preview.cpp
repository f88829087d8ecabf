// The main window's side of the dot preview: a window of its own beside the panels, so the
// panels keep their places, refreshed whenever a field the download reads changes.
#include "app/main_window.h"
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
#include <QShortcut>
#include <QTimer>

#include <optional>

namespace caption::app {

namespace {

// Calls back after any change of a field inside the panel: text, list, box or option.
void onAnyChange(QWidget *panel, QObject *receiver, const std::function<void()> &changed)
{
    // findChildren searches at every depth but sees only widgets that exist at the time of the
    // call, so the panel must be fully built first. A field added later would change without a
    // callback.
    for (auto *box : panel->findChildren<QLineEdit *>())
        QObject::connect(box, &QLineEdit::textChanged, receiver, changed);
    for (auto *box : panel->findChildren<QPlainTextEdit *>())
        QObject::connect(box, &QPlainTextEdit::textChanged, receiver, changed);
    for (auto *list : panel->findChildren<QComboBox *>())
        QObject::connect(list, &QComboBox::currentIndexChanged, receiver, changed);
    // toggled comes only from checkable buttons, so a plain push button inside a panel does not
    // trigger a redraw. Switching between two exclusive radio buttons calls back twice, once for
    // the one going off and once for the one coming on.
    for (auto *button : panel->findChildren<QAbstractButton *>())
        QObject::connect(button, &QAbstractButton::toggled, receiver, changed);
}

} // namespace

void MainWindow::setUpDotPreview()
{
    m_dotPreview = new publish::DotPreviewWindow(this);
    const auto refresh = [this] { fieldsChanged(); };
    onAnyChange(m_staticPictures, this, refresh);
    onAnyChange(m_pictureMessages, this, refresh);
    onAnyChange(m_sendPanel, this, refresh);
    // The mode list is looked up by object name and reports through its own chosen signal, which
    // onAnyChange does not connect.
    if (auto *modes = m_sendPanel->findChild<widgets::PopupList *>(QStringLiteral("Combo8")))
        connect(modes, &widgets::PopupList::chosen, this, refresh);
    connect(m_dotPreview, &publish::DotPreviewWindow::pictureRequested, this,
            &MainWindow::choosePreviewPicture);
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(shortcut, &QShortcut::activated, this, &MainWindow::showDotPreview);
}

void MainWindow::showDotPreview()
{
    // The window has to be visible before the refresh, because refreshDotPreview returns at once
    // for a hidden one. Changes made while it was hidden are caught up here.
    m_dotPreview->show();
    m_dotPreview->raise();
    refreshDotPreview();
}

void MainWindow::fieldsChanged()
{
    // An empty path means that the fields are drawn. Any edit therefore takes the preview from a
    // chosen picture back to the panel's own content.
    m_previewPicture.clear();
    refreshDotPreview();
}

// The same choice of file as the downloads offer; nothing is read until the preview draws it.
void MainWindow::choosePreviewPicture()
{
    const QString path =
        m_dialogs.chooseOpenFile(QString(), m_paths.programFolder(), convert::pictureFilters());
    // Cancelling the dialog leaves the previous picture, if there was one, on show.
    if (path.isEmpty())
        return;
    m_previewPicture = path;
    refreshDotPreview();
}

void MainWindow::refreshDotPreview()
{
    // Drawing costs a few milliseconds: only for a window that is looked at.
    if (!m_dotPreview || !m_dotPreview->isVisible())
        return;
    // On the send panel the answer depends on the mode as well, which is why a change of mode must
    // refresh too.
    const bool picturesSent =
        m_panelId == PanelId::StaticPictures || m_panelId == PanelId::PictureMessages ||
        (m_panelId == PanelId::Send && sendMode() == publish::SendMode::TemporaryPicture);
    m_dotPreview->offerPictures(picturesSent);
    // Moving on to a panel or mode without pictures forgets the choice, so it does not reappear on
    // the way back. It also means that the send panel's picturePreview below is reached only in
    // TemporaryPicture mode.
    if (!picturesSent)
        m_previewPicture.clear();
    const qint32 rate = m_session.baudRate();
    const QString &picture = m_previewPicture;
    // Stays empty when another panel is in front or when the send panel has nothing to preview.
    // The branches below rely on that to choose between dots and a hint.
    std::optional<publish::DotPreview> sendPreview;
    if (m_panelId == PanelId::Send)
        sendPreview =
            picture.isEmpty() ? m_sendPanel->preview() : m_sendPanel->picturePreview(picture);
    if (m_panelId == PanelId::StaticPictures) {
        m_dotPreview->showPreview(picture.isEmpty() ? m_staticPictures->preview()
                                                    : m_staticPictures->picturePreview(picture),
                                  rate);
    } else if (m_panelId == PanelId::PictureMessages) {
        m_dotPreview->showPreview(picture.isEmpty() ? m_pictureMessages->preview()
                                                    : m_pictureMessages->picturePreview(picture),
                                  rate);
    } else if (sendPreview) {
        m_dotPreview->showPreview(*sendPreview, rate);
    } else if (picturesSent) {
        // Both picture panels were handled above, so picturesSent can only mean the send panel in
        // TemporaryPicture mode here. With no file chosen and no preview from the panel, the hint
        // asks for a picture.
        m_dotPreview->showNothing(QStringLiteral("发送模式“静止—临时图片”发送所选的图片文件："
                                                 "按“预览图片…”选择图片。"));
    } else {
        // Left for the panels without a preview, ScrollParameters and Shortcuts, and for send
        // modes that yield none.
        m_dotPreview->showNothing(QStringLiteral("点阵预览用于“编辑静止图文及台标”、“编辑滚动图文短"
                                                 "信”和发送模式“静止—自定义字体”的文字，以及"
                                                 "它们和发送模式“静止—临时图片”的图片文件"
                                                 "（按“预览图片…”选择）。"));
    }
}

} // namespace caption::app
