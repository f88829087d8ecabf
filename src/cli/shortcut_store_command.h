#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// shortcut-store: the combination-shortcut panel's items, added in order, then "保存".
QString shortcutStoreHelp();
int runShortcutStore(const CommandContext &context);

} // namespace caption::cli
