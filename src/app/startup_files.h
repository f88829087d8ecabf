#pragma once

#include "publish/send_modes.h"

#include <optional>

namespace caption::store {
class AppPaths;
}

// The small files start-up reads and shutdown writes.
namespace caption::app {

// end_fs_mode.txt: the send mode of the last run when its first line is a number 0-9.
std::optional<publish::SendMode> readLastSendMode(const store::AppPaths &paths);
bool writeLastSendMode(const store::AppPaths &paths, publish::SendMode sendMode);

} // namespace caption::app
