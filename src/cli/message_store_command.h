#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// message-store: the picture-message panel's "下载字符" and "下载图片".
QString messageStoreHelp();
int runMessageStore(const CommandContext &context);

} // namespace caption::cli
