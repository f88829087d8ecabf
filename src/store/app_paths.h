#pragma once

#include <QString>
#include <QStringList>

namespace caption::store {

// The program folder and the files the console keeps beside it.
class AppPaths
{
public:
    // The help texts belong to the program, not to the data: by default they are looked up
    // beside the executable (the build) or in the installed data folder.
    explicit AppPaths(QString programFolder, QString helpFolder = programHelpFolder());

    // "--data-dir DIR" overrides the folder of the executable.
    static AppPaths fromArguments(const QStringList &arguments);

    QString programFolder() const { return m_programFolder; }
    QString saveFolder() const;
    QString saveFile(const QString &name) const;
    QString helpFolder() const;
    QString addressBookFile() const;

    // Creates "savefiles" when it is missing; false when it cannot be made.
    bool ensureSaveFolder() const;

    // "help" beside the executable, else "../share/caption-console/help" from it.
    static QString programHelpFolder();

private:
    QString m_programFolder;
    QString m_helpFolder;
};

} // namespace caption::store
