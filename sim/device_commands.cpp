/*
 * Carries out commands on a DeviceState and encodes the state into the status reply. deviceCommand
 * finds the table entry for a command code, and the entry's function reads the frame at fixed
 * offsets, changes the state it is handed and returns the reply parts; commands that only change
 * the state return an empty list. Nothing is kept here between calls. The functions do not check
 * lengths themselves, so a frame must already hold the fixed part and data its command calls for,
 * as the splitter's frames do.
 */
#include "sim/device_commands.h"

#include "link/baud_rates.h"
#include "link/frames.h"

#include <algorithm>
#include <array>

namespace caption::sim {

using namespace link;

namespace {

using Reply = QList<QByteArray>;

// The number is the raw byte from the frame, counted from zero, while the log line counts
// shortcuts and slots from one: byte 16 is refused as "shortcut 16" and logged as shortcut 17.
QString outOfRange(const char *what, int value)
{
    return QStringLiteral("%1 %2 is out of range").arg(QLatin1String(what)).arg(value);
}

// Functions 0 to 7 replace the whole set of item bits, while 9, 10 and 12 to 16 clear or set a
// single bit. With items at 7, function 12 clears bit 2 and leaves 5; function 13 then brings back
// 7.
void applyDisplayFunction(DeviceState &s, quint8 function)
{
    quint8 &items = s.displayItems;
    switch (function) {
    // Only the interval flag changes here, whereas 9 and 10 move it together with item bit 1.
    case 8:
        s.intervalEnabled = 0;
        break;
    case 9:
        items &= ~1;
        s.intervalEnabled = 0;
        break;
    case 10:
        items |= 1;
        s.intervalEnabled = 1;
        break;
    case 12:
        items &= ~2;
        break;
    case 13:
        items |= 2;
        break;
    case 14:
        items &= ~4;
        break;
    case 15:
        items |= 4;
        break;
    case 16:
        items |= 1;
        break;
    case 17:
        s.repetitions = 26;
        break;
    default:
        // Codes 0 to 7 arrive here because they have no case of their own. Code 11 and those above
        // 17 change nothing, and no reason is reported for them.
        if (function <= 7)
            items = function;
        break;
    }
}

// Only records the call in lastOperation; the stored messages are not read. The slot fills the low
// byte and cannot carry into the kind bits: small slot 5 called in front gives 0x8400 + 0x300 + 5
// = 0x8705.
Reply callMessage(DeviceState &s, const Frame &f, bool inFront)
{
    const quint16 kind = (f.at(4) ? 0x100 : 0) + (inFront ? 0x200 : 0);
    s.lastOperation = quint16(0x8400 + kind + f.at(5));
    return {};
}

const std::array<DeviceCommand, 20> kDeviceCommands{{
    {Command::ReadVersion, [](DeviceState &s, const Frame &,
                              QString &) { return Reply{QByteArray(1, char(s.version))}; }},
    {Command::WriteAddress,
     [](DeviceState &s, const Frame &f, QString &) {
         // The address for every device is never taken as a device's own: isAddressedBy would then
         // accept each broadcast at its first test, without looking at the queue.
         if (f.at(5) != kEveryDevice)
             s.address = f.at(5);
         return Reply{};
     }},
    {Command::ReadAddress, [](DeviceState &s, const Frame &,
                              QString &) { return Reply{QByteArray(1, char(s.address))}; }},
    {Command::DisplayFunction,
     [](DeviceState &s, const Frame &f, QString &) {
         applyDisplayFunction(s, f.at(5));
         return Reply{};
     }},
    {Command::DeviceControl,
     [](DeviceState &s, const Frame &f, QString &) {
         // A restart is only counted, and the rest of the state stays as it was.
         if (f.at(4) == 5) {
             ++s.restarts;
         } else if (f.at(4) == 6) {
             s.powerOnCodes.clear();
             s.powerOnPage = 0;
             s.powerOnShortcut = 0;
             s.powerOnSeconds = 0;
         }
         return Reply{};
     }},
    {Command::BaudChange,
     [](DeviceState &s, const Frame &f, QString &) {
         // Both the confirmation byte and a known code are needed. The range test comes first, so
         // baudRateOf is only asked about codes below kBaudCodeCount.
         if (f.at(4) == kBaudChangeConfirmation && f.at(5) < kBaudCodeCount)
             s.baudRate = baudRateOf(f.at(5));
         return Reply{};
     }},
    {Command::CaptionSwitch,
     [](DeviceState &s, const Frame &f, QString &) {
         s.captionsOn = f.at(4) != 0;
         return Reply{};
     }},
    {Command::ScrollParameters,
     [](DeviceState &s, const Frame &f, QString &) {
         // Held in a local because the lambda below refers to it. Offsets run up to 12, so the
         // data must have 13 bytes, the length trailingLength gives this command; bytes 9 and 10
         // are not kept.
         const QByteArray data = f.data();
         const auto at = [&data](int i) { return quint8(data.at(i)); };
         s.repetitions = at(0);
         // High byte first: 1 and 0x90 make 400.
         s.verticalPosition = quint16(at(1) << 8 | at(2));
         s.brightness = at(3);
         s.background = at(4);
         s.barTop = at(5);
         s.barBottom = at(6);
         s.speed = at(7);
         s.horizontalOffset = at(8);
         s.interval = quint16(at(11) << 8 | at(12));
         return Reply{};
     }},
    {Command::ScrollText,
     [](DeviceState &s, const Frame &f, QString &) {
         const QByteArray data = f.data();
         const quint8 font = quint8(data.at(0));
         // The codes follow a three-byte head, the font byte and a two-byte length.
         const QByteArray codes = data.mid(3);
         const bool append = f.at(5) != 0;
         const quint8 size = font & 1;
         s.scrollCodes = append ? s.scrollCodes + codes : codes;
         s.scrollFont = size;
         // Taken after the append, so the power-on text is the whole text and not just the piece
         // this frame brought.
         if (font & 32)
             s.powerOnCodes = s.scrollCodes;
         // Starts from 0x8000 and adds a bit each for append and small font, so small text
         // appended reads 0x8300.
         s.lastOperation = quint16(0x8000 | (append ? 0x200 : 0) | (size ? 0x100 : 0));
         return Reply{};
     }},
    {Command::StaticText,
     [](DeviceState &s, const Frame &f, QString &) {
         s.staticCodes = f.data();
         s.currentPage = 1;
         return Reply{};
     }},
    {Command::AutoClose,
     [](DeviceState &s, const Frame &f, QString &) {
         s.autoCloseSeconds = f.word(5);
         return Reply{};
     }},
    {Command::StoreShortcut,
     [](DeviceState &s, const Frame &f, QString &ignored) {
         // Tested before anything is written, so a refused shortcut changes neither the codes, the
         // font nor the power-on choice.
         if (f.at(4) >= s.shortcuts.size()) {
             ignored = outOfRange("shortcut", f.at(4));
             return Reply{};
         }
         s.shortcuts[f.at(4)] = f.data();
         s.shortcutFonts[f.at(4)] = f.at(5);
         if (f.at(9))
             s.powerOnShortcut = f.at(4);
         return Reply{};
     }},
    {Command::StoreMessage,
     [](DeviceState &s, const Frame &f, QString &ignored) {
         // Byte 6 chooses the size, zero being large, and byte 7 the slot. Both arrays have 30
         // slots, so 0 to 29 are stored and 30 is refused.
         auto &messages = f.at(6) == 0 ? s.largeMessages : s.smallMessages;
         if (f.at(7) < messages.size())
             messages[f.at(7)] = f.data();
         else
             ignored = outOfRange("message slot", f.at(7));
         return Reply{};
     }},
    {Command::CallMessage,
     [](DeviceState &s, const Frame &f, QString &) { return callMessage(s, f, false); }},
    {Command::ReadStatus, [](DeviceState &s, const Frame &, QString &) { return statusReply(s); }},
    {Command::CallMessageInFront,
     [](DeviceState &s, const Frame &f, QString &) { return callMessage(s, f, true); }},
    {Command::CallShortcut,
     [](DeviceState &s, const Frame &f, QString &) {
         // The frame either sets the power-on shortcut or calls one now, never both. A call leaves
         // the bare shortcut number in lastOperation, without the high bits that text and message
         // calls set.
         if (f.at(6))
             s.powerOnShortcut = f.at(4);
         else
             s.lastOperation = f.at(4);
         return Reply{};
     }},
    {Command::StorePicture,
     [](DeviceState &s, const Frame &f, QString &ignored) {
         const quint8 location = f.at(11);
         if (location >= s.pictures.size()) {
             ignored = outOfRange("picture location", location);
             return Reply{};
         }
         // The values follow the member order of StoredPicture: dots, width in bytes, height,
         // horizontal offset, vertical position, style.
         s.pictures[location] = {f.data(), f.at(4), f.word(5), f.at(7), f.word(8), f.at(10)};
         if (location == 1)
             s.currentPage = 1;
         // Pages begin at location 2 and powerOnPage counts them from zero, so location 5 is kept
         // as 3. The logo and the temporary picture cannot become the power-on page here.
         if (location >= 2 && f.at(13))
             s.powerOnPage = quint8(location - 2);
         return Reply{};
     }},
    {Command::CallPicture,
     [](DeviceState &s, const Frame &f, QString &ignored) {
         // For power-on the page is kept as the frame numbers it, and what is shown now does not
         // change.
         if (f.at(4)) {
             s.powerOnPage = f.at(5);
             s.powerOnSeconds = f.word(7);
         } else if (f.at(5) + 2u < s.pictures.size()) {
             s.currentPage = quint8(f.at(5) + 2);
         } else {
             ignored = outOfRange("page", f.at(5));
         }
         return Reply{};
     }},
    {Command::PictureParameters,
     [](DeviceState &s, const Frame &f, QString &ignored) {
         const quint8 location = f.at(8);
         if (location >= s.pictures.size()) {
             ignored = outOfRange("picture location", location);
             return Reply{};
         }
         // A reference, so the edit lands in the stored picture; its dots and size stay as they
         // are.
         StoredPicture &picture = s.pictures[location];
         picture.horizontalOffset = f.at(4);
         picture.verticalPosition = f.word(5);
         picture.style = f.at(7);
         return Reply{};
     }},
}};

} // namespace

std::span<const DeviceCommand> deviceCommands()
{
    return kDeviceCommands;
}

// The pointer leads into the constant table, so it stays valid for the whole run.
const DeviceCommand *deviceCommand(quint8 code)
{
    const auto found = std::find_if(kDeviceCommands.begin(), kDeviceCommands.end(),
                                    [code](const DeviceCommand &c) { return c.code == code; });
    return found == kDeviceCommands.end() ? nullptr : &*found;
}

// Written apart from the console's decoder (settings/device_status) on purpose, byte by byte
// from the block's layout: a test that read back with the decoder what it had encoded with it
// would pass whatever offset both got wrong.
QList<QByteArray> statusReply(const DeviceState &s)
{
    const auto word = [](quint16 value) { return bigEndian16(value); };
    const quint16 length = quint16(s.scrollCodes.size());
    QByteArray head = word(length);
    head.append(char(s.scrollFont));

    const StoredPicture &logo = s.pictures[0];
    // Locations 0 and 1 both report the temporary picture, so with nothing shown the block still
    // has a page entry. currentPage must be below the size of pictures.
    const StoredPicture &page = s.currentPage >= 2 ? s.pictures[s.currentPage] : s.pictures[1];
    QByteArray block;
    // The order of the appends is the layout itself. Up to the power-on seconds there are 21
    // bytes, then 7 for the logo, 7 for the page and 4 at the end, 39 in all; a field added,
    // dropped or resized moves everything after it.
    block.append(char(s.repetitions)).append(word(s.verticalPosition));
    block.append(char(s.brightness)).append(char(s.background));
    block.append(char(s.barTop)).append(char(s.barBottom)).append(char(s.displayItems));
    block.append(char(s.speed)).append(char(s.horizontalOffset));
    block.append(QByteArray(3, 0));
    block.append(word(s.interval));
    block.append(QByteArray(2, 0));
    block.append(char(s.powerOnPage))
        .append(char(s.powerOnShortcut))
        .append(word(s.powerOnSeconds));
    block.append(char(logo.widthBytes))
        .append(word(logo.height))
        .append(char(logo.horizontalOffset));
    block.append(word(logo.verticalPosition)).append(char(logo.style));
    block.append(char(page.widthBytes))
        .append(word(page.height))
        .append(char(page.horizontalOffset));
    block.append(word(page.verticalPosition)).append(char(page.style));
    block.append(char(s.currentPage)).append(word(s.lastOperation)).append(char(s.intervalEnabled));
    Q_ASSERT(block.size() == 39);
    // The block has no offset of its own: it begins where the codes end, which a reader works out
    // from the length in the head.
    return {head, s.scrollCodes + block};
}

} // namespace caption::sim
