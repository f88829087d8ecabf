// Rendering, packing and importing at the largest sizes the panels allow.
#include "convert/picture_import.h"
#include "convert/rasteriser.h"
#include "scripted_dialogs.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace caption;
using namespace caption::convert;

namespace {

const QString kFont = QStringLiteral("WenQuanYi Zen Hei");

void renderAndPack(benchmark::State &state, const QStringList &lines, const BlockStyle &style)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const Canvas canvas = renderTextBlock(lines, style);
        const QByteArray packed = packRows(canvas, canvas.width(), canvas.height());
        bytes = packed.size();
        benchmark::DoNotOptimize(packed.constData());
    }
    state.counters["packed_bytes"] = double(bytes);
}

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
    style.lineSpacing = 4;
    // Ten lines of seventeen characters: 816 × 516 dots.
    renderAndPack(state, QStringList(10, QStringLiteral("视频彩色字幕机信息发布程序欢迎光临")),
                  style);
}

void BM_ImportLargestPicture(benchmark::State &state)
{
    QTemporaryDir folder;
    QImage image(816, 117, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y * 2, (x + y) % 256));
    const QString path = folder.filePath(QStringLiteral("largest.bmp"));
    image.save(path);
    test::ScriptedDialogs dialogs;
    for (auto _ : state) {
        const auto picture = loadPicture(path, PictureLimits::staticPanel(), dialogs);
        benchmark::DoNotOptimize(packRows(picture->canvas, picture->width(), picture->height()));
    }
}

} // namespace

BENCHMARK(BM_TwoLinesAtEm310)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargestStaticBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLargestPicture)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
