#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// write-address: the address writer's "写入地址" into the one connected device.
QString writeAddressHelp();
int runWriteAddress(const CommandContext &context);

} // namespace caption::cli
