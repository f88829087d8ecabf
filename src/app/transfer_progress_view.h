#pragma once

#include <QObject>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace caption::link {
class SerialSession;
}

namespace caption::app {

// Shows how far a long write has gone (bytes sent of total) while the port takes it, with
// "取消" to stop it. The dialog exists only while such a write runs: a dialog kept hidden in
// between would still pop up by itself when the toolkit's show-after-delay timer fires.
class TransferProgressView : public QObject
{
    Q_OBJECT

public:
    TransferProgressView(link::SerialSession &session, QWidget *parent);

    void showProgress(qint64 sent, qint64 total);
    // The dialog of the running write; null when none runs.
    QProgressDialog *dialog() const;

private:
    link::SerialSession &m_session;
    QWidget *m_parent;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace caption::app
