#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace caption::app {

// The one secondary window (Form2): the welcome screen, the address writer and the text
// viewer, one face at a time. It is deleted when closed; the next use makes a fresh one.
class SecondaryWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SecondaryWindow(QWidget *parent = nullptr);

    void showWelcome();
    void showAddressWriter();
    void showTextWindow(const QString &caption, int heightTwips, const QString &text,
                        bool bringToFront);

    QString addressText() const;

signals:
    void writeAddressRequested(const QString &address);
    // The window closed; it is deleted right after.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void hideAll();

    QLabel *m_welcome;
    QLabel *m_loading;
    QLabel *m_addressLabel;
    QLineEdit *m_address;
    QPushButton *m_write;
    QPlainTextEdit *m_viewer;
};

} // namespace caption::app
