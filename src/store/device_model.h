#pragma once

#include <optional>

namespace caption::store {

class AppPaths;

// The device model the operator chose, kept in savefiles/xinghao.txt.
enum class DeviceModel { VX32 = 0, VX48 = 1, VX64 = 2 };

// "0" VX32, "1" VX48, anything else VX64; nothing when the file is missing.
std::optional<DeviceModel> readDeviceModel(const AppPaths &paths);
bool writeDeviceModel(const AppPaths &paths, DeviceModel model);

} // namespace caption::store
