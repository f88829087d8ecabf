/*
 * Converts text to and from GBK, whole or one character at a time, and measures widths by encoding
 * each character and counting its bytes.
 */
#include "store/gbk.h"

#include <QList>
#include <QStringDecoder>

namespace caption::store {

QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QByteArray CodePage936::bytes(char32_t character)
{
    const QByteArray bytes = m_encoder.encode(QString::fromUcs4(&character, 1));
    if (m_encoder.hasError()) {
        m_encoder = QStringEncoder("GBK"); // the error mark stays until the encoder is new
        return QByteArrayLiteral("?");
    }
    return bytes.isEmpty() ? QByteArrayLiteral("?") : bytes;
}

int codePage936Width(char32_t character)
{
    return CodePage936().width(character);
}

int codePage936Width(const QString &text)
{
    // One encoder serves the whole text instead of a new one for each character; "A中" gives 1 + 2
    // = 3.
    CodePage936 codePage;
    int width = 0;
    for (const char32_t character : text.toUcs4())
        width += codePage.width(character);
    return width;
}

} // namespace caption::store
