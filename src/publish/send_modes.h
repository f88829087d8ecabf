#pragma once

#include <QStringList>

namespace caption::publish {

// The send modes, numbered as the send-mode list, the device and the record files know them.
enum class SendMode {
    ScrollLarge = 0,
    ScrollSmall = 1,
    ScrollLargeMessage = 2,
    ScrollSmallMessage = 3,
    ScrollShortcut = 4,
    StoredPicture = 5,
    CustomFont = 6,
    TemporaryPicture = 7,
    StaticLarge = 8,
    StaticSmall = 9,
};

constexpr int kSendModeCount = 10;

// The send-mode list, positions 0-9: 0-4 scroll, 5-9 static.
const QStringList &sendModeNames();

constexpr int modeNumber(SendMode mode)
{
    return int(mode);
}

constexpr bool isScrolling(SendMode mode)
{
    return mode <= SendMode::ScrollShortcut;
}
// Stands still on the screen: 5-9.
constexpr bool isStatic(SendMode mode)
{
    return !isScrolling(mode);
}
// Shows an item stored in a device slot, named by its slot number: 2-5.
constexpr bool callsSlot(SendMode mode)
{
    return mode >= SendMode::ScrollLargeMessage && mode <= SendMode::StoredPicture;
}
// The console draws the text into dots itself: 6.
constexpr bool drawsText(SendMode mode)
{
    return mode == SendMode::CustomFont;
}
// Static text in the device's own font: 8 and 9.
constexpr bool isStaticText(SendMode mode)
{
    return mode == SendMode::StaticLarge || mode == SendMode::StaticSmall;
}

} // namespace caption::publish
