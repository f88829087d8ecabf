#pragma once

#include <QString>

namespace caption::cli {

// A refusal of the arguments themselves: said on standard error, exit 64.
struct UsageError
{
    QString message;
};

} // namespace caption::cli
