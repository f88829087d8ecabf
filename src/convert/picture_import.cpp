/*
 * Brings a picture file into a Canvas that suits the caller's limits. importPicture asks for the
 * path and passes it to loadPicture, which shows a refusal; readPicture does the work without any
 * dialog. It reads the bytes, decodes them, tests the decoded size with refusal() and only then
 * widens the picture with fitWidth().
 */
#include "convert/picture_import.h"

#include "store/app_paths.h"
#include "store/regular_files.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace caption::convert {

namespace {

const QString kTooManyPixels = QStringLiteral("这张图片太大了，图片的最大像素不能大于%1像素");

// The cell is both the greatest height and the step, and Extend pads the height up to the step, so
// an accepted picture comes out exactly one cell high. maxWidth stays 0, which leaves the width
// bound by the pixel count alone: at 48 rows, 96256 pixels allow 2005 columns.
PictureLimits messageLimits(int cell, const QString &sizeName)
{
    PictureLimits limits;
    limits.maxHeight = cell;
    limits.maxPixels = 96256;
    limits.step = cell;
    limits.fit = WidthFit::Extend;
    // Left open at the end, because refusal() appends the actual height and "像素".
    limits.heightMessage = QStringLiteral("选择%1字符时图片的高度不能大于%2像素，当前图片高度为")
                               .arg(sizeName)
                               .arg(cell);
    limits.heightMessageNamesHeight = true;
    limits.pixelsMessage = kTooManyPixels.arg(96256);
    return limits;
}

// Both widths passed in, 768 and 816, are multiples of the step 16, so widening cannot carry an
// accepted picture past maxWidth: 801 becomes 816. A new width should keep to this.
PictureLimits staticLimits(int maxWidth, int maxHeight, int maxPixels)
{
    PictureLimits limits;
    limits.maxWidth = maxWidth;
    limits.maxHeight = maxHeight;
    limits.maxPixels = maxPixels;
    limits.step = 16;
    limits.fit = WidthFit::Stretch;
    limits.widthMessage = QStringLiteral("图片的宽度不能大于%1像素").arg(maxWidth);
    limits.heightMessage = QStringLiteral("图片的高度不能大于%1线").arg(maxHeight);
    limits.pixelsMessage = kTooManyPixels.arg(maxPixels);
    return limits;
}

} // namespace

PictureLimits PictureLimits::temporaryPicture()
{
    // The pixel count is a limit of its own: a picture 768 wide may have at most 173 rows,
    // although 480 are allowed by height.
    return staticLimits(768, 480, 133120);
}

PictureLimits PictureLimits::staticPanel()
{
    return staticLimits(816, 520, 96256);
}

PictureLimits PictureLimits::largeMessage()
{
    return messageLimits(48, QStringLiteral("大号"));
}

PictureLimits PictureLimits::smallMessage()
{
    return messageLimits(32, QStringLiteral("小号"));
}

QList<base::FileFilter> pictureFilters()
{
    // The text is the one the console has always shown; PNG is read as well.
    return {{QStringLiteral("All files (*.bmp;*.gif;*.jpg;*.ico;*.jpeg)"),
             {QStringLiteral("*.bmp"), QStringLiteral("*.gif"), QStringLiteral("*.jpg"),
              QStringLiteral("*.ico"), QStringLiteral("*.jpeg"), QStringLiteral("*.png")}}};
}

// Tests width, height and pixel count in that order, so a 900 by 600 picture on the static panel
// gets the width message. A size equal to a limit passes.
QString refusal(const PictureLimits &limits, int width, int height)
{
    if (limits.maxWidth > 0 && width > limits.maxWidth)
        return limits.widthMessage;
    if (height > limits.maxHeight) {
        return limits.heightMessageNamesHeight
                   ? limits.heightMessage + QString::number(height) + QStringLiteral("像素")
                   : limits.heightMessage;
    }
    // Without a maxWidth the width is unbounded here, so the product is formed in 64 bits to keep
    // it from overflowing int.
    if (qint64(width) * height > limits.maxPixels)
        return limits.pixelsMessage;
    return {};
}

Canvas fitWidth(const Canvas &picture, const PictureLimits &limits)
{
    const int w0 = picture.width();
    const int h0 = picture.height();
    // Rounds up to the next multiple; the step must not be 0. Width 100 with step 16 gives 115 /
    // 16 = 7, so 112.
    const int width = (w0 + limits.step - 1) / limits.step * limits.step;
    if (limits.fit == WidthFit::Extend) {
        // The new canvas starts white, so whatever the pasted picture does not cover is the
        // padding.
        Canvas fitted(width, std::max(h0, limits.step));
        fitted.paste(picture);
        return fitted;
    }
    if (width == w0)
        return picture;
    Canvas fitted(width, h0);
    for (int y = 0; y < h0; ++y) {
        // Each target column takes the source column at x * w0 / width, rounded down. From 100 to
        // 112, columns 0 and 1 both read source column 0, and column 111 reads 99, so the index
        // stays inside the source.
        for (int x = 0; x < width; ++x)
            fitted.setPixel(x, y, picture.image().pixel(int(qint64(x) * w0 / width), y));
    }
    return fitted;
}

PictureChoice readPicture(const QString &path, const PictureLimits &limits)
{
    const QString unreadable =
        QStringLiteral("无法读取图片文件：") + QDir::toNativeSeparators(path);
    const store::FileRead read = store::readRegularFile(path, store::kPictureFileCap);
    // Only these two refusals add their reason in brackets; other read failures get the plain
    // message.
    if (read.refusal == store::FileRefusal::NotRegular ||
        read.refusal == store::FileRefusal::TooLarge)
        return {std::nullopt, unreadable + QStringLiteral("（") +
                                  store::refusalReason(read.refusal) + QStringLiteral("）")};
    if (!read.ok())
        return {std::nullopt, unreadable};
    QBuffer buffer;
    buffer.setData(read.bytes);
    buffer.open(QIODevice::ReadOnly);
    // The name's suffix is the first guess of the format, as when the reader opens the file.
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    const QImage decoded = reader.read();
    // Covers content that cannot be decoded, whatever the file's suffix says.
    if (decoded.isNull())
        return {std::nullopt, unreadable};
    if (QString message = refusal(limits, decoded.width(), decoded.height()); !message.isEmpty())
        return {std::nullopt, message};
    return {ImportedPicture{fitWidth(Canvas(decoded), limits), path}, QString()};
}

std::optional<ImportedPicture> loadPicture(const QString &path, const PictureLimits &limits,
                                           base::Dialogs &dialogs)
{
    PictureChoice choice = readPicture(path, limits);
    if (!choice.picture)
        dialogs.showMessage(choice.refusal, base::emptyTitle(), base::MessageIcon::None);
    // The move is spelled out because returning a member of a local object would copy it.
    return std::move(choice.picture);
}

std::optional<ImportedPicture> importPicture(const PictureLimits &limits, base::Dialogs &dialogs,
                                             const store::AppPaths &paths)
{
    const QString path = dialogs.chooseOpenFile(QString(), paths.programFolder(), pictureFilters());
    // Cancelling returns nothing and shows no message, unlike a refused picture.
    if (path.isEmpty())
        return std::nullopt;
    return loadPicture(path, limits, dialogs);
}

} // namespace caption::convert
