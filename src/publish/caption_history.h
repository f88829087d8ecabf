#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace caption::publish {

// The captions last sent from the compose box, oldest first, recalled one by one as a shell
// recalls its commands: older from the newest back, newer back to the text that was being
// typed when the recall began.
class CaptionHistory
{
public:
    explicit CaptionHistory(int limit = 50) : m_limit(limit) {}

    // A sent caption becomes the newest; sent again, it moves there. The recall starts afresh.
    void add(const QString &text);
    // The caption before the one shown; `shown` is kept when the recall begins. Nothing at
    // the oldest.
    std::optional<QString> older(const QString &shown);
    // The caption after the one shown, and at the end the kept text; nothing when no recall
    // runs.
    std::optional<QString> newer();
    QStringList entries() const { return m_entries; }

private:
    QStringList m_entries;
    qsizetype m_position = -1; // the entry shown; -1 while no recall runs
    QString m_draft;
    int m_limit;
};

} // namespace caption::publish
