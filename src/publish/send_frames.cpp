/*
 * Turns the values of a send into the byte arrays to be written, in order. Each function packs its
 * parameters into bytes and has buildCommand join them to the target; the two text commands then
 * append their codes as a separate write, so the list must go out unsorted and whole. Casts keep
 * just the low bits, so ranges must hold before the call.
 */
#include "publish/send_frames.h"

#include "convert/gb_codes.h"
#include "link/frames.h"

namespace caption::publish {

using namespace link;

QList<QByteArray> scrollTextWrites(const AddressTarget &target, const QString &text, bool append,
                                   int font, bool powerOn)
{
    const QByteArray codes = convert::gbCodeBytes(convert::encodeGbCodes(text));
    QList<QByteArray> writes =
        buildCommand(Command::ScrollText, target, bytesOf({quint8(append ? 1 : 0)}));
    // Power-on adds 32 to the font flag: the small font with power-on gives 33.
    const quint8 fontByte = quint8(font + (powerOn ? 32 : 0));
    // The length counts code bytes, not characters, high byte first.
    writes.append(QByteArray(1, char(fontByte)) + bigEndian16(quint16(codes.size())));
    writes.append(codes);
    return writes;
}

QList<QByteArray> autoCloseWrites(const AddressTarget &target, int seconds, bool scrolling)
{
    // 300 seconds go out as 01 2C, followed by the scrolling flag.
    return buildCommand(Command::AutoClose, target,
                        bigEndian16(quint16(seconds)) + bytesOf({quint8(scrolling ? 1 : 0)}));
}

QList<QByteArray> staticTextWrites(const AddressTarget &target, const QString &wrapped,
                                   SendMode mode, const StaticTextParams &params)
{
    const QByteArray codes = convert::gbCodeBytes(convert::encodeGbCodesWithBreaks(wrapped));
    const int font = fontFlag(mode);
    // Background and brightness share a byte: the defaults 16 and 1 give 16 + 32 = 48. A
    // background must stay below 32 to leave the brightness bits alone.
    const QByteArray parameters =
        bytesOf({quint8(font), quint8(params.lineSpacing), quint8(params.horizontalOffset)}) +
        bigEndian16(quint16(params.verticalPosition)) +
        bytesOf({quint8(params.background + 32 * params.brightness), quint8(codes.size())});
    QList<QByteArray> writes = buildCommand(Command::StaticText, target, parameters);
    writes.append(codes);
    return writes;
}

QList<QByteArray> storedMessageWrites(const AddressTarget &target, int sizeFlag, int slotByte,
                                      bool inFront)
{
    return buildCommand(inFront ? Command::CallMessageInFront : Command::CallMessage, target,
                        bytesOf({quint8(sizeFlag), quint8(slotByte), 0}));
}

QList<QByteArray> shortcutWrites(const AddressTarget &target, int slotByte, bool powerOn)
{
    return buildCommand(Command::CallShortcut, target,
                        bytesOf({quint8(slotByte), quint8(powerOn ? 1 : 0)}));
}

QList<QByteArray> storedPictureWrites(const AddressTarget &target, int slotByte, bool powerOn,
                                      int seconds)
{
    return buildCommand(Command::CallPicture, target,
                        bytesOf({quint8(powerOn ? 1 : 0), quint8(slotByte)}) +
                            bigEndian16(quint16(seconds)));
}

} // namespace caption::publish
