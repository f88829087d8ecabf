/*
 * Checks the way from text to panel bytes: lines are drawn on a Canvas, trimmed to a width step
 * and packed row by row or cell by cell. The drawn tests measure where the ink lies instead of
 * comparing pictures, so they hold for different fonts. renderTextBlock makes page blocks with a
 * width in steps of 16, renderMessageStrip makes strips of square cells, and comparing the two
 * shows that they draw glyphs alike. The last tests cover vertical layout, line wrapping, the
 * selector lists and the order of fonts.
 */
#include "convert/rasteriser.h"
#include "convert/selector_lists.h"
#include "convert/text_layout.h"
#include "hex.h"

#include <QFontDatabase>
#include <QTest>

using namespace caption::convert;
using caption::test::hex;

namespace {

const QString kFont = QStringLiteral("WenQuanYi Zen Hei");

// The canvas starts out white, so only the given points are ink. Points must lie inside the width
// and height.
Canvas withBlackAt(int width, int height, const QList<QPoint> &points)
{
    Canvas canvas(width, height);
    for (const QPoint &p : points)
        canvas.setPixel(p.x(), p.y(), qRgb(0, 0, 0));
    return canvas;
}

// Counts the rows in fromY up to but not including toY that hold at least one dot. A row counts
// once however many dots it has, hence the break.
int inkRows(const Canvas &canvas, int fromY, int toY)
{
    int rows = 0;
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.isDot(x, y)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The first and last rows with a dot, or -1.
int firstInkRow(const Canvas &canvas, int fromY = 0)
{
    for (int y = fromY; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.isDot(x, y))
                return y;
    return -1;
}

// The rows from the first to the last with a dot: {first, last}, or {-1, -1}.
QPair<int, int> inkRowSpan(const Canvas &canvas)
{
    int last = -1;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.isDot(x, y))
                last = y;
    // With no ink both halves are -1, since neither search finds a dot.
    return {firstInkRow(canvas), last};
}

// Columns from the first to the last with a dot.
int inkWidth(const Canvas &canvas)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < canvas.width(); ++x) {
        for (int y = 0; y < canvas.height(); ++y) {
            if (canvas.isDot(x, y)) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    // Counts both end columns: ink from 3 to 5 is 3 wide. Measuring ink rather than the canvas
    // makes blocks and strips comparable, as their widths are rounded to different steps.
    return first < 0 ? 0 : last - first + 1;
}

} // namespace

class RasteriserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void trimRightSteps_data();
    void trimRightSteps();
    void greyIsADotButNotInk();
    void dotTest_data();
    void dotTest();
    void packRowsBitPlacement();
    void packCellsCellOrder();
    void blockSizes_data();
    void blockSizes();
    void messageStrips();
    void blockLinePlacement_data();
    void blockLinePlacement();
    void stripZoom();
    void glyphsFitTheirCell_data();
    void glyphsFitTheirCell();
    void verticalLayout_data();
    void verticalLayout();
    void verticalEntryRoundTrip();
    void boxLinesWrap();
    void selectorLists();
    void fontOrder();
};

// QTest runs this before the other tests and skips them if it fails, so a missing font shows up as
// one clear failure instead of many wrong measurements.
void RasteriserTest::initTestCase()
{
    QVERIFY2(QFontDatabase::hasFamily(kFont), "fonts-wqy-zenhei is needed");
}

// The width becomes the smallest multiple of the step that covers the last ink column: (column /
// step + 1) × step. Column 31 gives 32, column 32 already needs 48, and column 50 with step 48
// gives 96. Without ink one step remains.
void RasteriserTest::trimRightSteps_data()
{
    QTest::addColumn<int>("inkColumn");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("width");
    QTest::newRow("ink ends at 31") << 31 << 16 << 32;
    QTest::newRow("ink reaches 32") << 32 << 16 << 48;
    QTest::newRow("no ink") << -1 << 16 << 16;
    QTest::newRow("cell step") << 50 << 48 << 96;
    // The canvas starts 91 wide, so this row has to add five columns.
    QTest::newRow("widened") << 90 << 48 << 96;
}

