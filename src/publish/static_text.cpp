/*
 * Decides whether a text can be shown with the device's built-in fonts. The mode picks the cell
 * geometry, runs of breaks are squeezed, and the text is wrapped to the font's line length. The
 * wrapped text must then pass three limits in turn: scan lines, dot-data bytes and code bytes. The
 * first limit broken gives the refusal, with no wrapped text beside it.
 */
#include "publish/static_text.h"

#include "convert/gb_codes.h"

#include <QStringList>

#include <algorithm>

namespace caption::publish {

namespace {

const QString kBreak = QStringLiteral("\r\n");
constexpr int kScanLines = 480;
constexpr int kDeviceBuffer = 16896;
constexpr int kMaxCodeBytes = 255; // the count travels in one byte

struct FontGeometry
{
    int perLine;
    int cell;
    int bytesPerCell;
    int bytesPerDotRow;
};

FontGeometry geometryOf(SendMode mode)
{
    return traitsOf(mode).font == DeviceFont::Large ? FontGeometry{16, 48, 288, 6}
                                                    : FontGeometry{24, 32, 128, 4};
}

} // namespace

StaticTextCheck checkStaticText(const QString &text, SendMode mode, int lineSpacing)
{
    const FontGeometry font = geometryOf(mode);
    QString t = text;
    if (t.endsWith(kBreak))
        t.chop(kBreak.size());
    // A run of up to four breaks comes down to one: 4, then 2, then 1. Five end as two.
    for (int pass = 0; pass < 2; ++pass)
        t.replace(kBreak + kBreak, kBreak);

    // Counted in characters: one outside the basic plane is two UTF-16 units but one cell,
    // and a break between its halves would send two "？".
    QString wrapped;
    int k = 0;
    const QList<uint> characters = t.toUcs4();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (characters.at(i) == '\r' && i + 1 < characters.size() && characters.at(i + 1) == '\n') {
            wrapped += kBreak;
            k = 0;
            ++i;
            continue;
        }
        // The break goes in only before a character that no longer fits, so 16 large characters
        // followed by a typed break give no empty line.
        if (++k > font.perLine) {
            wrapped += kBreak;
            k = 1;
        }
        const char32_t c = characters.at(i);
        wrapped += QString::fromUcs4(&c, 1);
    }

    const QStringList lines = wrapped.split(kBreak);
    const int r = int(lines.size()) - 1;
    if ((r + 1) * font.cell + lineSpacing * r > kScanLines)
        return {{},
                QStringLiteral("输入的字符加上行距结果扫描线大于480，请调整输入字符行数或行距")};
    qsizetype longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, qsizetype(line.toUcs4().size()));
    const qint64 m = longest;
    // Every line counts as wide as the longest: three lines of 16 large characters at spacing 10
    // need 1920 + 13824 = 15744 bytes and fit; four need 2880 + 18432 and do not.
    const qint64 need = lineSpacing * m * font.bytesPerDotRow * r + (r + 1) * font.bytesPerCell * m;
    if (need > kDeviceBuffer)
        return {{},
                QStringLiteral(
                    "输入的字符加上行距所占的点阵数据超出设备缓存容量，请调整输入字符或行距")};
    if (convert::encodeGbCodesWithBreaks(wrapped).size() / 2 > kMaxCodeBytes)
        return {{}, QStringLiteral("输入的字符太多，内置字库静止字幕最多只能发送255个字节的代码")};
    return {wrapped, {}};
}

} // namespace caption::publish
