#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// The send panel's scrolling and static text and its calls of stored items.
int runScroll(const CommandContext &c);
int runStaticText(const CommandContext &c);
int runCallMessage(const CommandContext &c);
int runCallShortcut(const CommandContext &c);
int runCallPage(const CommandContext &c);
QString scrollHelp();
QString staticTextHelp();
QString callMessageHelp();
QString callShortcutHelp();
QString callPageHelp();

} // namespace caption::cli
