#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace caption::convert {

// The lines a word-wrapping edit box of the given width shows for the text: a new line at
// each CR LF, and where a line is wider than the box. An empty text is one empty line.
QStringList boxLines(const QString &text, const QFont &font, int widthPx);

// Lines turned into columns, last line first, joined by CR LF: drawn as lines, each typed
// line reads top to bottom and the first stands on the right.
QString toVerticalLayout(const QStringList &lines);

// What an entry box offering vertical text keeps while it shows the vertical layout.
class VerticalEntry
{
public:
    // The panel opened, or its send mode was chosen: the box's text is the typed text.
    void remember(const QString &typedText) { m_savedHorizontalText = typedText; }
    // "文字纵排": keeps the typed text and gives the vertical layout to show instead.
    QString showVertical(const QString &boxText, const QStringList &boxLines);
    // "文字横排": the typed text back.
    QString showHorizontal();

    bool isVertical() const { return m_vertical; }

private:
    QString m_savedHorizontalText;
    bool m_vertical = false;
};

} // namespace caption::convert
