#include "app/transfer_progress_view.h"

#include "base/twips.h"
#include "link/serial_session.h"

#include <QProgressDialog>

namespace caption::app {

TransferProgressView::TransferProgressView(link::SerialSession &session, QWidget *parent)
    : QObject(parent), m_session(session), m_parent(parent)
{
    connect(&m_session, &link::SerialSession::transferProgress, this,
            &TransferProgressView::showProgress);
}

QProgressDialog *TransferProgressView::dialog() const
{
    return m_dialog;
}

void TransferProgressView::showProgress(qint64 sent, qint64 total)
{
    if (total <= 0)
        return;
    if (sent >= total) {
        delete m_dialog;
        return;
    }
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_parent);
        m_dialog->setObjectName(QStringLiteral("TransferProgress"));
        m_dialog->setWindowTitle(QStringLiteral("发送"));
        m_dialog->setLabelText(QStringLiteral("正在发送数据，请稍候。。。"));
        m_dialog->setCancelButtonText(QStringLiteral("取消"));
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        // Not modal: a close request to the main window must reach it during a send (it
        // closes when the send ends); the operation guard ignores other actions meanwhile.
        m_dialog->setWindowModality(Qt::NonModal);
        // The button, Esc and the dialog's own close all cancel.
        connect(m_dialog, &QProgressDialog::canceled, &m_session,
                &link::SerialSession::cancelTransfer);
        connect(m_dialog, &QDialog::rejected, &m_session, &link::SerialSession::cancelTransfer);
        m_dialog->setMaximum(100); // percent, so the range fits in an int whatever the frame
        m_dialog->setMinimumWidth(base::px(5400));
        m_dialog->resize(m_dialog->sizeHint().expandedTo(m_dialog->minimumSize()));
    }
    m_dialog->setValue(int(sent * 100 / total));
    if (!m_dialog->isVisible())
        m_dialog->show();
}

} // namespace caption::app
