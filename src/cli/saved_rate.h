#pragma once

#include <QString>

#include <optional>

namespace caption::store {
class AppPaths;
}

namespace caption::cli {

// The baud code the console saved in BTL.TXT, read as the console reads it at start-up: a
// missing or unreadable file, or a number outside 0-7, is the default code.
int savedBaudCode(const store::AppPaths &paths);

// A baud list position 0-7, or one of its rates ("9600"); nothing for anything else.
std::optional<int> baudCodeOf(const QString &text);

} // namespace caption::cli
