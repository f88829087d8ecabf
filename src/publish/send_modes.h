#pragma once

#include "store/slot_records.h"

#include <QStringList>

#include <array>
#include <optional>

namespace caption::publish {

// The send modes, numbered as the send-mode list, the device and the record files know them.
// What a mode does is read from its traits below, never from where it stands in the order.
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

// The two send buttons: the right-hand one sends now ("刷新发送", or "传送图片"); the left-hand
// one, in the modes that have it, appends or makes the item the power-on choice.
enum class SendButton { Send, Second };
enum class SecondButton { Hidden, Append, PowerOn };
// The device's own font a mode's text or message is shown in.
enum class DeviceFont { None, Large, Small };

struct SendModeTraits
{
    SendMode mode;
    const char *caption; // in the send-mode list (UTF-8)
    bool scrolls;        // moves across the screen; else it stands still
    bool typedScroll;    // the compose box is the scrolling text itself (power-on box shown)
    const store::SlotRecordFile *slotList; // the slot list the compose box shows and a send calls
    bool drawsText;                        // the console draws the text into dots itself
    bool takesPicture;                     // a picture file chosen when sent
    bool staticFields; // position, background and brightness: the static modes sent now
    DeviceFont font;
    const QString *textRecord;      // the record of the last text sent; null: none
    const char *staticSettingsFile; // the static fields kept for the mode; null: none
    const char *helpFile;
    const char *sendCaption;
    SecondButton second;
};

namespace mode_traits {
using enum DeviceFont;
using enum SecondButton;
namespace TR = store::TextRecord;
// clang-format off
inline constexpr std::array<SendModeTraits, kSendModeCount> kTable{{
    {SendMode::ScrollLarge, "滚动—内置大号字库", true, true, nullptr, false, false, false,
     Large, &TR::ScrollLarge, nullptr, "gd_nzzk_readme.txt", "刷新发送", Append},
    {SendMode::ScrollSmall, "滚动—内置小号字库", true, true, nullptr, false, false, false,
     Small, &TR::ScrollSmall, nullptr, "gd_nzzk_readme.txt", "刷新发送", Append},
    {SendMode::ScrollLargeMessage, "滚动—大号图文短信", true, false, &store::kLargeMessages,
     false, false, false, Large, nullptr, nullptr, "fstwdx_readme.txt", "刷新发送", Append},
    {SendMode::ScrollSmallMessage, "滚动—小号图文短信", true, false, &store::kSmallMessages,
     false, false, false, Small, nullptr, nullptr, "fstwdx_readme.txt", "刷新发送", Append},
    {SendMode::ScrollShortcut, "滚动—组合快捷信息", true, false, &store::kShortcuts, false,
     false, false, None, nullptr, nullptr, "fszhkj_readme.txt", "刷新发送", PowerOn},
    {SendMode::StoredPicture, "静止—调用预存图片", false, false, &store::kStaticPictures, false,
     false, false, None, nullptr, nullptr, "dytp_readme.txt", "刷新发送", PowerOn},
    {SendMode::CustomFont, "静止—自定义字体", false, false, nullptr, true, false, true, None,
     &TR::CustomFont, "user_char_cs.txt", "jz_user_char_readme.txt", "刷新发送", Hidden},
    {SendMode::TemporaryPicture, "静止—临时图片", false, false, nullptr, false, true, true, None,
     nullptr, "ls_pic_cs.txt", "jz_ls_tp_readme.txt", "传送图片", Hidden},
    {SendMode::StaticLarge, "静止—内置大号字库", false, false, nullptr, false, false, true, Large,
     &TR::StaticLarge, "jz_zkda_cs.txt", "jz_nzzk_readme.txt", "刷新发送", Hidden},
    {SendMode::StaticSmall, "静止—内置小号字库", false, false, nullptr, false, false, true, Small,
     &TR::StaticSmall, "jz_zkxia_cs.txt", "jz_nzzk_readme.txt", "刷新发送", Hidden},
}};
// clang-format on
} // namespace mode_traits

constexpr const SendModeTraits &traitsOf(SendMode mode)
{
    return mode_traits::kTable[std::size_t(mode)];
}

// The mode's number in the send-mode list and the files, and back; nothing for a number out
// of range.
constexpr int modeNumber(SendMode mode)
{
    return int(mode);
}
std::optional<SendMode> sendModeOfNumber(int number);

// The send-mode list, positions 0-9.
const QStringList &sendModeNames();

constexpr bool isScrolling(SendMode mode)
{
    return traitsOf(mode).scrolls;
}
// Shows an item stored in a device slot, named by its slot number.
constexpr bool callsSlot(SendMode mode)
{
    return traitsOf(mode).slotList != nullptr;
}
// The console draws the text into dots itself.
constexpr bool drawsText(SendMode mode)
{
    return traitsOf(mode).drawsText;
}
// 0 for the device's large font, 1 for its small one, as frames carry it.
constexpr int fontFlag(SendMode mode)
{
    return traitsOf(mode).font == DeviceFont::Small ? 1 : 0;
}

} // namespace caption::publish
