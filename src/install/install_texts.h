#pragma once

#include <QLocale>
#include <QString>

namespace caption::install {

// Every text the installer shows, in one of its two text sets.
struct InstallTexts
{
    QString caption;
    QString button;
    QString waiting;
    QString packageInstalled;
    QString chooseProgram;
    QString packageFailed; // %1: the exit code
    QString packageMissing;
    QString notProgram;
    QString launcherFailed; // %1: the launcher's path
    QString installed;
    QString installedInMenu; // %1: the launcher's path; no desktop folder, only the menu's
};

InstallTexts simplifiedTexts();
InstallTexts traditionalTexts();

// Taiwan, Hong Kong and Macao read the Traditional set; every other locale the Simplified one.
InstallTexts textsForLocale(const QLocale &locale);

} // namespace caption::install