void RasteriserTest::trimRightSteps()
{
    QFETCH(int, inkColumn);
    QFETCH(int, step);
    QFETCH(int, width);
    // The ink sits in row 2, which leaves row 0 free for the check that the last column is white.
    Canvas canvas = inkColumn < 0 ? Canvas(64, 4) : withBlackAt(91, 4, {{inkColumn, 2}});
    trimRight(canvas, step);
    QCOMPARE(canvas.width(), width);
    QCOMPARE(canvas.height(), 4);
    // Columns added by widening are white.
    QCOMPARE(canvas.colourValue(width - 1, 0), 0xFFFFFFu);
}

// Two tests of a pixel differ: isDot accepts dark greys, while trimRight looks for pure black. The
// grey dot at column 40 therefore does not hold the width, and the black one at column 3 gives 16.
void RasteriserTest::greyIsADotButNotInk()
{
    Canvas canvas = withBlackAt(64, 2, {{3, 0}});
    canvas.setPixel(40, 1, qRgb(10, 10, 10));
    QVERIFY(canvas.isDot(40, 1));
    trimRight(canvas, 16);
    QCOMPARE(canvas.width(), 16);
}

// Only the blue part is compared, and a value under 208 is a dot. Grey 207 and 208 mark the
// border; yellow with blue 206 is a dot in spite of full red and green, and pure blue of 208 is
// not.
void RasteriserTest::dotTest_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<bool>("dot");
    QTest::newRow("black") << qRgb(0, 0, 0) << true;
    QTest::newRow("white") << qRgb(255, 255, 255) << false;
    QTest::newRow("grey 200") << qRgb(200, 200, 200) << true;
    QTest::newRow("grey 207") << qRgb(207, 207, 207) << true;
    QTest::newRow("grey 208") << qRgb(208, 208, 208) << false;
    QTest::newRow("pale yellow 206") << qRgb(255, 255, 206) << true;
    QTest::newRow("pale yellow 200") << qRgb(255, 255, 200) << true;
    QTest::newRow("blue decides") << qRgb(0, 0, 208) << false;
}

void RasteriserTest::dotTest()
{
    QFETCH(QRgb, colour);
    QFETCH(bool, dot);
    Canvas canvas(1, 1);
    canvas.setPixel(0, 0, colour);
    QCOMPARE(canvas.isDot(0, 0), dot);
}

// The leftmost dot is the highest bit. Row 0 has columns 0 and 7 set, 1000 0001, so 81 00; row 1
// has columns 8, 9 and 15, 1100 0001 in the second byte, so 00 C1.
void RasteriserTest::packRowsBitPlacement()
{
    const Canvas canvas = withBlackAt(16, 2, {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {9, 1}});
    QCOMPARE(packRows(canvas, 16, 2), hex("81 00 00 C1"));
}

// Cells follow one another from left to right, and each is stored whole, row by row. A 32-dot cell
// has 4 bytes a row and 128 in all, so the dot at (33, 1) is in cell 1, byte 128 + 4, second bit
// from the top.
void RasteriserTest::packCellsCellOrder()
{
    const Canvas canvas = withBlackAt(64, 32, {{0, 0}, {31, 31}, {33, 1}});
    const QByteArray bytes = packCells(canvas, 64, 32);
    QCOMPARE(bytes.size(), 2 * 128);
    QCOMPARE(quint8(bytes.at(0)), quint8(0x80));           // cell 0, row 0, leftmost
    QCOMPARE(quint8(bytes.at(31 * 4 + 3)), quint8(0x01));  // cell 0, row 31, rightmost
    QCOMPARE(quint8(bytes.at(128 + 1 * 4)), quint8(0x40)); // cell 1, row 1, column 1
    // All bytes but the three checked above are blank, so no dot was written twice or astray.
    QCOMPARE(bytes.count(char(0)), 256 - 3);
    // A 48-dot cell is 288 bytes.
    QCOMPARE(packCells(Canvas(96, 48), 96, 48).size(), 576);
}

