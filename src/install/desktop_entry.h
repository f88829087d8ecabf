#pragma once

#include <QString>

namespace caption::install {

// A freedesktop launcher for one program file.
struct Launcher
{
    QString name;          // BASE
    QString program;       // absolute path of the program file
    QString workingFolder; // the program folder
    QString icon;          // an icon name or an absolute icon path
};

// A string value: backslash, newline, tab and carriage return escaped.
QString escapeDesktopString(const QString &value);

// One argument of Exec, quoted so that no character is a command or a field code.
QString quoteExecArgument(const QString &argument);

// The whole file, "[Desktop Entry]" first.
QString desktopEntryText(const Launcher &launcher);

// Writes the launcher whole, executable by its owner (0755); false when it cannot be written.
bool writeLauncherFile(const QString &path, const Launcher &launcher);

} // namespace caption::install
