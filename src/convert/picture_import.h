#pragma once

#include "base/dialogs.h"
#include "convert/canvas.h"

#include <QString>

#include <optional>

namespace caption::store {
class AppPaths;
}

namespace caption::convert {

enum class WidthFit {
    Stretch, // widen by repeating columns
    Extend,  // pad with white on the right and at the bottom
};

// What one caller accepts, and how it says no.
struct PictureLimits
{
    int maxWidth = 0; // 0: no limit
    int maxHeight = 0;
    int maxPixels = 0;
    int step = 16;
    WidthFit fit = WidthFit::Stretch;
    QString widthMessage;
    QString heightMessage;
    bool heightMessageNamesHeight = false; // followed by the height and "像素"
    QString pixelsMessage;

    static PictureLimits temporaryPicture(); // send mode 7
    static PictureLimits staticPanel();      // static picture panel
    static PictureLimits largeMessage();     // picture message, "大号"
    static PictureLimits smallMessage();     // picture message, "小号"
};

struct ImportedPicture
{
    Canvas canvas; // width a multiple of the step
    QString path;
    int width() const { return canvas.width(); }
    int height() const { return canvas.height(); }
};

// The file dialog's filter entries: the accepted formats first.
QList<base::FileFilter> pictureFilters();

// Lets the operator choose a picture in the program folder and brings it within the limits.
// Nothing when the operator cancels or the picture is refused (the reason has been shown).
std::optional<ImportedPicture> importPicture(const PictureLimits &limits, base::Dialogs &dialogs,
                                             const store::AppPaths &paths);

// A chosen file within the limits, or why not: the text loadPicture shows.
struct PictureChoice
{
    std::optional<ImportedPicture> picture;
    QString refusal;
};
PictureChoice readPicture(const QString &path, const PictureLimits &limits);

// The same for a chosen file, the refusal shown.
std::optional<ImportedPicture> loadPicture(const QString &path, const PictureLimits &limits,
                                           base::Dialogs &dialogs);

// The first limit the size breaks, as its message; empty when the picture is accepted.
QString refusal(const PictureLimits &limits, int width, int height);

// Widened to a multiple of the step as the limits say.
Canvas fitWidth(const Canvas &picture, const PictureLimits &limits);

} // namespace caption::convert
