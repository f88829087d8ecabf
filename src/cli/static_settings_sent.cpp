/*
 * Lays the fields of one send over the settings loaded for its mode, so the load has to come
 * first. Nothing is written here: the caller gets the merged copy.
 */
#include "cli/static_settings_sent.h"

#include "convert/selector_lists.h"
#include "publish/send_dispatch.h"

#include <limits>

namespace caption::cli {

publish::StaticSettings staticSettingsSent(const store::AppPaths &paths,
                                           const publish::SendFields &f, int fontPosition)
{
    // No font list here: a saved font position is kept as it is.
    publish::StaticSettings s =
        publish::loadStaticSettings(paths, f.mode, {}, std::numeric_limits<int>::max());
    s.lineSpacing = f.staticParams.lineSpacing;
    s.horizontalOffset = f.staticParams.horizontalOffset;
    s.background = f.staticParams.background;
    s.brightness = f.staticParams.brightness;
    s.verticalPosition = f.positionText;
    // In the other modes these five fields keep their loaded values.
    if (f.mode == publish::SendMode::CustomFont) {
        s.horizontal = f.horizontal;
        s.dotSize = f.dotSizeText;
        s.bold = f.blockStyle.bold;
        s.extraHeight = f.blockStyle.extraHeight;
        // The send holds a shift relative to zero, the settings a value counted from kShiftOrigin:
        // shift 0 is saved as kShiftOrigin itself.
        s.verticalAdjust = f.blockStyle.verticalShift + convert::kShiftOrigin;
    }
    if (fontPosition >= 0)
        s.font = fontPosition;
    return s;
}

} // namespace caption::cli
