/*
 * Splits text into the lines an edit box shows and turns such lines into vertical columns.
 * VerticalEntry takes both the box's text and its lines: the lines become the layout to show,
 * while the text is kept aside so that switching back needs no reverse conversion.
 */
#include "convert/text_layout.h"
#include "store/gbk.h"

#include "convert/gb_codes.h"

#include <QTextLayout>

#include <algorithm>

namespace caption::convert {

namespace {

constexpr char16_t kIdeographicSpace = u'\u3000';

QString fullWidth(const QString &line)
{
    QString wide = line;
    for (QChar &c : wide) {
        // The space needs its own case because its wide form lies outside the run that maps by a
        // fixed offset, where 'A' (U+0041) becomes U+FF21.
        if (c == QLatin1Char(' '))
            c = QChar(kIdeographicSpace);
        else if (c.unicode() >= 0x21 && c.unicode() <= 0x7E)
            c = QChar(char16_t(c.unicode() - 0x21 + 0xFF01));
    }
    return wide;
}

bool hasDoubleByteCharacter(const QString &line)
{
    // UCS-4 makes a surrogate pair one character for the width lookup.
    const QList<uint> characters = line.toUcs4();
    store::CodePage936 codePage;
    return std::any_of(characters.begin(), characters.end(),
                       [&](uint c) { return codePage.width(char32_t(c)) == 2; });
}

} // namespace

QStringList boxLines(const QString &text, const QFont &font, int widthPx)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QStringLiteral("\r\n"))) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting the width is what fills the line, so it must precede reading its start and
            // length; the next createLine goes on from where this one ended.
            line.setLineWidth(widthPx);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

QString toVerticalLayout(const QStringList &lines)
{
    qsizetype columns = 0;
    for (const QString &line : lines)
        columns = std::max(columns, line.size());
    QStringList padded;
    for (const QString &line : lines) {
        // Equal lengths make at(k) below valid in each line. Widening replaces characters one for
        // one, so it keeps them equal.
        const QString full = line.leftJustified(columns, QLatin1Char(' '));
        padded << (hasDoubleByteCharacter(full) ? fullWidth(full) : full);
    }
    QStringList result;
    for (qsizetype k = 0; k < columns; ++k) {
        QString column;
        // Goes from the last line to the first: "AB" and "CD" become the rows "CA" and "DB".
        for (auto line = padded.crbegin(); line != padded.crend(); ++line)
            column += line->at(k);
        result << column;
    }
    return result.join(QStringLiteral("\r\n"));
}

QString VerticalEntry::showVertical(const QString &boxText, const QStringList &boxLines)
{
    // boxText has to be the typed text, since showHorizontal hands it back unchanged, without the
    // padding or widening of the layout.
    m_savedHorizontalText = boxText;
    m_vertical = true;
    return toVerticalLayout(boxLines);
}

QString VerticalEntry::showHorizontal()
{
    m_vertical = false;
    return m_savedHorizontalText;
}

} // namespace caption::convert
