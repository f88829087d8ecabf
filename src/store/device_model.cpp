/*
 * Keeps the chosen device model as a number in a small text file in the save folder.
 */
#include "store/device_model.h"

#include "store/app_paths.h"
#include "store/text_files.h"

namespace caption::store {

namespace {
const QString kModelFile = QStringLiteral("xinghao.txt");
} // namespace

std::optional<DeviceModel> readDeviceModel(const AppPaths &paths)
{
    const std::optional<QString> line = readFirstLine(paths.saveFile(kModelFile));
    if (!line)
        return std::nullopt;
    if (*line == QLatin1String("0"))
        return DeviceModel::VX32;
    if (*line == QLatin1String("1"))
        return DeviceModel::VX48;
    return DeviceModel::VX64;
}

bool writeDeviceModel(const AppPaths &paths, DeviceModel model)
{
    paths.ensureSaveFolder();
    // Writes the enum's value, VX48 as "1", so the enum numbers must stay in step with the texts
    // readDeviceModel compares.
    return writeText(paths.saveFile(kModelFile), QString::number(int(model)));
}

} // namespace caption::store
