#pragma once

#include <QString>

#include <optional>

namespace caption::store {
class AppPaths;
}

// The operator's port and rate choice as the console keeps it in savefiles/: COM.TXT holds the
// port list position (0 "关闭", 1-12), BTL.TXT the baud code 0-7.
namespace caption::link {

namespace ChoiceFiles {
const QString Port = QStringLiteral("COM.TXT");
const QString Baud = QStringLiteral("BTL.TXT");
} // namespace ChoiceFiles

constexpr int kLastPortIndex = 12;

// The first line of a choice file; nothing when the file is missing or unreadable.
std::optional<QString> savedChoiceText(const store::AppPaths &paths, const QString &file);
// The index a choice file holds when it is a number 0-last; nothing otherwise.
std::optional<int> savedChoice(const store::AppPaths &paths, const QString &file, int last);
// Writes an index as the whole file; false when it could not be written.
bool saveChoice(const store::AppPaths &paths, const QString &file, int index);

// The baud code saved with the last rate change; the default code without a valid one.
int savedBaudCode(const store::AppPaths &paths);

} // namespace caption::link
