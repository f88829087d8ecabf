#pragma once

#include "convert/rasteriser.h"
#include "link/addressing.h"
#include "publish/send_frames.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace caption::app {
class Dialogs;
}
namespace caption::link {
class SerialSession;
}
namespace caption::store {
class AppPaths;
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

// Send mode 6: the lines drawn in a font and shown as the temporary picture. True when sent.
bool sendTemporaryText(link::SerialSession &session, app::Dialogs &dialogs,
                       const link::AddressTarget &target, const QStringList &lines,
                       const convert::BlockStyle &style, const StaticTextParams &params);

// Send mode 7: a picture file shown as the temporary picture. True when sent.
bool sendTemporaryPicture(link::SerialSession &session, app::Dialogs &dialogs,
                          const store::AppPaths &paths, const link::AddressTarget &target,
                          const StaticTextParams &params);

} // namespace caption::publish
