#pragma once

#include "publish/send_modes.h"

#include <QString>

namespace caption::publish {

// The composed text wrapped for the built-in fonts (mode 8: 16 large characters a line,
// mode 9: 24 small ones), or the reason the device cannot show it.
struct StaticTextCheck
{
    QString wrapped;
    QString refusal; // empty when accepted
};
StaticTextCheck checkStaticText(const QString &text, SendMode mode, int lineSpacing);

} // namespace caption::publish
