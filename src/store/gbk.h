#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

// Code page 936 (GBK), the one encoding of the records, the help texts and the device's text.
namespace caption::store {

// A whole text; characters the code page does not hold become "?".
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);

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

} // namespace caption::store
