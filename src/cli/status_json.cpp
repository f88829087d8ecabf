/*
 * Maps a decoded device status onto one JSON object, with the two picture placements as nested
 * objects. QJsonObject keeps its keys sorted, so the order of the entries here does not show in
 * the output.
 */
#include "cli/status_json.h"

#include "settings/device_status.h"
#include "settings/status_report.h"

#include <QJsonValue>

namespace caption::cli {

namespace {

QJsonObject picture(const settings::PicturePlacement &p)
{
    // A brightness without a value becomes null instead of being left out, so a reader finds the
    // same keys in both placements.
    return QJsonObject{
        {"width", p.width},
        {"height", p.height},
        {"horizontalOffset", p.horizontalOffset},
        {"verticalPosition", p.verticalPosition},
        {"background", p.background},
        {"brightness", p.brightness ? QJsonValue(*p.brightness) : QJsonValue()},
    };
}

} // namespace

QJsonObject statusJson(int address, const settings::DeviceStatus &s, const QString &report)
{
    // Font 0 becomes "large" and 1 "small"; another value, say 2, stays the number 2, so readers
    // must accept both kinds. "characters" is half the length of messageCodes, divided as double
    // so that an odd length shows: 5 gives 2.5.
    return QJsonObject{
        {"address", address},
        {"font", s.font == 0   ? QJsonValue("large")
                 : s.font == 1 ? QJsonValue("small")
                               : s.font},
        {"message", settings::scrollingMessageText(s.messageCodes)},
        {"characters", double(s.messageCodes.size()) / 2.0},
        {"lastOperation", s.lastOperation},
        {"repetitions", s.repetitions},
        {"verticalPosition", s.verticalPosition},
        {"brightness", s.brightness},
        {"background", s.background},
        {"barTop", s.barTop},
        {"barBottom", s.barBottom},
        {"displayItems", s.displayItems},
        {"speed", s.speed},
        {"horizontalOffset", s.horizontalOffset},
        {"interval", s.interval},
        {"intervalEnabled", s.intervalEnabled},
        {"powerOnPage", s.powerOnPage},
        {"powerOnShortcut", s.powerOnShortcut},
        {"powerOnSeconds", s.powerOnSeconds},
        {"logo", picture(s.logo)},
        {"page", picture(s.page)},
        {"currentPage", s.currentPage},
        {"report", report},
    };
}

} // namespace caption::cli
