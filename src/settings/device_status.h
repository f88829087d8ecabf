#pragma once

#include <QByteArray>

#include <optional>

namespace caption::settings {

// Where and how a picture (the logo or the static page) shows, as the status block reports it.
struct PicturePlacement
{
    int width = 0;  // dots (the block counts units of 8)
    int height = 0; // lines
    int horizontalOffset = 0;
    int verticalPosition = 0;
    int background = 0;            // 0-31; 17 and above name no background
    std::optional<int> brightness; // 0-3; none when the device reports no brightness
};

// A status reply (0x84) decoded once: the head's message and font and the 39-byte status
// block's fields, as the report text and `captionctl status --json` read them.
struct DeviceStatus
{
    static constexpr int kBlockSize = 39;
    static constexpr int kNoLastOperation = 0xFFFF;

    int font = 0;            // 0 large, 1 small, else the device's own number
    QByteArray messageCodes; // the scrolling message, GB2312 codes, two bytes a character
    int repetitions = 0;     // the code: 2 once … 21 twenty times, 22-25 30-100, 26+ endless
    int verticalPosition = 0;
    int brightness = 0; // 0-3; others have no name
    int background = 0;
    int barTop = 0;
    int barBottom = 0;
    int displayItems = 0; // bit 0 scroll, bit 1 static pages, bit 2 logo
    int speed = 0;
    int horizontalOffset = 0; // in the panel's units (the block counts fifths)
    int interval = 0;         // seconds
    bool intervalEnabled = false;
    int powerOnPage = 0;     // from 1
    int powerOnShortcut = 0; // from 1
    int powerOnSeconds = 0;  // 0: kept showing
    PicturePlacement logo;
    PicturePlacement page;
    int currentPage = 0;   // 0 none, 1 the temporary page, n ≥ 2 page n − 1
    int lastOperation = 0; // the code of the last scroll operation; kNoLastOperation: none
    QByteArray block;      // the 39 bytes as they came, for the log

    bool endless() const { return repetitions >= 26; }
    bool staticPagesShown() const { return (displayItems & 2) != 0; }
};

// The reply's 3-byte head and its body (the message bytes and the status block) decoded;
// nothing when either is too short for what the head announces.
std::optional<DeviceStatus> decodeDeviceStatus(const QByteArray &head, const QByteArray &body);

} // namespace caption::settings
