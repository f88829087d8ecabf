/*
 * Clears abandoned save-file copies out of two folders, the save folder and the program folder,
 * each with its own name pattern, and returns the sum of both counts. A file goes only when its
 * whole name matches, it is no symbolic link and its age passes the limit.
 */
#include "store/stale_temporaries.h"

#include "store/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace caption::store {

namespace {

constexpr qint64 kStaleSeconds = 60;

int removeMatching(const QString &folder, const QRegularExpression &pattern, const QDateTime &now)
{
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (!pattern.match(entry.fileName()).hasMatch() || entry.isSymLink())
            continue;
        // An age of exactly 60 seconds stays and 61 goes. A file dated after now gives a negative
        // age and stays too.
        if (entry.lastModified().secsTo(now) <= kStaleSeconds)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace

int removeStaleTemporaries(const AppPaths &paths, const QDateTime &now)
{
    // Our files are all text files; the save file adds six letters or digits.
    static const QRegularExpression saved(
        QStringLiteral("^[^.][^/]*\\.(TXT|txt)\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression addressBook(QStringLiteral("^data\\.txt\\.[A-Za-z0-9]{6}$"));
    return removeMatching(paths.saveFolder(), saved, now) +
           removeMatching(paths.programFolder(), addressBook, now);
}

} // namespace caption::store
