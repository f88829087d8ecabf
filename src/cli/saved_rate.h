#pragma once

#include <QString>

#include <optional>

namespace caption::cli {

// A baud list position 0-7, or one of its rates ("9600"); nothing for anything else.
std::optional<int> baudCodeOf(const QString &text);

} // namespace caption::cli
