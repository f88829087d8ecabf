#pragma once

#include "base/dialogs.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace caption::cli {

// The command line's dialogs: every message on standard error with its exact text; a
// question is answered Yes only when --yes was given.
class StreamDialogs final : public base::Dialogs
{
public:
    StreamDialogs(QTextStream &err, bool answerYes) : m_err(err), m_answerYes(answerYes) {}

    void showMessage(const QString &text, const QString &title, base::MessageIcon icon) override;
    void showDetailedMessage(const QString &text, const QString &title, base::MessageIcon icon,
                             const QString &informativeText) override;
    bool askYesNo(const QString &text, const QString &title, base::MessageIcon icon,
                  bool noIsDefault) override;
    void showTimedNotice(const QString &text, const QString &title, int seconds) override;
    QString chooseOpenFile(const QString &caption, const QString &folder,
                           const QList<base::FileFilter> &filters) override;

    // The file every open-file dialog answers with (--picture); empty: cancelled.
    void setChosenFile(const QString &path) { m_chosenFile = path; }
    // Standard error, for what a command says besides the dialogs.
    QTextStream &errorStream() const { return m_err; }
    // A question was answered No: the operation was refused, not failed.
    bool declinedAny() const { return m_declined; }
    // Every message and question said so far, in order (for the as-run log).
    QStringList said() const { return m_said; }

private:
    QTextStream &m_err;
    bool m_answerYes;
    bool m_declined = false;
    QString m_chosenFile;
    QStringList m_said;
};

} // namespace caption::cli
