#pragma once

#include "install/install_host.h"

class QWidget;

namespace caption::install {

// Message boxes, the file dialog and processes of the desktop.
class WidgetInstallHost : public InstallHost
{
public:
    void setParent(QWidget *parent) { m_parent = parent; }

    bool askYesNo(const QString &text) override;
    void inform(const QString &text) override;
    QString chooseProgramFile(const QString &startFolder) override;
    void markTrusted(const QString &launcherPath) override;
    void startProgram(const QString &program, const QString &workingFolder) override;

private:
    QWidget *m_parent = nullptr;
};

} // namespace caption::install
