#pragma once

#include <QCommandLineOption>
#include <QList>

namespace caption::cli {

struct CommandContext;

// scroll-params: the scroll-parameter panel's "设置参数".
QList<QCommandLineOption> scrollParamsOptions();
QString scrollParamsHelp();
int runScrollParams(const CommandContext &context);

} // namespace caption::cli
