#include "publish/auto_close.h"

#include <algorithm>
#include <cmath>

namespace caption::publish {

std::optional<QString> checkSecondsField(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return QStringLiteral("定时时间必须为十进制数");
    if (value > kMaxAutoCloseSeconds)
        return QStringLiteral("定时时间不能大于60000秒(16.6小时)");
    return std::nullopt;
}

int secondsValue(const QString &text)
{
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return 0;
    return int(std::nearbyint(std::clamp(value, -1.0, double(kMaxAutoCloseSeconds))));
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
