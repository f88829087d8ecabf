#pragma once

#include "install/install_host.h"
#include "install/install_texts.h"
#include "install/runtime_package.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace caption::install {

// The installer's one window: runs the runtime package, then makes the launcher on request.
class InstallWindow : public QWidget
{
    Q_OBJECT
public:
    InstallWindow(InstallTexts texts, InstallPlaces places, InstallHost &host,
                  QWidget *parent = nullptr);

    // Shows the window and runs or asks for the runtime package.
    void start();

    QString runtimePackagePath() const;
    QString programFolder() const;

signals:
    // The installer has finished its work and closed.
    void ended();

private:
    void onPackageFinished(int exitCode);
    void onOpenClicked();
    void makeLauncher(const QString &chosenFile);
    void end();

    const InstallTexts m_texts;
    const InstallPlaces m_places;
    InstallHost &m_host;
    RuntimePackage m_package;
    QLabel *m_status = nullptr;
    QPushButton *m_openButton = nullptr;
};

} // namespace caption::install
