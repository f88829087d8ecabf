#pragma once

#include "publish/static_settings.h"

namespace caption::store {
class AppPaths;
}
namespace caption::publish {
struct SendFields;
}

namespace caption::cli {

// What the console's panel saves after a send in a static mode (6-9): its fields as this run
// sent them. A field the command has no option for keeps what the mode's file held, or the
// panel's default. fontPosition is the family's place in the font list; -1 keeps the saved one.
publish::StaticSettings staticSettingsSent(const store::AppPaths &paths,
                                           const publish::SendFields &fields, int fontPosition);

} // namespace caption::cli
