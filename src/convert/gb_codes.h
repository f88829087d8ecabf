#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringEncoder>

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

// Code page 936, one character at a time through one encoder, for a whole text.
class CodePage936
{
public:
    // The bytes of one character; "?" for one the code page does not hold.
    QByteArray bytes(char32_t character);
    int width(char32_t character) { return int(bytes(character).size()); }

private:
    QStringEncoder m_encoder{"GBK"};
};

// Bytes a character takes in code page 936 (1 or 2; 1 for a character it does not hold).
int codePage936Width(char32_t character);
// The width of a text in code page 936 bytes.
int codePage936Width(const QString &text);

} // namespace caption::convert
