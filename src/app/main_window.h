#pragma once

#include <QWidget>

namespace caption::app {

// The console's main window (Form1).
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    static const QString &caption();
};

} // namespace caption::app
