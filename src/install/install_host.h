#pragma once

#include <QString>

namespace caption::install {

// Where the installer reads and writes: the seams the tests replace.
struct InstallPlaces
{
    QString installerFolder;    // holds bag/ and userfiles/
    QString desktopFolder;      // empty or missing: only the menu gets a launcher
    QString applicationsFolder; // the user's applications menu
};

// The dialogs and the start of the installed program.
class InstallHost
{
public:
    virtual ~InstallHost() = default;

    // Yes/No with a question icon, No preselected, empty title.
    virtual bool askYesNo(const QString &text) = 0;
    // OK, empty title.
    virtual void inform(const QString &text) = 0;
    // An executable file from startFolder; empty when cancelled.
    virtual QString chooseProgramFile(const QString &startFolder) = 0;
    virtual void markTrusted(const QString &launcherPath) = 0;
    virtual void startProgram(const QString &program, const QString &workingFolder) = 0;
};

} // namespace caption::install
