#pragma once

#include <QString>

#include <optional>

class QIODevice;

namespace caption::cli {

// More than any text a command can send (20,000 characters are at most 80 KB of UTF-8): an
// input that goes on past it is refused, whatever it holds.
constexpr qint64 kMaxInputBytes = 1024 * 1024;

// Reads text (UTF-8) to its end, or only until the part read already counts more than
// maxCharacters as the scrolling limit counts them: whatever follows cannot bring it back
// under, so a huge input is refused without being read and encoded whole. A line break is
// counted as the console's CR LF. Characters that count as none (NUL) cannot make it endless:
// nothing when the input goes on past kMaxInputBytes.
std::optional<QString> readTextUpToLimit(QIODevice &input, int maxCharacters);

} // namespace caption::cli
