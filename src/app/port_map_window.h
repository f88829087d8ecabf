#pragma once

#include "store/app_paths.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace caption::base {
class Dialogs;
}

namespace caption::app {

// "串口映射": where each of COM1-COM12 leads — a device path, tcp://HOST:PORT or
// rfc2217://HOST:PORT — checked as it is typed, and saved in savefiles/ports.txt.
class PortMapWindow : public QDialog
{
    Q_OBJECT

public:
    PortMapWindow(const store::AppPaths &paths, base::Dialogs &dialogs, QWidget *parent = nullptr);

    static const QString &caption();
    // The fields as the file has them now.
    void load();

signals:
    // The file has been written.
    void saved();

private:
    void check(int row);
    void save();
    QString filePath() const;

    const store::AppPaths m_paths;
    base::Dialogs &m_dialogs;
    QList<QLineEdit *> m_targets;
    QList<QLabel *> m_notes;
    QPushButton *m_save = nullptr;
};

} // namespace caption::app
