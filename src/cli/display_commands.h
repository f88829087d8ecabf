#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// The other-functions area's display switches and device controls, and the rate change.
int runDisplay(const CommandContext &c);
int runDisplayItems(const CommandContext &c);
int runCaptions(const CommandContext &c);
int runRestart(const CommandContext &c);
int runDeletePowerOn(const CommandContext &c);
int runBaud(const CommandContext &c);
QString displayHelp();
QString displayItemsHelp();
QString captionsHelp();
QString restartHelp();
QString deletePowerOnHelp();
QString baudHelp();

} // namespace caption::cli
