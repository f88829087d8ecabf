#pragma once

#include <QString>

#include <optional>

namespace caption::publish {

constexpr int kMaxAutoCloseSeconds = 60000;

// The seconds field check: the message to show (the field then returns to "0"), or nothing.
std::optional<QString> checkSecondsField(const QString &text);
// The field as a whole number, a fraction rounded halves to even; 0 when empty or not a
// number, -1 when negative.
int secondsValue(const QString &text);

// The countdown the seconds field shows after a send: N − 1 … 1 at one-second steps, then 0
// and at once N again.
class AutoCloseCountdown
{
public:
    void start(int seconds);
    // One second passed: the text the field shows now.
    QString tick();
    bool running() const { return m_running; }

private:
    int m_total = 0;
    int m_ticks = 0;
    bool m_running = false;
};

} // namespace caption::publish
