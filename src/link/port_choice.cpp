#include "link/port_choice.h"

#include "link/baud_rates.h"
#include "store/app_paths.h"
#include "store/text_files.h"

namespace caption::link {

std::optional<QString> savedChoiceText(const store::AppPaths &paths, const QString &file)
{
    return store::readFirstLine(paths.saveFile(file));
}

std::optional<int> savedChoice(const store::AppPaths &paths, const QString &file, int last)
{
    const std::optional<QString> line = savedChoiceText(paths, file);
    bool isNumber = false;
    const int index = line ? line->trimmed().toInt(&isNumber) : -1;
    if (!isNumber || index < 0 || index > last)
        return std::nullopt;
    return index;
}

bool saveChoice(const store::AppPaths &paths, const QString &file, int index)
{
    return store::writeText(paths.saveFile(file), QString::number(index));
}

int savedBaudCode(const store::AppPaths &paths)
{
    return savedChoice(paths, ChoiceFiles::Baud, kBaudCodeCount - 1).value_or(kDefaultBaudCode);
}

} // namespace caption::link
