// The picture import with any file: a picture it accepts fits its caller's limits.
#include "fuzz_support.h"

#include "convert/picture_import.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

using namespace caption;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The platform plugin is chosen while QGuiApplication is constructed, so this must come first;
    // offscreen lets the run go without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so it is built once and outlives every input; the picture code then finds an
    // application in place.
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // One byte picks both limits and suffix: 6 gives 6 % 4 = 2, the large message limits, and 6 /
    // 4 % 4 = 1, "png". The suffix need not match the bytes that follow.
    const quint8 selector = data[0];
    const convert::PictureLimits all[] = {
        convert::PictureLimits::temporaryPicture(), convert::PictureLimits::staticPanel(),
        convert::PictureLimits::largeMessage(), convert::PictureLimits::smallMessage()};
    const convert::PictureLimits &limits = all[selector % 4];
    static const char *const suffixes[] = {"bmp", "png", "jpg", "gif"};
    const QString path = fuzz::scratchFolder().filePath(
        QStringLiteral("picture.") + QLatin1String(suffixes[(selector / 4) % 4]));
    fuzz::writeFile(path,
                    QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));

    fuzz::SilentDialogs dialogs;
    const std::optional<convert::ImportedPicture> picture =
        convert::loadPicture(path, limits, dialogs);
    // Exactly one of the two must happen: a picture without any message, or no picture and at
    // least one message.
    FUZZ_CHECK(picture.has_value() != (dialogs.shown > 0));
    if (!picture)
        return 0;
    FUZZ_CHECK(picture->width() > 0 && picture->height() > 0);
    FUZZ_CHECK(picture->width() % limits.step == 0);
    // A maximum of zero or less sets no bound to check.
    if (limits.maxWidth > 0)
        FUZZ_CHECK(picture->width() <= limits.maxWidth);
    if (limits.maxHeight > 0)
        FUZZ_CHECK(picture->height() <= limits.maxHeight);
    return 0;
}