// Height is 32 for each line, the spacing between lines and the extra height once: three lines
// give 96 + 10 + 2 = 108. An empty list counts as one empty line, 32 + 3 = 35.
void RasteriserTest::blockSizes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("extra");
    QTest::addColumn<int>("height");
    QTest::newRow("one line A") << QStringList{"A"} << 5 << 0 << 32;
    QTest::newRow("three lines") << QStringList{"A", "字幕", "B"} << 5 << 2 << 3 * 32 + 2 * 5 + 2;
    QTest::newRow("empty") << QStringList{""} << 5 << 3 << 35;
    QTest::newRow("no lines") << QStringList{} << 5 << 3 << 35;
    QTest::newRow("ink to the edge") << QStringList{"WWWW", "字字字字字字字字"} << 0 << 0 << 64;
}

void RasteriserTest::blockSizes()
{
    QFETCH(QStringList, lines);
    QFETCH(int, spacing);
    QFETCH(int, extra);
    QFETCH(int, height);
    BlockStyle style;
    style.fontName = kFont;
    style.lineSpacing = spacing;
    style.extraHeight = extra;
    const Canvas canvas = renderTextBlock(lines, style);
    QCOMPARE(canvas.height(), height);
    QCOMPARE(canvas.width() % 16, 0);
    // Both known before drawing, for the refusals.
    QCOMPARE(blockHeight(lines.size(), style), height);
    // The estimate may be too large but never too small, or a block could pass the check and still
    // be too wide once drawn.
    QVERIFY(canvas.width() <= blockWidthBound(lines, style));
    // Nothing was drawn, so there is no ink column to derive the width from; one step of 16 is
    // left.
    if (lines.join(QString()).isEmpty()) {
        QCOMPARE(canvas.width(), 16);
        return;
    }
    // The width is the first multiple of 16 covering the last black column.
    int lastInk = -1;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.colourValue(x, y) == 0)
                lastInk = std::max(lastInk, x);
    // Guards the next line: with no ink, -1 / 16 is 0 in C++ and would look like a valid width of
    // 16.
    QVERIFY(lastInk >= 0);
    QCOMPARE(canvas.width(), (lastInk / 16 + 1) * 16);
    // Drawn without anti-aliasing: every pixel black or white.
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            QVERIFY(canvas.colourValue(x, y) == 0 || canvas.colourValue(x, y) == 0xFFFFFF);
}

// Whatever the number of lines or the zoom, a strip stays exactly one cell high and a whole number
// of cells wide.
void RasteriserTest::messageStrips()
{
    StripStyle style;
    style.fontName = kFont;
    const MessageStrip one = renderMessageStrip(QStringLiteral("字幕\r\n\r\n"), style);
    // The trailing breaks are gone from the text handed back, so they do not count as lines that
    // would shrink the glyphs.
    QCOMPARE(one.boxText, QStringLiteral("字幕"));
    QCOMPARE(one.canvas.height(), 48);
    QCOMPARE(one.canvas.width() % 48, 0);
    QVERIFY(one.canvas.width() >= 96);

    // Two lines share the cell: em 24 each, ink in both halves.
    const MessageStrip two = renderMessageStrip(QStringLiteral("字\r\n幕"), style);
    QCOMPARE(two.canvas.height(), 48);
    // More than 10 inked rows in each half means both lines were really drawn, not one across the
    // whole cell.
    QVERIFY(inkRows(two.canvas, 0, 24) > 10);
    QVERIFY(inkRows(two.canvas, 24, 48) > 10);

    // Many lines and a negative zoom: still drawn, at em 1.
    style.cell = 32;
    // Four lines in 32 dots leave 8 each, and 8 - 20 would be negative.
    style.zoom = -20;
    const MessageStrip tiny = renderMessageStrip(QStringLiteral("a\r\nb\r\nc\r\nd"), style);
    QCOMPARE(tiny.canvas.height(), 32);
    QCOMPARE(tiny.canvas.width() % 32, 0);
}

