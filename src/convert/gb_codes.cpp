/*
 * Turns text into hexadecimal digits: trailing blanks are cut first, then encode() walks the text
 * by code point and appends each character's code. The two public encoders share that path and
 * differ in how they treat line breaks.
 */
#include "convert/gb_codes.h"

#include "store/gbk.h"

#include <QList>

namespace caption::convert {

namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kTab = u'\t';

// A tab does not count, so a trailing tab survives trimming and is encoded as a space.
bool isBlank(QChar c)
{
    return c == kSpace || c == kCr || c == kLf;
}

QString hexByte(quint8 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString encodeCharacter(store::CodePage936 &codePage, char32_t character)
{
    if (character == kSpace || character == kTab)
        return QStringLiteral("A1A1");
    // Half a code each: a CR LF pair adds up to A1A1, the same as a space.
    if (character == kCr || character == kLf)
        return QStringLiteral("A1");
    if (character <= 16)
        return {}; // other control characters carry nothing the device could show
    QByteArray bytes = codePage.bytes(character);
    // Adding 128 below to a byte of 0x80 or more would overflow the quint8, so such a byte becomes
    // "?" and comes out as A3BF.
    if (bytes.size() == 1 && quint8(bytes.at(0)) >= 0x80)
        bytes = "?"; // the euro sign has no full-width form
    // "A" is 0x41, plus 128 is 0xC1, giving A3C1.
    if (bytes.size() == 1)
        return QStringLiteral("A3") + hexByte(quint8(quint8(bytes.at(0)) + 128));
    return hexByte(quint8(bytes.at(0))) + hexByte(quint8(bytes.at(1)));
}

QString encode(const QString &text, bool breaksAsMarks)
{
    store::CodePage936 codePage;
    QString codes;
    // Four digits per UTF-16 unit is the upper bound, as no character adds more.
    codes.reserve(text.size() * 4);
    for (const char32_t character : text.toUcs4()) {
        if (breaksAsMarks && character == kLineBreakMark)
            codes += QStringLiteral("FF");
        else
            codes += encodeCharacter(codePage, character);
    }
    return codes;
}

} // namespace

QString trimTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlank(text.at(end - 1)))
        --end;
    // Text made up of blanks alone is returned whole, so two spaces still encode as A1A1A1A1.
    return end == 0 ? text : text.left(end);
}

QString encodeGbCodes(const QString &text)
{
    return encode(trimTrailingBlanks(text), false);
}

QString encodeGbCodesWithBreaks(const QString &text)
{
    QString marked = text;
    // Marking comes before trimming, and the mark is not a blank, so closing line breaks are kept:
    // "ab" with CR LF gives A3E1A3E2FF.
    marked.replace(QStringLiteral("\r\n"), QString(QChar(kLineBreakMark)));
    return encode(trimTrailingBlanks(marked), true);
}

QByteArray gbCodeBytes(const QString &codes)
{
    return QByteArray::fromHex(codes.toLatin1());
}

} // namespace caption::convert
