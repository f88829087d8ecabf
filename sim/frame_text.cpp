/*
 * Writes frames as single log lines: baud rate, target, the command in words and the bytes in hex.
 * describeFrame joins the parts made by targetText, commandText and shortHex, while describeCut
 * covers bytes that never became a frame. Values are printed as the frame carries them with no
 * range check, so a line can show a slot or page the device then ignores.
 */
#include "sim/frame_text.h"
#include "store/gbk.h"

#include "link/frames.h"

#include <QStringList>

namespace caption::sim {

using namespace link;

namespace {

QString gbText(const QByteArray &codes)
{
    QByteArray printable = codes;
    // Done before decoding, because 0xFF is no part of a GBK character.
    printable.replace(char(0xFF), "|"); // line breaks of static text
    return QLatin1Char('"') + store::fromGbk(printable) + QLatin1Char('"');
}

QString shortHex(const QByteArray &bytes)
{
    // Long frames such as pictures would swamp the log: one of 100 bytes shows its first 24 and
    // then the full count.
    constexpr int kShown = 24;
    if (bytes.size() <= kShown)
        return hexBytes(bytes);
    return hexBytes(bytes.left(kShown)) + QStringLiteral(" … (%1 bytes)").arg(bytes.size());
}

QString commandText(const Frame &f)
{
    const QByteArray data = f.data();
    switch (f.command()) {
    case Command::ReadVersion:
        return QStringLiteral("read version");
    case Command::WriteAddress:
        return QStringLiteral("write address %1").arg(f.at(5));
    case Command::ReadAddress:
        return QStringLiteral("read address");
    case Command::DisplayFunction:
        return QStringLiteral("display function %1 save %2").arg(f.at(5)).arg(f.at(4));
    case Command::DeviceControl:
        // Byte 4 is the action, with the same 5 and 6 that the device's command table acts on.
        return f.at(4) == 5   ? QStringLiteral("restart")
               : f.at(4) == 6 ? QStringLiteral("delete power-on displays")
                              : QStringLiteral("device control %1").arg(f.at(4));
    case Command::BaudChange:
        return QStringLiteral("baud change to code %1 (confirmation %2)")
            .arg(f.at(5))
            .arg(f.at(4) == kBaudChangeConfirmation ? QStringLiteral("ok")
                                                    : QStringLiteral("wrong"));
    case Command::CaptionSwitch:
        return f.at(4) ? QStringLiteral("captions on") : QStringLiteral("captions off");
    case Command::ScrollParameters:
        return QStringLiteral("scroll parameters %1").arg(hexBytes(data));
    case Command::ScrollText: {
        // The font byte carries two flags: 33 is 32 + 1 and reads "small power-on". It is there
        // because the splitter waits for the three-byte head of the data.
        const quint8 font = quint8(data.at(0));
        // The text goes in last, since a later arg call would take something like "%1" inside it
        // for a place to fill. The count leaves out the three-byte head.
        return QStringLiteral("scroll text %1 %2%3 %4 bytes %5")
            .arg(f.at(5) ? QStringLiteral("append") : QStringLiteral("replace"),
                 (font & 1) ? QStringLiteral("small") : QStringLiteral("large"),
                 (font & 32) ? QStringLiteral(" power-on") : QString())
            .arg(data.size() - 3)
            .arg(gbText(data.mid(3)));
    }
    case Command::StaticText:
        // The style is padded to two hex digits, so 5 reads "05". As with scroll text, the decoded
        // text is filled in last.
        return QStringLiteral("static text %1 spacing %2 offset %3 position %4 style %5 %6")
            .arg(f.at(5) ? QStringLiteral("small") : QStringLiteral("large"))
            .arg(f.at(6))
            .arg(f.at(7))
            .arg(f.word(8))
            .arg(f.at(10), 2, 16, QLatin1Char('0'))
            .arg(gbText(data));
    case Command::AutoClose:
        return QStringLiteral("auto-close after %1 s (%2)")
            .arg(f.word(5))
            .arg(f.at(7) ? QStringLiteral("scrolling") : QStringLiteral("static"));
    case Command::StoreShortcut:
        // The log counts shortcuts from one, as it does message slots and called pictures, while
        // the frame and the device's arrays count from zero: byte 0 reads "shortcut 1".
        return QStringLiteral("store shortcut %1 %2 %3 bytes%4")
            .arg(f.at(4) + 1)
            .arg(f.at(5) ? QStringLiteral("small") : QStringLiteral("large"))
            .arg(data.size())
            .arg(f.at(9) ? QStringLiteral(" power-on") : QString());
    case Command::StoreMessage:
        return QStringLiteral("store %1 message slot %2, %3 cells%4")
            .arg(f.at(6) ? QStringLiteral("small") : QStringLiteral("large"))
            .arg(f.at(7) + 1)
            .arg(f.at(5))
            .arg(f.at(8) ? QStringLiteral(", show now") : QString());
    case Command::CallMessage:
    // Both commands share a layout and differ only in the ending, so the code is looked at again
    // for it.
    case Command::CallMessageInFront:
        return QStringLiteral("call %1 message slot %2%3")
            .arg(f.at(4) ? QStringLiteral("small") : QStringLiteral("large"))
            .arg(f.at(5) + 1)
            .arg(f.command() == Command::CallMessageInFront ? QStringLiteral(" in front")
                                                            : QString());
    case Command::ReadStatus:
        return QStringLiteral("read status");
    case Command::CallShortcut:
        return QStringLiteral("call shortcut %1%2")
            .arg(f.at(4) + 1)
            .arg(f.at(6) ? QStringLiteral(" as power-on") : QString());
    case Command::StorePicture:
        // Width travels in bytes of eight dots, so 4 reads as 32. The location stays as sent, 0
        // for the logo, 1 for the temporary picture and pages from 2.
        return QStringLiteral("store picture at location %1, %2 x %3, offset %4 position %5 "
                              "style %6%7")
            .arg(f.at(11))
            .arg(f.at(4) * 8)
            .arg(f.word(5))
            .arg(f.at(7))
            .arg(f.word(8))
            .arg(f.at(10), 2, 16, QLatin1Char('0'))
            .arg(f.at(13) ? QStringLiteral(" power-on") : QString());
    case Command::CallPicture:
        // Byte 5 of 0 reads "picture 1", which the device keeps at location 2. The seconds are
        // printed even without the power-on flag, though the device uses them only with it.
        return QStringLiteral("call picture %1%2, %3 s")
            .arg(f.at(5) + 1)
            .arg(f.at(4) ? QStringLiteral(" as power-on") : QString())
            .arg(f.word(7));
    case Command::PictureParameters:
        return QStringLiteral("picture parameters location %1 offset %2 position %3 style %4 "
                              "save %5")
            .arg(f.at(8))
            .arg(f.at(4))
            .arg(f.word(5))
            .arg(f.at(7), 2, 16, QLatin1Char('0'))
            .arg(f.at(10));
    // A code with no wording above still gets a readable line, as two hex digits.
    default:
        return QStringLiteral("command %1").arg(f.command(), 2, 16, QLatin1Char('0'));
    }
}

QString targetText(const Frame &f)
{
    if (f.queueCount == 0)
        return QStringLiteral("to %1").arg(f.address());
    QStringList queue;
    // The cast matters where char is signed: address 200 would otherwise print as -56.
    for (const char a : f.queue())
        queue << QString::number(quint8(a));
    return QStringLiteral("to %1 queue [%2]").arg(f.address()).arg(queue.join(QLatin1Char(',')));
}

} // namespace

QString describeFrame(const Frame &frame)
{
    // The three strings are filled in by one call, so a percent sign and digit in the command's
    // text is not mistaken for a place to fill.
    return QStringLiteral("%1 baud %2: %3 | %4")
        .arg(frame.baudRate)
        .arg(targetText(frame), commandText(frame), shortHex(frame.bytes));
}

// Only size and hex are given: a cut piece may lack the bytes that the command's fields would be
// read from.
QString describeCut(const QByteArray &bytes)
{
    return QStringLiteral("frame cut short after silence, %1 bytes dropped | %2")
        .arg(bytes.size())
        .arg(shortHex(bytes));
}

} // namespace caption::sim
