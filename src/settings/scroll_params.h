#pragma once

#include "link/addressing.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace caption::link {
struct OperationContext;
}
namespace caption::store {
class AppPaths;
}

// The ten settings with which the devices scroll, the 0x20 frames and GDCS.txt.
namespace caption::settings {

enum ScrollList {
    Repetitions = 0,
    Brightness,
    Background,
    BarTop,
    BarBottom,
    Speed,
    HorizontalOffset,
    VideoInput,
    ListCount
};

struct ScrollParams
{
    std::array<int, ListCount> lists{24, 2, 0, 8, 22, 8, 1, 0};
    QString verticalPosition = QStringLiteral("400");
    QString cycleInterval = QStringLiteral("30");
    bool save = true;
};

constexpr int kYellowCharacters = 4; // "黄色字符": sent as brightness 3 on background 13

QStringList scrollListItems(ScrollList list);
QStringList scrollFieldLabels();

// GDCS.txt: twenty hex digits for the eight lists and the vertical position.
QString gdcsText(const ScrollParams &params);
// The lists and the vertical position from a GDCS.txt text over `current`; nothing when the
// text is not twenty hexadecimal digits naming list entries.
std::optional<ScrollParams> parseGdcs(const QString &text, const ScrollParams &current);

// Opening the panel: GDCS.txt, or the built-in lists when it is missing or unreadable. The
// two text boxes keep what they hold (the position comes from the file when there is one).
ScrollParams loadScrollParams(const store::AppPaths &paths, const ScrollParams &current);

// Frame 1 (the envelope and the queue) and frame 2 (the thirteen parameter bytes).
QList<QByteArray> scrollParamsWrites(const link::AddressTarget &target, const ScrollParams &params);

// The field checks: the message, or nothing.
std::optional<QString> checkVerticalPosition(const QString &text);
std::optional<QString> checkCycleInterval(const QString &text);

// Where "保存" keeps the parameters: savefiles/GDCS.txt.
QString scrollParamsFile(const store::AppPaths &paths);

// "设置参数": validates, resolves the addressing, saves GDCS.txt when asked, sends. *saved
// (when given) tells whether GDCS.txt was written as asked.
bool applyScrollParams(const link::OperationContext &context,
                       const link::AddressingChoice &addressing, const ScrollParams &params,
                       bool *saved = nullptr);

} // namespace caption::settings
