#include "scripted_dialogs.h"

namespace caption::test {

void ScriptedDialogs::showMessage(const QString &text, const QString &title, app::MessageIcon icon)
{
    m_shown.append({Kind::Message, text, title, icon});
}

bool ScriptedDialogs::askYesNo(const QString &text, const QString &title, app::MessageIcon icon,
                               bool noIsDefault)
{
    m_shown.append({Kind::Question, text, title, icon, noIsDefault});
    return m_answers.isEmpty() ? false : m_answers.dequeue();
}

void ScriptedDialogs::showTimedNotice(const QString &text, const QString &title, int seconds)
{
    m_shown.append({Kind::Notice, text, title, app::MessageIcon::Information, false, seconds});
}

QString ScriptedDialogs::chooseOpenFile(const QString &caption, const QString &folder,
                                        const QStringList &filters)
{
    m_shown.append({Kind::FileDialog, caption, folder});
    Q_UNUSED(filters);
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
