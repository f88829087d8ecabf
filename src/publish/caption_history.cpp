/*
 * Keeps a bounded list of distinct texts with a cursor: older() starts one past the newest entry
 * and steps down, newer() steps up and ends the recall by returning the draft.
 */
#include "publish/caption_history.h"

namespace caption::publish {

void CaptionHistory::add(const QString &text)
{
    m_position = -1;
    if (text.isEmpty())
        return;
    // Removing first keeps texts unique, so resending one never pushes another out.
    m_entries.removeAll(text);
    m_entries.append(text);
    while (m_entries.size() > m_limit)
        m_entries.removeFirst();
}

std::optional<QString> CaptionHistory::older(const QString &shown)
{
    if (m_position == -1) {
        if (m_entries.isEmpty())
            return std::nullopt;
        m_draft = shown;
        m_position = m_entries.size();
    }
    if (m_position == 0)
        return std::nullopt;
    return m_entries.at(--m_position);
}

std::optional<QString> CaptionHistory::newer()
{
    if (m_position == -1)
        return std::nullopt;
    if (++m_position < m_entries.size())
        return m_entries.at(m_position);
    m_position = -1;
    return m_draft;
}

} // namespace caption::publish
