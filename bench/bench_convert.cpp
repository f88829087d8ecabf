// Rendering, packing and importing at the largest sizes the panels allow.
#include "convert/picture_import.h"
#include "convert/rasteriser.h"
#include "line_fixture.h"
#include "publish/dot_preview.h"
#include "publish/static_picture.h"
#include "scripted_dialogs.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace caption;
using namespace caption::convert;

namespace {

// One font for every style here, so results differ by size and text and not by typeface.
const QString kFont = QStringLiteral("WenQuanYi Zen Hei");

// Draws and packs afresh on each pass, at the canvas's full width and height. The inputs stay the
// same, so the size kept from the last pass stands for them all.
void renderAndPack(benchmark::State &state, const QStringList &lines, const BlockStyle &style)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const Canvas canvas = renderTextBlock(lines, style);
        const QByteArray packed = packRows(canvas, canvas.width(), canvas.height());
        bytes = packed.size();
        // Handing over the pointer keeps the compiler from dropping work whose result is otherwise
        // hardly used.
        benchmark::DoNotOptimize(packed.constData());
    }
    state.counters["packed_bytes"] = double(bytes);
}

// Four characters at a very large em, where the next benchmark draws 170 small ones.
void BM_TwoLinesAtEm310(benchmark::State &state)
{
    BlockStyle style;
    style.fontName = kFont;
    style.em = 310;
    renderAndPack(state, {QStringLiteral("字幕"), QStringLiteral("节目")}, style);
}

void BM_LargestStaticBlock(benchmark::State &state)
{
    BlockStyle style;
    style.fontName = kFont;
    style.em = 48;
    // Spacing lies between lines only: 10 × 48 + 9 × 4 = 516 dots high, and 17 × 48 = 816 wide.
    style.lineSpacing = 4;
    // Ten lines of seventeen characters: 816 × 516 dots.
    renderAndPack(state, QStringList(10, QStringLiteral("视频彩色字幕机信息发布程序欢迎光临")),
                  style);
}

// A preview refresh: the block drawn and packed as the download would, then drawn back.
// Three lines of seventeen characters at 48 dots: 816 × 160, the largest send mode 6 takes.
void BM_PreviewLargestStaticBlock(benchmark::State &state)
{
    BlockStyle style;
    style.fontName = kFont;
    style.em = 48;
    // Three lines have two gaps, so the height is 3 × 48 + 2 × 8 = 160.
    style.lineSpacing = 8;
    const QStringList lines(3, QStringLiteral("视频彩色字幕机信息发布程序欢迎光临"));
    int dots = 0;
    for (auto _ : state) {
        const publish::DotPreview preview = publish::previewOf(
            publish::textPictureBlock(lines, style, publish::TextBlockUse::SendMode6));
        // Measured on the returned picture, so the counter tells what was really drawn and not
        // what was asked for.
        dots = preview.dots.width() * preview.dots.height();
        benchmark::DoNotOptimize(preview.dots.constBits());
    }
    state.counters["dots"] = double(dots);
}

// The largest picture message: 41 large cells.
void BM_PreviewLargestMessage(benchmark::State &state)
{
    // Only the font is set; the other fields keep the defaults of StripStyle.
    StripStyle style;
    style.fontName = kFont;
    const QString text(41, QChar(0x5B57));
    int cells = 0;
    for (auto _ : state) {
        const publish::DotPreview preview =
            publish::previewOf(publish::textMessageBlock(text, style));
        // The cell count comes from the preview itself, so the counter shows whether all 41
        // characters were laid out.
        cells = preview.cells;
        benchmark::DoNotOptimize(preview.dots.constBits());
    }
    state.counters["cells"] = double(cells);
}

void BM_ImportLargestPicture(benchmark::State &state)
{
    QTemporaryDir folder;
    QImage image(816, 117, QImage::Format_RGB32);
    // The colours change from dot to dot, so the import does not work on one flat colour. Green
    // needs no modulo: the last row is 116, which gives 232.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y * 2, (x + y) % 256));
    const QString path = folder.filePath(QStringLiteral("largest.bmp"));
    // The file is written once, before the clock starts. Each pass below loads it again by its
    // path, so the cost of loading is part of the result.
    image.save(path);
    test::ScriptedDialogs dialogs;
    for (auto _ : state) {
        const auto picture = loadPicture(path, PictureLimits::staticPanel(), dialogs);
        benchmark::DoNotOptimize(packRows(picture->canvas, picture->width(), picture->height()));
    }
}

// 2000 characters in lines of 24: 84 lines, 3103 dots high, too high for a static picture.
QStringList twoThousandCharacters()
{
    // 83 lines of 24 are 1992 characters, and the last line of 8 makes 2000.
    QStringList lines(83, QString(24, QChar(0x5B57)));
    lines << QString(8, QChar(0x5B57));
    return lines;
}

// Shared by the drawing and the refusal below, so both are timed for the same font and default
// sizes.
BlockStyle staticStyle()
{
    BlockStyle style;
    style.fontName = kFont;
    return style;
}

// What refusing the text cost when the whole block was drawn first.
void BM_DrawTwoThousandCharacters(benchmark::State &state)
{
    const QStringList lines = twoThousandCharacters();
    // Only the width is read, but the whole block has to be rendered to get it.
    for (auto _ : state)
        benchmark::DoNotOptimize(renderTextBlock(lines, staticStyle()).width());
}

// The panel's refusal of the same text, from its line count and measured widths.
void BM_RefuseTwoThousandCharacters(benchmark::State &state)
{
    // One fixture serves every pass, so its setting up stays outside the measured loop.
    test::LineFixture fixture;
    const QStringList lines = twoThousandCharacters();
    // The download takes the text both whole and as lines. Both are made from one list here, so
    // they cannot disagree.
    const QString text = lines.join(QStringLiteral("\r\n"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            publish::downloadTextPicture(fixture.context(), {}, text, lines, staticStyle(), {}));
    }
    // The dialogs are not reset between passes, so this is a total for the run and not a number
    // per refusal.
    state.counters["messages"] = double(fixture.dialogs.shown().size());
}

} // namespace

BENCHMARK(BM_TwoLinesAtEm310)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestStaticBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewLargestStaticBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewLargestMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLargestPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTwoThousandCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseTwoThousandCharacters)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The GUI application, not the core one, because Qt needs it for fonts and drawing text. It
    // must exist before any benchmark runs.
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
