/*
 * Turns a typed rate or list position into a baud code, trying the rates first.
 */
#include "cli/saved_rate.h"

#include "link/baud_rates.h"

namespace caption::cli {

std::optional<int> baudCodeOf(const QString &text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    for (int code = 0; code < link::kBaudCodeCount; ++code) {
        // Compared as text, so "09600" matches no rate.
        if (text == QString::number(link::baudRateOf(code)))
            return code;
    }
    if (isNumber && number >= 0 && number < link::kBaudCodeCount)
        return number;
    return std::nullopt;
}

} // namespace caption::cli
