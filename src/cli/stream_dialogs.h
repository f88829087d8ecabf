#pragma once

#include "app/dialogs.h"

class QTextStream;

namespace caption::cli {

// The command line's dialogs: every message on standard error with its exact text; a
// question is answered Yes only when --yes was given.
class StreamDialogs final : public app::Dialogs
{
public:
    StreamDialogs(QTextStream &err, bool answerYes) : m_err(err), m_answerYes(answerYes) {}

    void showMessage(const QString &text, const QString &title, app::MessageIcon icon) override;
    void showDetailedMessage(const QString &text, const QString &title, app::MessageIcon icon,
                             const QString &informativeText) override;
    bool askYesNo(const QString &text, const QString &title, app::MessageIcon icon,
                  bool noIsDefault) override;
    void showTimedNotice(const QString &text, const QString &title, int seconds) override;
    QString chooseOpenFile(const QString &caption, const QString &folder,
                           const QList<app::FileFilter> &filters) override;

    int messagesShown() const { return m_messages; }

private:
    QTextStream &m_err;
    bool m_answerYes;
    int m_messages = 0;
};

} // namespace caption::cli
