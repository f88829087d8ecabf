#pragma once

#include <optional>

namespace caption::store {
class AppPaths;
}

// The small files start-up reads and shutdown writes.
namespace caption::app {

enum class DeviceModel { VX32 = 0, VX48 = 1, VX64 = 2 };

// xinghao.txt: "0" VX32, "1" VX48, anything else VX64; nothing when the file is missing.
std::optional<DeviceModel> readDeviceModel(const store::AppPaths &paths);
bool writeDeviceModel(const store::AppPaths &paths, DeviceModel model);

// end_fs_mode.txt: the send mode of the last run when its first line is a number 0-9.
std::optional<int> readLastSendMode(const store::AppPaths &paths);
bool writeLastSendMode(const store::AppPaths &paths, int sendMode);

} // namespace caption::app
