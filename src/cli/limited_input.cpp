#include "cli/limited_input.h"

#include "convert/gb_codes.h"

#include <QHash>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>

namespace caption::cli {

namespace {

constexpr qint64 kChunk = 4096;
constexpr int kDigitsPerCharacter = 4; // one four-digit code group

bool isBlank(char32_t c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

} // namespace

std::optional<QString> readTextUpToLimit(QIODevice &input, int maxCharacters)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QHash<char32_t, qsizetype> digitsOf;
    QString text;
    // Code digits up to the last character that is not blank, and of the blanks after it:
    // trailing blanks are dropped unless the text holds nothing else.
    qsizetype kept = 0;
    qsizetype trailing = 0;
    bool afterCr = false;
    const qsizetype limit = qsizetype(maxCharacters) * kDigitsPerCharacter;
    qint64 bytesRead = 0;
    for (;;) {
        const QByteArray chunk = input.read(std::min(kChunk, kMaxInputBytes + 1 - bytesRead));
        if (chunk.isEmpty())
            break;
        bytesRead += chunk.size();
        if (bytesRead > kMaxInputBytes)
            return std::nullopt;
        const QString part = utf8.decode(chunk);
        text += part;
        for (const char32_t c : part.toUcs4()) {
            qsizetype digits = 0;
            if (c == u'\n')
                digits = afterCr ? 2 : 4; // LF alone becomes CR LF
            else if (auto it = digitsOf.constFind(c); it != digitsOf.cend())
                digits = *it;
            else
                digits = digitsOf.insert(c, convert::encodeGbCodes(QString::fromUcs4(&c, 1)).size())
                             .value();
            afterCr = c == u'\r';
            if (isBlank(c)) {
                trailing += digits;
            } else {
                kept += trailing + digits;
                trailing = 0;
            }
        }
        if ((kept > 0 ? kept : trailing) > limit + kDigitsPerCharacter - 1)
            break;
    }
    return text;
}

} // namespace caption::cli
