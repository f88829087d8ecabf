#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Operator text as GB2312 code text for the devices' built-in fonts.
namespace caption::convert {

// Stands for a line break in static text; encodes as FF.
constexpr char16_t kLineBreakMark = u'\u3105';

// Removes trailing spaces, CR and LF, unless the text holds nothing else.
QString trimTrailingBlanks(const QString &text);

// Upper-case hexadecimal code text: A1A1 for a space, A1 for CR or LF, the full-width code
// for ASCII, the two-byte code otherwise; A3BF for a character outside code page 936.
QString encodeGbCodes(const QString &text);

// As encodeGbCodes, but each CR LF (and a typed U+3105) is the device's line break, FF.
QString encodeGbCodesWithBreaks(const QString &text);

// The bytes of a code text, two digits each.
QByteArray gbCodeBytes(const QString &codes);

} // namespace caption::convert
