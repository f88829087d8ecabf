#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// scroll-params: the scroll-parameter panel's "设置参数".
QString scrollParamsHelp();
int runScrollParams(const CommandContext &context);

} // namespace caption::cli
