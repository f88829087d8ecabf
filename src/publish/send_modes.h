#pragma once

#include <QStringList>

namespace caption::publish {

constexpr int kSendModeCount = 10;

// The send-mode list, positions 0-9: 0-4 scroll, 5-9 static.
const QStringList &sendModeNames();

inline bool isScrollingMode(int mode)
{
    return mode >= 0 && mode <= 4;
}

} // namespace caption::publish
