#pragma once

#include <QString>
#include <QStringList>

namespace caption::link {

// savefiles/ports.txt as the port map editor shows and saves it: where each of COM1-COM12
// leads. An empty target keeps the port's default device.
constexpr int kMappedPorts = 12;

// What each port leads to as the console reads the file, or empty where it keeps its default.
QStringList mappedTargets(const QString &fileText);

// Why the console cannot open a typed target, in the operator's words; empty when it can, and
// for an empty text (the default device).
QString targetRefusal(const QString &typed);

// The file with COM1-COM12 set to the targets: a port's line changed where it stands, a new
// one added at the end, the line of a port given back its default removed; comments and
// other lines kept as they are, and the file's line ends too.
QString withMappedTargets(const QString &fileText, const QStringList &targets);

// Written whole through a save file: the previous file stays when this one cannot be written,
// and something other than a regular file at the path is never replaced.
[[nodiscard]] bool writePortMapFile(const QString &path, const QString &text);

} // namespace caption::link