// The pitch is 32 plus the spacing, 37 for 5 and 44 for 12. The shift moves both lines together
// and so must not change it.
void RasteriserTest::blockLinePlacement_data()
{
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("pitch"); // from the top of one line's ink to the next
    QTest::newRow("spacing 5") << 5 << 0 << 37;
    QTest::newRow("spacing 12") << 12 << 0 << 44;
    QTest::newRow("spacing 0, down 6") << 0 << 6 << 32;
    QTest::newRow("spacing 5, up 4") << 5 << -4 << 37;
}

void RasteriserTest::blockLinePlacement()
{
    QFETCH(int, spacing);
    QFETCH(int, shift);
    QFETCH(int, pitch);
    BlockStyle style;
    style.fontName = kFont;
    style.lineSpacing = spacing;
    style.extraHeight = 40;  // room below for the shifts downwards
    style.verticalShift = 8; // and above for those upwards
    // Drawn with the base shift of 8 so that the second drawing can be measured against it; with 4
    // up, the ink still starts inside the canvas.
    const Canvas unshifted = renderTextBlock({QStringLiteral("字"), QStringLiteral("字")}, style);
    style.verticalShift = 8 + shift;
    const Canvas canvas = renderTextBlock({QStringLiteral("字"), QStringLiteral("字")}, style);
    const int first = firstInkRow(canvas);
    QVERIFY(first >= 0);
    QCOMPARE(first, firstInkRow(unshifted) + shift);
    // The second line's ink starts below the first line's cell.
    const int second = firstInkRow(canvas, first + 32);
    QCOMPARE(second - first, pitch);
}

// The ink width serves as the measure of glyph size: equal widths mean the strip chose the same em
// as the block, 48 for zoom 0 and 48 - 16 = 32 for zoom -16.
void RasteriserTest::stripZoom()
{
    // A 48-dot cell drawn 16 smaller has the ink of a 32-dot block, and drawn 0 that of 48.
    StripStyle strip;
    strip.fontName = kFont;
    BlockStyle block;
    block.fontName = kFont;
    block.em = 48;
    const int large = inkWidth(renderTextBlock({QStringLiteral("字")}, block));
    block.em = 32;
    const int small = inkWidth(renderTextBlock({QStringLiteral("字")}, block));
    QVERIFY(large > small);
    QCOMPARE(inkWidth(renderMessageStrip(QStringLiteral("字"), strip).canvas), large);
    strip.zoom = -16;
    QCOMPARE(inkWidth(renderMessageStrip(QStringLiteral("字"), strip).canvas), small);
    // The vertical shift moves the ink down by as many rows.
    strip.verticalShift = 3;
    // Measured with a shift of 3 already applied, so only the difference of 5 counts and the
    // font's own top margin cancels out.
    const int top = firstInkRow(renderMessageStrip(QStringLiteral("字"), strip).canvas);
    strip.verticalShift = 3 + 5;
    QCOMPARE(firstInkRow(renderMessageStrip(QStringLiteral("字"), strip).canvas), top + 5);
}

