#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// page-store: the static-picture panel's "字符下载" and "下载图片" (send modes 6 and 7 for
// the temporary page).
QString pageStoreHelp();
int runPageStore(const CommandContext &context);

// page-params: the same panel's "修改参数" for a stored page or the temporary page.
QString pageParamsHelp();
int runPageParams(const CommandContext &context);

} // namespace caption::cli
