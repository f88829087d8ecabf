#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Text files in code page 936, written whole with CR LF line ends and read with any.
namespace caption::store {

// The whole text of a file. Nothing when the file is missing, unreadable, or not a regular
// file of a text's size (see regular_files.h).
std::optional<QString> readText(const QString &path);

// A text's lines as readLines splits them.
QStringList splitLines(const QString &text);

// The text without one line end (CR LF, LF or CR) at its very end.
QString withoutFinalLineEnd(QString text);

// The lines of a file split at CR LF, LF or CR alone; a final line end ends the last line
// rather than starting an empty one. Nothing when the file is missing or unreadable.
std::optional<QStringList> readLines(const QString &path);

// The first line, or nothing when the file is missing.
std::optional<QString> readFirstLine(const QString &path);

// Writes the text as it stands (no line break added) through a save file, so a crash or a
// full disk leaves the previous file in place. False when the file could not be written, or
// when something other than a regular file stands at the path (it is left as it is).
[[nodiscard]] bool writeText(const QString &path, const QString &text);

// The lines joined by CR LF, without a break after the last.
[[nodiscard]] bool writeLines(const QString &path, const QStringList &lines);

} // namespace caption::store
