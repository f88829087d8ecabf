#pragma once

#include <QString>
#include <QStringList>

namespace caption::store {

// The program folder and the files the console keeps beside it.
class AppPaths
{
public:
    explicit AppPaths(QString programFolder);

    // "--data-dir DIR" overrides the folder of the executable.
    static AppPaths fromArguments(const QStringList &arguments);

    // The program folder while the program may keep its files there; for an installed program
    // (beside "../share/caption-console") or a folder it cannot write, the user's data folder.
    static QString defaultDataFolder(const QString &programFolder);

    QString programFolder() const { return m_programFolder; }
    QString saveFolder() const;
    QString saveFile(const QString &name) const;
    QString helpFolder() const;
    QString addressBookFile() const;

    // Creates "savefiles" when it is missing; false when it cannot be made.
    bool ensureSaveFolder() const;

private:
    QString m_programFolder;
};

} // namespace caption::store
