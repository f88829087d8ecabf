#pragma once

#include "link/addressing.h"
#include "publish/send_modes.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The frames of the send panel: scrolling text (0x22), auto-close (0x24), static text in
// the built-in fonts (0x23) and the calls of stored items (0x83, 0x85, 0x87, 0x89).
namespace caption::publish {

// 0x22: the envelope with the append flag, the font/length write, the codes.
QList<QByteArray> scrollTextWrites(const link::AddressTarget &target, const QString &text,
                                   bool append, int font, bool powerOn);
// 0x24: close after seconds; the flag tells scrolling (1) from static (0).
QList<QByteArray> autoCloseWrites(const link::AddressTarget &target, int seconds, bool scrolling);

// What 0x23 carries besides the text.
struct StaticTextParams
{
    int lineSpacing = 5;      // position in the line-spacing list
    int horizontalOffset = 3; // position in the horizontal-offset list
    int verticalPosition = 150;
    int background = 16; // position in the background list
    int brightness = 1;  // position in the brightness list
};
// 0x23: the header and the code bytes of the wrapped text (line breaks as FF).
QList<QByteArray> staticTextWrites(const link::AddressTarget &target, const QString &wrapped,
                                   SendMode mode, const StaticTextParams &params);

// 0x83 (in place, queue in a write of its own) or 0x85 (in front, one write).
QList<QByteArray> storedMessageWrites(const link::AddressTarget &target, int sizeFlag, int slotByte,
                                      bool inFront);
// 0x87: play now, or make it the power-on scroll.
QList<QByteArray> shortcutWrites(const link::AddressTarget &target, int slotByte, bool powerOn);
// 0x89: show now, or make it the power-on display, with the auto-close seconds.
QList<QByteArray> storedPictureWrites(const link::AddressTarget &target, int slotByte, bool powerOn,
                                      int seconds);

} // namespace caption::publish
