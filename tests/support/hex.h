#pragma once

#include <QByteArray>

namespace caption::test {

// Bytes written out as hexadecimal text, as the examples give them ("5A5BFF19").
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace caption::test
