/*
 * Describes the commands in one constant table that both the sending and the reading side consult
 * through commandEntry. The layout tells the frame builder where the queue goes and tells the
 * splitter how many bytes to await. The length functions then work on a partly received frame,
 * while the reading functions index straight into a whole one. Offsets count from the first start
 * byte, and the queue lies between the fixed part and the data. A change of layout must therefore
 * be carried into the length function and both readings of that entry.
 */
#include "link/command_table.h"

#include "store/gbk.h"

#include <algorithm>
#include <array>

namespace caption::link {

namespace {

using enum QueuePlacement;
using S = QString;

// The cast keeps bytes from 0x80 up positive; a signed char would spoil the shifts that build
// 16-bit lengths. The offset must lie inside the bytes.
quint8 byteAt(const QByteArray &bytes, qsizetype offset)
{
    return quint8(bytes.at(offset));
}

// Replaces the break bytes before decoding, on a copy. 0xFF is no part of a GBK character, so no
// two-byte character can be split by this.
QString gbText(const QByteArray &codes)
{
    QByteArray printable = codes;
    printable.replace(char(0xFF), "|"); // line breaks of static text
    return QLatin1Char('"') + store::fromGbk(printable) + QLatin1Char('"');
}

// Pads to two lower-case digits: 10 reads as "0a".
QString hex2(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

// Zero means large, and any other value means small.
S sizeWord(quint8 flag)
{
    return flag ? QStringLiteral("small") : QStringLiteral("large");
}

// An optional piece of a reading: the text when the flag is set, otherwise an empty string that
// still fills its place marker.
S when(quint8 flag, const char *text)
{
    return flag ? QString::fromLatin1(text) : QString();
}

S sizeWordZh(quint8 flag)
{
    return flag ? QStringLiteral("小号") : QStringLiteral("大号");
}

// Decodes UTF-8 where when() takes Latin-1, because the Chinese literals do not fit Latin-1.
S whenZh(quint8 flag, const char *text)
{
    return flag ? QString::fromUtf8(text) : QString();
}

// For commands that end with the fixed part and the queue. It returns 0, not -1, since -1 would
// keep the splitter waiting for more bytes.
qsizetype none(const QByteArray &, int)
{
    return 0;
}

// Per command: code, fixed length with the envelope, queue count offset, queue placement;
// its name; the data that follows; how it reads.
const std::array<CommandEntry, 20> kCommands{{
    {{Command::ReadVersion, 6, -1, None},
     "read version",
     none,
     [](const Frame &) { return S("read version"); },
     "读版本",
     [](const Frame &) { return S("读版本"); }},
    {{Command::WriteAddress, 6, -1, None},
     "write address",
     none,
     [](const Frame &f) { return S("write address %1").arg(f.at(5)); },
     "写地址",
     [](const Frame &f) { return S("写地址为 %1").arg(f.at(5)); }},
    {{Command::ReadAddress, 6, -1, None},
     "read address",
     none,
     [](const Frame &) { return S("read address"); },
     "读地址",
     [](const Frame &) { return S("读地址"); }},
    {{Command::DisplayFunction, 7, 6, SeparateWrite},
     "display function",
     none,
     [](const Frame &f) { return S("display function %1 save %2").arg(f.at(5)).arg(f.at(4)); },
     "显示功能",
     [](const Frame &f) {
         // The save flag precedes the function number on the line. It appears here only when set,
         // while the English reading prints its value.
         return S("显示功能 %1%2").arg(f.at(5)).arg(whenZh(f.at(4), "，并保存"));
     }},
    {{Command::DeviceControl, 6, 5, SeparateWrite},
     "device control",
     none,
     [](const Frame &f) {
         // The value sits at offset 4, right after the command code, because the queue count at
         // offset 5 closes the fixed part.
         return f.at(4) == 5   ? S("restart")
                : f.at(4) == 6 ? S("delete power-on displays")
                               : S("device control %1").arg(f.at(4));
     },
     "设备控制",
     [](const Frame &f) {
         return f.at(4) == 5   ? S("设备重启")
                : f.at(4) == 6 ? S("删除开机显示")
                               : S("设备控制 %1").arg(f.at(4));
     }},
    {{Command::BaudChange, 6, -1, None},
     "baud change",
     none,
     [](const Frame &f) {
         // The confirmation byte comes before the baud code. A wrong one is still logged as a
         // frame, with the mismatch named.
         return S("baud change to code %1 (confirmation %2)")
             .arg(f.at(5))
             .arg(f.at(4) == kBaudChangeConfirmation ? S("ok") : S("wrong"));
     },
     "改波特率",
     [](const Frame &f) {
         return S("改波特率为代码 %1（确认码%2）")
             .arg(f.at(5))
             .arg(f.at(4) == kBaudChangeConfirmation ? S("正确") : S("错误"));
     }},
    {{Command::CaptionSwitch, 6, 5, SeparateWrite},
     "captions",
     none,
     [](const Frame &f) { return f.at(4) ? S("captions on") : S("captions off"); },
     "字幕开关",
     [](const Frame &f) { return f.at(4) ? S("恢复字幕") : S("关闭字幕"); }},
    {{Command::ScrollParameters, 5, 4, SameWrite},
     "scroll parameters",
     [](const QByteArray &, int) { return qsizetype(13); },
     [](const Frame &f) { return S("scroll parameters %1").arg(hexBytes(f.data())); },
     "滚动参数",
     [](const Frame &f) { return S("滚动参数 %1").arg(hexBytes(f.data())); }},
    {{Command::ScrollText, 6, 4, SameWrite},
     "scroll text",
     [](const QByteArray &b, int after) {
         // The length travels in a write of its own after the first.
         if (b.size() < after + 3)
             return qsizetype(-1);
         // The two bytes after the first data byte hold the text length, high byte first. With 01
         // 2C the text has 300 bytes and the data 303, as the three leading bytes count too.
         return qsizetype(3 + (byteAt(b, after + 1) << 8 | byteAt(b, after + 2)));
     },
     [](const Frame &f) {
         // The data starts with a font byte and the two length bytes, so the text begins at offset
         // 3. In the font byte, bit 0 selects the small size and 32 marks power-on. A whole frame
         // has these three bytes even when the text is empty.
         const QByteArray data = f.data();
         const quint8 font = quint8(data.at(0));
         // The text is filled in last, so a "%1" typed in a caption is not mistaken for a place
         // marker.
         return S("scroll text %1 %2%3 %4 bytes %5")
             .arg(f.at(5) ? S("append") : S("replace"), sizeWord(font & 1),
                  when(font & 32, " power-on"))
             .arg(data.size() - 3)
             .arg(gbText(data.mid(3)));
     },
     "滚动文字",
     [](const Frame &f) {
         // Reads the same offsets and font bits as the English version; the two have to change
         // together.
         const QByteArray data = f.data();
         const quint8 font = quint8(data.at(0));
         return S("滚动文字，%1，%2字库%3，%4 字节 %5")
             .arg(f.at(5) ? S("追加") : S("刷新"), sizeWordZh(font & 1),
                  whenZh(font & 32, "，开机滚动"))
             .arg(data.size() - 3)
             .arg(gbText(data.mid(3)));
     }},
    {{Command::StaticText, 12, 4, SameWrite},
     "static text",
     [](const QByteArray &b, int) { return qsizetype(byteAt(b, 11)); },
     [](const Frame &f) {
         // The text length is the single byte at offset 11, so a text holds at most 255 bytes. The
         // position takes offsets 8 and 9, which puts the style at 10.
         return S("static text %1 spacing %2 offset %3 position %4 style %5 %6")
             .arg(sizeWord(f.at(5)))
             .arg(f.at(6))
             .arg(f.at(7))
             .arg(f.word(8))
             .arg(hex2(f.at(10)), gbText(f.data()));
     },
     "静止文字",
     [](const Frame &f) {
         return S("静止文字，%1字库，行距 %2，水平偏移 %3，垂直位置 %4，样式 %5 %6")
             .arg(sizeWordZh(f.at(5)))
             .arg(f.at(6))
             .arg(f.at(7))
             .arg(f.word(8))
             .arg(hex2(f.at(10)), gbText(f.data()));
     }},
    {{Command::AutoClose, 8, 4, SameWrite},
     "auto-close",
     none,
     [](const Frame &f) {
         // The delay spans offsets 5 and 6: 01 2C reads as 300 seconds.
         return S("auto-close after %1 s (%2)")
             .arg(f.word(5))
             .arg(f.at(7) ? S("scrolling") : S("static"));
     },
     "自动关闭",
     [](const Frame &f) {
         return S("%1 秒后自动关闭（%2）").arg(f.word(5)).arg(f.at(7) ? S("滚动") : S("静止"));
     }},
    {{Command::StoreShortcut, 10, 8, SeparateWrite},
     "store shortcut",
     [](const QByteArray &b, int) { return qsizetype(byteAt(b, 6) << 8 | byteAt(b, 7)); },
     [](const Frame &f) {
         // Numbers start at 0 on the line and at 1 in the log. The data size comes from offsets 6
         // and 7, with the queue count after them at 8.
         return S("store shortcut %1 %2 %3 bytes%4")
             .arg(f.at(4) + 1)
             .arg(sizeWord(f.at(5)))
             .arg(f.data().size())
             .arg(when(f.at(9), " power-on"));
     },
     "存组合快捷",
     [](const Frame &f) {
         return S("存组合快捷第 %1 条，%2，%3 字节%4")
             .arg(f.at(4) + 1)
             .arg(sizeWordZh(f.at(5)))
             .arg(f.data().size())
             .arg(whenZh(f.at(9), "，开机滚动"));
     }},
    {{Command::StoreMessage, 11, 9, SameWrite},
     "store message",
     [](const QByteArray &b, int) {
         // The size byte decides the bytes per cell: 288 for large, 128 for small.
         const int cells = byteAt(b, 5);
         const int cellBytes = byteAt(b, 6) == 0 ? 48 * 48 / 8 : 32 * 32 / 8;
         // Ten small cells give 1280 + 5 + 20 = 1305 bytes, ten large ones 2880 + 5 + 20 = 2905.
         return qsizetype(cells) * cellBytes + 5 + 2 * cells;
     },
     [](const Frame &f) {
         // Uses the same size byte at offset 6 as the length function, so the size named here
         // matches the bytes counted there.
         return S("store %1 message slot %2, %3 cells%4")
             .arg(sizeWord(f.at(6)))
             .arg(f.at(7) + 1)
             .arg(f.at(5))
             .arg(when(f.at(8), ", show now"));
     },
     "存图文短信",
     [](const Frame &f) {
         return S("存%1图文短信第 %2 条，%3 格%4")
             .arg(sizeWordZh(f.at(6)))
             .arg(f.at(7) + 1)
             .arg(f.at(5))
             .arg(whenZh(f.at(8), "，立即显示"));
     }},
    {{Command::CallMessage, 8, 7, SeparateWrite},
     "call message",
     none,
     [](const Frame &f) {
         // Size and slot sit one byte earlier than the slot and size flags of the store command
         // end; slot 0 on the line reads as 1.
         return S("call %1 message slot %2").arg(sizeWord(f.at(4))).arg(f.at(5) + 1);
     },
     "调用图文短信",
     [](const Frame &f) {
         return S("调用%1图文短信第 %2 条").arg(sizeWordZh(f.at(4))).arg(f.at(5) + 1);
     }},
    {{Command::ReadStatus, 5, -1, None},
     "read status",
     none,
     [](const Frame &) { return S("read status"); },
     "读状态",
     [](const Frame &) { return S("读状态"); }},
    {{Command::CallMessageInFront, 8, 7, SameWrite},
     "call message in front",
     none,
     [](const Frame &f) {
         // Same offsets as the plain call. The two entries differ in queue placement: here the
         // addresses share the first write.
         return S("call %1 message slot %2 in front").arg(sizeWord(f.at(4))).arg(f.at(5) + 1);
     },
     "插播图文短信",
     [](const Frame &f) {
         return S("插播%1图文短信第 %2 条").arg(sizeWordZh(f.at(4))).arg(f.at(5) + 1);
     }},
    {{Command::CallShortcut, 7, 5, SameWrite},
     "call shortcut",
     none,
     [](const Frame &f) {
         // The queue count at offset 5 separates the number from the power-on flag at 6.
         return S("call shortcut %1%2").arg(f.at(4) + 1).arg(when(f.at(6), " as power-on"));
     },
     "调用组合快捷",
     [](const Frame &f) {
         return S("调用组合快捷第 %1 条%2").arg(f.at(4) + 1).arg(whenZh(f.at(6), "，设为开机"));
     }},
    {{Command::StorePicture, 14, 12, SameWrite},
     "store picture",
     [](const QByteArray &b, int) {
         // Width in bytes times height in rows: 24 bytes by 64 rows make 1536 bytes.
         return qsizetype(byteAt(b, 4)) * (byteAt(b, 5) << 8 | byteAt(b, 6));
     },
     [](const Frame &f) {
         // The width travels in units of eight dots, so 24 reads as 192. The height is a 16-bit
         // value at offset 5.
         return S("store picture at location %1, %2 x %3, offset %4 position %5 style %6%7")
             .arg(f.at(11))
             .arg(f.at(4) * 8)
             .arg(f.word(5))
             .arg(f.at(7))
             .arg(f.word(8))
             .arg(hex2(f.at(10)), when(f.at(13), " power-on"));
     },
     "存静止图片",
     [](const Frame &f) {
         return S("存静止图片到位置 %1，%2 × %3，水平偏移 %4，垂直位置 %5，样式 %6%7")
             .arg(f.at(11))
             .arg(f.at(4) * 8)
             .arg(f.word(5))
             .arg(f.at(7))
             .arg(f.word(8))
             .arg(hex2(f.at(10)), whenZh(f.at(13), "，开机显示"));
     }},
    {{Command::CallPicture, 9, 6, SameWrite},
     "call picture",
     none,
     [](const Frame &f) {
         // The seconds follow the queue count, which takes offset 6.
         return S("call picture %1%2, %3 s")
             .arg(f.at(5) + 1)
             .arg(when(f.at(4), " as power-on"))
             .arg(f.word(7));
     },
     "调用静止图片",
     [](const Frame &f) {
         return S("调用静止图片 %1%2，%3 秒")
             .arg(f.at(5) + 1)
             .arg(whenZh(f.at(4), "，设为开机"))
             .arg(f.word(7));
     }},
    {{Command::PictureParameters, 11, 9, SameWrite},
     "picture parameters",
     none,
     [](const Frame &f) {
         // The save flag lies behind the queue count at offset 9, hence at 10.
         return S("picture parameters location %1 offset %2 position %3 style %4 save %5")
             .arg(f.at(8))
             .arg(f.at(4))
             .arg(f.word(5))
             .arg(hex2(f.at(7)))
             .arg(f.at(10));
     },
     "静止图片参数",
     [](const Frame &f) {
         return S("静止图片参数：位置 %1，水平偏移 %2，垂直位置 %3，样式 %4，保存 %5")
             .arg(f.at(8))
             .arg(f.at(4))
             .arg(f.word(5))
             .arg(hex2(f.at(7)))
             .arg(f.at(10));
     }},
}};

} // namespace

// The span refers to the table itself and stays valid while the program runs.
std::span<const CommandEntry> commandEntries()
{
    return kCommands;
}

const CommandEntry *commandEntry(quint8 code)
{
    // The first match wins, so a second entry with the same code would never be found. The pointer
    // leads into the table and must not be freed.
    const auto found =
        std::find_if(kCommands.begin(), kCommands.end(),
                     [code](const CommandEntry &e) { return e.layout.code == code; });
    return found == kCommands.end() ? nullptr : &*found;
}

} // namespace caption::link
