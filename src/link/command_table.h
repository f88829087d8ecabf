#pragma once

#include "link/frame_reader.h"
#include "link/frames.h"

#include <span>

namespace caption::link {

// Everything the line knows of one command: the layout of its first write, how many data
// bytes follow it, and how a frame of it reads in a log. A new command is a new entry.
struct CommandEntry
{
    CommandLayout layout;
    const char *name;
    // The data bytes after the fixed part and the queue (which start at `after`); -1 while
    // the bytes so far do not tell.
    qsizetype (*dataLength)(const QByteArray &start, int after);
    // The command and its parameters, read from a whole frame.
    QString (*reading)(const Frame &frame);
    // The same in Chinese, for the console's window.
    const char *nameZh;
    QString (*readingZh)(const Frame &frame);
};

std::span<const CommandEntry> commandEntries();
// The entry of a command code; nullptr for a code no device knows.
const CommandEntry *commandEntry(quint8 code);

} // namespace caption::link
