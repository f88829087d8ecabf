#include "publish/auto_close.h"

#include "base/number_fields.h"

#include <algorithm>

namespace caption::publish {

std::optional<QString> checkSecondsField(const QString &text)
{
    const base::FieldCheck check = base::checkSeconds(text);
    if (!check.refused())
        return std::nullopt;
    return check.message;
}

int secondsValue(const QString &text)
{
    // What the check accepts, as it reads it; a larger number (which the check refuses before
    // it can be sent) is held at the limit.
    const std::optional<double> value = base::typedNumber(text);
    return value ? int(std::clamp(*value, -1.0, double(kMaxAutoCloseSeconds))) : 0;
}

void AutoCloseCountdown::start(int seconds)
{
    m_total = seconds;
    m_ticks = 0;
    m_running = true;
}

QString AutoCloseCountdown::tick()
{
    ++m_ticks;
    QString shown = QString::number(m_total - m_ticks);
    if (m_ticks >= m_total) {
        m_running = false;
        shown = QString::number(m_total);
    }
    return shown;
}

} // namespace caption::publish