// Full-height characters lie wholly inside their em-high cell, for every Chinese font the font
// list offers, bold or not, at the sizes the panels take: 国田回 centred (top and bottom margins
// within one dot), none of them cut, and the last row inked only by a glyph whose own ink is
// as tall as the cell.
void RasteriserTest::glyphsFitTheirCell_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("em");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("strip"); // a picture-message strip rather than a page block
    QList<int> sizes;
    // Every size from 12 to 64, where one row of rounding is easiest to notice, then a few large
    // ones.
    for (int em = 12; em <= 64; ++em)
        sizes << em;
    sizes << 72 << 96 << 128 << 160 << 200 << 256 << 310 << 364;
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    // Also keeps the table from being empty, in which case the test would have nothing to check.
    QVERIFY(families.contains(kFont));
    for (const QString &family : families) {
        for (const bool bold : {false, true}) {
            const QByteArray face = (family + (bold ? " bold" : "")).toUtf8();
            for (const int em : sizes)
                QTest::addRow("%s %d", face.constData(), em) << family << em << bold << false;
            // For strips the em column is the cell size, as one line at zoom 0 fills the cell.
            QTest::addRow("%s strip 48", face.constData()) << family << 48 << bold << true;
            QTest::addRow("%s strip 32", face.constData()) << family << 32 << bold << true;
        }
    }
}

void RasteriserTest::glyphsFitTheirCell()
{
    QFETCH(QString, family);
    QFETCH(int, em);
    QFETCH(bool, bold);
    QFETCH(bool, strip);
    BlockStyle block;
    block.fontName = family;
    block.em = em;
    block.bold = bold;
    block.lineSpacing = 0;
    StripStyle cell;
    cell.fontName = family;
    cell.cell = em;
    cell.bold = bold;
    // Both renderers are reached through one call, so the checks below are the same for blocks and
    // strips. The styles are captured by reference and must stay unchanged while it is in use.
    const auto draw = [&](const QString &text) {
        return strip ? renderMessageStrip(text, cell).canvas : renderTextBlock({text}, block);
    };

    const auto [top, bottom] = inkRowSpan(draw(QStringLiteral("国田回")));
    QVERIFY(top >= 0);
    const int topMargin = top;
    // Rows count from 0, so with em 32 and ink in rows 2 to 29 both margins are 2.
    const int bottomMargin = em - 1 - bottom;
    QVERIFY2(qAbs(topMargin - bottomMargin) <= 1,
             qPrintable(QStringLiteral("margins %1 and %2").arg(topMargin).arg(bottomMargin)));

    for (const QString &glyph :
         {QStringLiteral("国"), QStringLiteral("田"), QStringLiteral("回")}) {
        const Canvas inCell = draw(glyph);
        QCOMPARE(inCell.height(), em);
        // The same glyph with room all round: nothing of it may be missing from the cell.
        BlockStyle roomy = block;
        // The canvas becomes three em high with the glyph's cell in the middle third, leaving a
        // full em free above and below. Being a copy, this style does not affect draw.
        roomy.extraHeight = 2 * em;
        roomy.verticalShift = em;
        const auto [freeTop, freeBottom] = inkRowSpan(renderTextBlock({glyph}, roomy));
        const auto [cellTop, cellBottom] = inkRowSpan(inCell);
        // Only the height of the ink is compared, since its position differs by the shift. A glyph
        // cut at either edge would be shorter in the cell.
        QVERIFY2(cellBottom - cellTop == freeBottom - freeTop, qPrintable(glyph + " is cut"));
        // Ink in the last row is allowed only if the glyph needs the full em; a shorter one there
        // was placed too low.
        if (cellBottom == em - 1)
            QVERIFY2(freeBottom - freeTop + 1 >= em, qPrintable(glyph + " inks the last row"));
    }
}

// Lines become columns read from right to left, so the first line is on the right. Shorter columns
// are filled up to keep the rows aligned: with the wide space U+3000 under 中文, with a plain space
// under c.
void RasteriserTest::verticalLayout_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("vertical");
    QTest::newRow("ABC and 中文") << QStringList{"ABC", "中文"}
                                  << QStringLiteral("中A\r\n文B\r\n\u3000C");
    QTest::newRow("ab and c") << QStringList{"ab", "c"} << QStringLiteral("ca\r\n b");
}

void RasteriserTest::verticalLayout()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, vertical);
    QCOMPARE(toVerticalLayout(lines), vertical);
}

