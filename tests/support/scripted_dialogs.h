#pragma once

#include "base/dialogs.h"

#include <QDeadlineTimer>
#include <QList>
#include <QQueue>

namespace caption::test {

// Records every message and answers questions and file dialogs from a script.
class ScriptedDialogs final : public base::Dialogs
{
public:
    enum class Kind { Message, Question, Notice, FileDialog };
    struct Shown
    {
        Kind kind = Kind::Message;
        QString text; // a file dialog's caption
        QString title;
        QString informativeText; // the line under a message's text
        base::MessageIcon icon = base::MessageIcon::None;
        bool noIsDefault = false;
        int seconds = 0;
        QString folder;                  // where a file dialog starts
        QList<base::FileFilter> filters; // its filter entries
        // When it was shown, on the monotonic clock.
        qint64 atMs = QDeadlineTimer::current().deadline();
    };

    void showMessage(const QString &text, const QString &title, base::MessageIcon icon) override;
    void showDetailedMessage(const QString &text, const QString &title, base::MessageIcon icon,
                             const QString &informativeText) override;
    bool askYesNo(const QString &text, const QString &title, base::MessageIcon icon,
                  bool noIsDefault) override;
    void showTimedNotice(const QString &text, const QString &title, int seconds) override;
    QString chooseOpenFile(const QString &caption, const QString &folder,
                           const QList<base::FileFilter> &filters) override;

    // Answers for the next questions; a question with no answer left is answered No.
    void answer(bool yes) { m_answers.enqueue(yes); }
    void chooseFile(const QString &path) { m_files.enqueue(path); }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QQueue<bool> m_answers;
    QQueue<QString> m_files;
};

} // namespace caption::test
