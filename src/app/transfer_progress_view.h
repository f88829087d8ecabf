#pragma once

#include <QObject>

class QProgressDialog;
class QWidget;

namespace caption::app {

// Shows how far a long write has gone (bytes sent of total) while the port takes it.
class TransferProgressView : public QObject
{
    Q_OBJECT

public:
    explicit TransferProgressView(QWidget *parent);

    void showProgress(qint64 sent, qint64 total);
    QProgressDialog *dialog() const { return m_dialog; }

private:
    QProgressDialog *m_dialog;
};

} // namespace caption::app
