#pragma once

#include <QCommandLineOption>
#include <QList>

namespace caption::cli {

struct CommandContext;

// shortcut-store: the combination-shortcut panel's items, added in order, then "保存".
QList<QCommandLineOption> shortcutStoreOptions();
QString shortcutStoreHelp();
int runShortcutStore(const CommandContext &context);

} // namespace caption::cli
