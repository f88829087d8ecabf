/*
 * Writes the dialogs' texts to the error stream and keeps them in m_said in the same order.
 * Nothing waits for input: the answers are m_answerYes and m_chosenFile, set beforehand.
 */
#include "cli/stream_dialogs.h"

#include <QTextStream>

namespace caption::cli {

void StreamDialogs::showMessage(const QString &text, const QString &, base::MessageIcon)
{
    m_said << text;
    m_err << text << Qt::endl;
}

void StreamDialogs::showDetailedMessage(const QString &text, const QString &title,
                                        base::MessageIcon icon, const QString &informativeText)
{
    showMessage(text, title, icon);
    m_said << informativeText;
    m_err << informativeText << Qt::endl;
}

bool StreamDialogs::askYesNo(const QString &text, const QString &, base::MessageIcon, bool)
{
    m_said << text;
    m_err << text << Qt::endl;
    // The answer goes to the stream only; m_said keeps just the question.
    m_err << (m_answerYes ? QStringLiteral("(--yes: 是)")
                          : QStringLiteral("(否; --yes answers 是)"))
          << Qt::endl;
    // Never reset, so one No stays visible through declinedAny() after later messages.
    m_declined = m_declined || !m_answerYes;
    return m_answerYes;
}

void StreamDialogs::showTimedNotice(const QString &text, const QString &, int)
{
    m_said << text;
    m_err << text << Qt::endl;
}

// Returns the preset path without comparing it with the filters.
QString StreamDialogs::chooseOpenFile(const QString &, const QString &,
                                      const QList<base::FileFilter> &)
{
    return m_chosenFile;
}

} // namespace caption::cli
