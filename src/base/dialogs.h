#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace caption::base {

enum class MessageIcon { None, Information, Warning, Error, Question };

// One entry of a file dialog's filter list: the text the operator reads and the patterns.
struct FileFilter
{
    QString description;
    QStringList patterns;
};

// An empty title shows an empty caption; the default title is whatever the toolkit shows.
inline QString emptyTitle()
{
    return QStringLiteral("");
}
inline QString defaultTitle()
{
    return QString();
}

// Every message box, question, self-closing notice and file dialog of the console goes
// through this interface: the console shows real boxes, the command line prints, the tests
// record and answer from a script.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A modal box with the OK button. A null title leaves the toolkit's default title.
    virtual void showMessage(const QString &text, const QString &title, MessageIcon icon) = 0;
    // The same box with a second, smaller line under the text (which device a port message
    // means). Shown as the plain box where a face has no room for it.
    virtual void showDetailedMessage(const QString &text, const QString &title, MessageIcon icon,
                                     const QString &informativeText)
    {
        (void)informativeText;
        showMessage(text, title, icon);
    }

    // A modal Yes/No question; true when Yes was answered.
    virtual bool askYesNo(const QString &text, const QString &title, MessageIcon icon,
                          bool noIsDefault) = 0;

    // An information box that closes itself after the given seconds.
    virtual void showTimedNotice(const QString &text, const QString &title, int seconds) = 0;

    // A file-open dialog starting in folder; an empty text when the operator cancels.
    virtual QString chooseOpenFile(const QString &caption, const QString &folder,
                                   const QList<FileFilter> &filters) = 0;
};

} // namespace caption::base
