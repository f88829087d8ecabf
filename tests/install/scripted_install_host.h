#pragma once

#include "install/install_host.h"

#include <QStringList>
#include <QWidget>

#include <functional>

// Answers the installer's dialogs from queues and records what it was shown.
class ScriptedInstallHost : public caption::install::InstallHost
{
public:
    QList<bool> answers;  // askYesNo, in order; No when empty
    QStringList choices;  // chooseProgramFile, in order; cancelled when empty
    QStringList asked;    // questions shown
    QStringList informed; // messages shown
    QStringList dialogFolders;
    QStringList trusted;
    QList<QStringList> started; // {program, folder}
    QList<bool> windowVisibleWhenAsked;
    QWidget *window = nullptr;

    bool askYesNo(const QString &text) override
    {
        asked << text;
        windowVisibleWhenAsked << (window && window->isVisible());
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void inform(const QString &text) override { informed << text; }
    QString chooseProgramFile(const QString &startFolder) override
    {
        dialogFolders << startFolder;
        return choices.isEmpty() ? QString() : choices.takeFirst();
    }
    void markTrusted(const QString &launcherPath) override { trusted << launcherPath; }
    void startProgram(const QString &program, const QString &workingFolder) override
    {
        started << QStringList{program, workingFolder};
    }
};
