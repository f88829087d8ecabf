#pragma once

#include "convert/rasteriser.h"
#include "link/addressing.h"
#include "publish/send_frames.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "store/slot_records.h"

#include <optional>

namespace caption::link {
struct OperationContext;
}

namespace caption::publish {

// Where a static picture goes: 0 the logo, 1 the temporary display, 2-13 pages 1-12.
namespace SaveLocation {
constexpr int Logo = 0;
constexpr int Temporary = 1;
} // namespace SaveLocation

// 0x88: the header (with the queue) and the dots in the row layout.
QList<QByteArray> pictureDownloadWrites(const link::AddressTarget &target, int width, int height,
                                        const QByteArray &dots, const StaticTextParams &params,
                                        int location, bool startUp);

// 0x8B: new display parameters for a stored picture (location 1-13).
QList<QByteArray> displayParamsWrites(const link::AddressTarget &target,
                                      const StaticTextParams &params, int location, bool save);

// The dots a static picture download sends, W × H in the row layout, or the refusal of a
// limit that stops it. The download and its preview both come from here.
struct StaticBlock
{
    int width = 0;
    int height = 0;
    int lines = 0; // the lines of text drawn; 0 for a picture file
    QByteArray dots;
    QString refusal;
};

// Whose limits a text block meets: the static picture panel's or send mode 6's.
enum class TextBlockUse { StaticPanel, SendMode6 };
StaticBlock textPictureBlock(const QStringList &lines, const convert::BlockStyle &style,
                             TextBlockUse use);
// An imported picture, already fitted within its caller's limits.
StaticBlock pictureBlock(const convert::Canvas &canvas);

// Where and how the static picture panel downloads.
struct PictureDownload
{
    StaticTextParams params;
    int location = SaveLocation::Temporary;
    bool startUp = false; // pages only
    bool save = true;     // "修改参数" on pages only
};

// "字符下载": the entry box's text (its lines as the box shows them) drawn in a font. The
// JzPic list when a page was recorded.
std::optional<store::SlotList>
downloadTextPicture(const link::OperationContext &context, const link::AddressingChoice &addressing,
                    const QString &text, const QStringList &lines, const convert::BlockStyle &style,
                    const PictureDownload &download, bool *sent = nullptr);
// "下载图片": a picture file within the panel's limits.
std::optional<store::SlotList> downloadPictureFile(const link::OperationContext &context,
                                                   const link::AddressingChoice &addressing,
                                                   const PictureDownload &download,
                                                   bool *sent = nullptr);
// "修改参数".
bool changeDisplayParams(const link::OperationContext &context,
                         const link::AddressingChoice &addressing, const PictureDownload &download);

// Send mode 6: the lines drawn in a font and shown as the temporary picture. True when sent.
bool sendTemporaryText(const link::OperationContext &context, const link::AddressTarget &target,
                       const QStringList &lines, const convert::BlockStyle &style,
                       const StaticTextParams &params);

// Send mode 7: a picture file shown as the temporary picture. True when sent.
bool sendTemporaryPicture(const link::OperationContext &context, const link::AddressTarget &target,
                          const StaticTextParams &params);

} // namespace caption::publish
