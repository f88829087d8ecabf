/*
 * Stands in for real dialogs: each call appends a record of what would have been shown and returns
 * at once. Questions and file dialogs take their results from two separate queues, first in, first
 * out, which a test fills beforehand. Clearing the records leaves queued answers in place.
 */
#include "scripted_dialogs.h"

namespace caption::test {

void ScriptedDialogs::showMessage(const QString &text, const QString &title, base::MessageIcon icon)
{
    // Constructing the record also stamps its time, here and in the other methods.
    Shown shown;
    shown.kind = Kind::Message;
    shown.text = text;
    shown.title = title;
    shown.icon = icon;
    m_shown.append(shown);
}

void ScriptedDialogs::showDetailedMessage(const QString &text, const QString &title,
                                          base::MessageIcon icon, const QString &informativeText)
{
    // The call appends the record, so last() is the one just made.
    showMessage(text, title, icon);
    m_shown.last().informativeText = informativeText;
}

bool ScriptedDialogs::askYesNo(const QString &text, const QString &title, base::MessageIcon icon,
                               bool noIsDefault)
{
    Shown shown;
    shown.kind = Kind::Question;
    shown.text = text;
    shown.title = title;
    shown.icon = icon;
    shown.noIsDefault = noIsDefault;
    m_shown.append(shown);
    // An unscripted question gets No whatever noIsDefault says; the flag is only recorded.
    return m_answers.isEmpty() ? false : m_answers.dequeue();
}

void ScriptedDialogs::showTimedNotice(const QString &text, const QString &title, int seconds)
{
    Shown shown;
    shown.kind = Kind::Notice;
    shown.text = text;
    shown.title = title;
    shown.icon = base::MessageIcon::Information;
    shown.seconds = seconds;
    m_shown.append(shown);
}

QString ScriptedDialogs::chooseOpenFile(const QString &caption, const QString &folder,
                                        const QList<base::FileFilter> &filters)
{
    Shown shown;
    shown.kind = Kind::FileDialog;
    shown.text = caption;
    shown.title = QString();
    shown.folder = folder;
    shown.filters = filters;
    m_shown.append(shown);
    // With nothing queued the result is an empty string, as from a cancelled QFileDialog.
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList list;
    for (const Shown &s : m_shown)
        list << s.text;
    return list;
}

} // namespace caption::test
