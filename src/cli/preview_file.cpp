/*
 * Writes a preview as a PNG and prints its summary, once a refusal from the preview itself and an
 * unsuitable output path have been ruled out.
 */
#include "cli/preview_file.h"

#include "cli/captionctl.h"
#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/stream_dialogs.h"
#include "link/serial_session.h"
#include "publish/dot_preview.h"
#include "store/regular_files.h"

#include <QSaveFile>

namespace caption::cli {

int writePreviewFile(const CommandContext &c, const publish::DotPreview &preview)
{
    if (!preview.refusal.isEmpty()) {
        c.dialogs.showMessage(preview.refusal, base::emptyTitle(), base::MessageIcon::None);
        return Exit::Refused;
    }
    // A check stops after the refusal test, so the output path isn't tested and no file is
    // written.
    if (c.checkOnly)
        return Exit::Sent;
    const QString path = c.invocation.value(QStringLiteral("preview"));
    // A save file would be renamed over a device node or a FIFO: only a regular file is replaced.
    if (const store::FileRefusal refusal = store::checkOutputPath(path);
        refusal != store::FileRefusal::None) {
        c.dialogs.showMessage(QStringLiteral("预览图片无法写入 / the preview cannot be written: ") +
                                  store::refusalText(path, refusal),
                              {}, base::MessageIcon::Error);
        return Exit::Refused;
    }
    // The image goes to a temporary file that commit() renames into place, so a failed save leaves
    // an existing picture as it was. The tests run left to right, so commit() is reached only
    // after a successful save.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !preview.dots.save(&file, "PNG") || !file.commit()) {
        c.dialogs.showMessage(QStringLiteral("预览图片无法写入 / the preview cannot be written: ") +
                                  file.fileName(),
                              {}, base::MessageIcon::Error);
        return Exit::Refused;
    }
    c.out << publish::previewSummary(preview, c.operation.session.baudRate()) << Qt::endl;
    return Exit::Sent;
}

} // namespace caption::cli