// The final break makes a third, empty line, which appears as a column of plain spaces on the
// left. Going back must return the typed text exactly, including that break.
void RasteriserTest::verticalEntryRoundTrip()
{
    const QString typed = QStringLiteral("ABC\r\n中文\r\n");
    VerticalEntry entry;
    entry.remember(typed);
    const QString shown =
        entry.showVertical(typed, {QStringLiteral("ABC"), QStringLiteral("中文"), QString()});
    QVERIFY(entry.isVertical());
    QCOMPARE(shown, QStringLiteral(" 中A\r\n 文B\r\n \u3000C"));
    QCOMPARE(entry.showHorizontal(), typed);
    QVERIFY(!entry.isVertical());
}

void RasteriserTest::boxLinesWrap()
{
    QFont font(kFont);
    font.setPixelSize(16);
    // Empty text is still one line, not none.
    QCOMPARE(boxLines(QString(), font, 100), QStringList{QString()});
    QCOMPARE(boxLines(QStringLiteral("a\r\n\r\nb"), font, 100),
             (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    // Chinese text has no spaces and may break between characters: nine of 16 pixels in 50 go
    // three to a line. Joining the lines shows that none was lost.
    const QStringList wrapped = boxLines(QStringLiteral("中文字幕机信息发布"), font, 50);
    QVERIFY(wrapped.size() >= 3);
    QCOMPARE(wrapped.join(QString()), QStringLiteral("中文字幕机信息发布"));
    const QStringList words = boxLines(QStringLiteral("caption console"), font, 90);
    QCOMPARE(words.size(), 2);
    // The space at the break may stay at the end of the first line, hence trimmed().
    QCOMPARE(words.first().trimmed(), QStringLiteral("caption"));
}

// The position in a list stands for a value. Shift and zoom run from -20 to 20 with the unchanged
// entry at index 20, so the value is the index less 20; extra height starts at 0 and has no
// negative half.
void RasteriserTest::selectorLists()
{
    const QStringList shift = verticalShiftItems();
    QCOMPARE(shift.size(), 41);
    QCOMPARE(shift.first(), QStringLiteral("上移20"));
    QCOMPARE(shift.at(19), QStringLiteral("上移1"));
    QCOMPARE(shift.at(20), QStringLiteral("原形"));
    QCOMPARE(shift.last(), QStringLiteral("下移20"));
    QCOMPARE(shiftValue(0), -20);
    QCOMPARE(shiftValue(40), 20);
    QCOMPARE(zoomItems().first(), QStringLiteral("缩小20"));
    QCOMPARE(zoomItems().at(21), QStringLiteral("放大1"));
    const QStringList extra = extraHeightItems();
    QCOMPARE(extra.size(), 21);
    QCOMPARE(extra.at(0), QStringLiteral("原形"));
    QCOMPARE(extra.at(20), QStringLiteral("+20"));
}

void RasteriserTest::fontOrder()
{
    // Chinese names come first and names with @ last. The rest keep the order they were given in,
    // as ~Tilde before Zed shows.
    QCOMPARE(orderFontFamilies({"Arial", "@SimSun", "宋体", "~Tilde", "Zed", "黑体"}),
             (QStringList{"宋体", "黑体", "Arial", "~Tilde", "Zed", "@SimSun"}));
    // The picture-message list starts at its 51st family when that one draws Chinese, else
    // where the other lists start.
    QStringList families(60, QStringLiteral("DejaVu Sans"));
    families[3] = QStringLiteral("WenQuanYi Zen Hei Sharp");
    // Index 50 is a font without Chinese here, so the choice falls back to the first one that has
    // it.
    QCOMPARE(messageFontFamily(families), 3);
    families[50] = QStringLiteral("WenQuanYi Zen Hei");
    QCOMPARE(messageFontFamily(families), 50);
    // With only 50 families there is no index 50, and the fallback applies again.
    QCOMPARE(messageFontFamily(families.mid(0, 50)), 3);
}

QTEST_MAIN(RasteriserTest)
#include "tst_rasteriser.moc"
