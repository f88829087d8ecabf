/*
 * Settles where the console's data and help texts lie. fromArguments takes the data folder from
 * the command line or falls back to the executable's, and the save and address book paths are
 * joined onto it. Only ensureSaveFolder creates anything on disk.
 */
#include "store/app_paths.h"

#include <QCoreApplication>
#include <QDir>

namespace caption::store {

AppPaths::AppPaths(QString programFolder, QString helpFolder)
    : m_programFolder(QDir::cleanPath(programFolder)), m_helpFolder(QDir::cleanPath(helpFolder))
{
}

QString AppPaths::programHelpFolder()
{
    const QDir beside(QCoreApplication::applicationDirPath());
    if (beside.exists(QStringLiteral("help")))
        return beside.filePath(QStringLiteral("help"));
    // When neither folder exists, the path beside the executable is still returned, so the result
    // may name a missing folder.
    const QString installed = beside.filePath(QStringLiteral("../share/caption-console/help"));
    return QDir(installed).exists() ? QDir::cleanPath(installed)
                                    : beside.filePath(QStringLiteral("help"));
}

AppPaths AppPaths::fromArguments(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--data-dir"));
    // As the last argument, "--data-dir" has no value and the search goes on below.
    if (at >= 0 && at + 1 < arguments.size())
        return AppPaths(QDir(arguments.at(at + 1)).absolutePath());
    for (const QString &argument : arguments) {
        // The prefix is 11 characters long, so "--data-dir=/tmp/x" yields "/tmp/x".
        if (argument.startsWith(QLatin1String("--data-dir=")))
            return AppPaths(QDir(argument.mid(11)).absolutePath());
    }
    return AppPaths(QCoreApplication::applicationDirPath());
}

QString AppPaths::saveFolder() const
{
    return m_programFolder + QStringLiteral("/savefiles");
}

QString AppPaths::saveFile(const QString &name) const
{
    return saveFolder() + QLatin1Char('/') + name;
}

QString AppPaths::helpFolder() const
{
    return m_helpFolder;
}

QString AppPaths::addressBookFile() const
{
    return m_programFolder + QStringLiteral("/data.txt");
}

bool AppPaths::ensureSaveFolder() const
{
    return QDir().mkpath(saveFolder());
}

} // namespace caption::store
