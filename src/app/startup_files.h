#pragma once

#include <optional>

namespace caption::store {
class AppPaths;
}

// The small files start-up reads and shutdown writes.
namespace caption::app {

// end_fs_mode.txt: the send mode of the last run when its first line is a number 0-9.
std::optional<int> readLastSendMode(const store::AppPaths &paths);
bool writeLastSendMode(const store::AppPaths &paths, int sendMode);

} // namespace caption::app
