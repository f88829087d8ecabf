#pragma once

#include "publish/send_modes.h"

#include <QString>

namespace caption::store {
class AppPaths;
}

namespace caption::publish {

// The fields a static mode (6-9) keeps between runs, as list positions and field texts.
struct StaticSettings
{
    bool horizontal = true;
    int font = 0;
    int brightness = 1;
    QString dotSize = QStringLiteral("32");
    int lineSpacing = 5;
    int horizontalOffset = 3;
    QString verticalPosition = QStringLiteral("150");
    int verticalAdjust = 20;
    int extraHeight = 0;
    int background = 16;
    bool bold = false;
};

// "user_char_cs.txt", "ls_pic_cs.txt", "jz_zkda_cs.txt", "jz_zkxia_cs.txt"; empty for 0-5.
QString staticSettingsFile(SendMode mode);

[[nodiscard]] bool saveStaticSettings(const store::AppPaths &paths, SendMode mode,
                                      const StaticSettings &settings);

// The mode's file applied over the current fields when it holds exactly eleven lines; a
// line outside its list leaves that field as it was. The layout line is not applied.
StaticSettings loadStaticSettings(const store::AppPaths &paths, SendMode mode,
                                  const StaticSettings &current, int fontCount);

} // namespace caption::publish
