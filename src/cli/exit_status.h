#pragma once

namespace caption::cli {

// captionctl's exit statuses; every front end reads a command's outcome from them.
namespace Exit {
constexpr int Sent = 0;
constexpr int Refused = 1;
constexpr int PortError = 2;
constexpr int NoAnswer = 3;
constexpr int NotRecorded = 4;
constexpr int Usage = 64;
} // namespace Exit

} // namespace caption::cli
