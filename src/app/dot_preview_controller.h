#pragma once

#include "app/panel_id.h"
#include "store/app_paths.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace caption::base {
class Dialogs;
}
namespace caption::link {
class SerialSession;
}
namespace caption::publish {
class DotPreviewWindow;
class PictureMessagePanel;
class SendPanel;
class StaticPicturePanel;
} // namespace caption::publish

namespace caption::app {

// The panels whose downloads the preview draws.
struct PreviewedPanels
{
    publish::SendPanel *send = nullptr;
    publish::StaticPicturePanel *staticPictures = nullptr;
    publish::PictureMessagePanel *pictureMessages = nullptr;
};

// "点阵预览": a window of its own beside the panels, so the panels keep their places, refreshed
// whenever a field the download reads changes, and a picture file previewed until a field or
// the panel changes.
class DotPreviewController : public QObject
{
    Q_OBJECT

public:
    // The window belongs to the owner; currentPanel tells which panel the work area shows.
    DotPreviewController(link::SerialSession &session, base::Dialogs &dialogs,
                         const store::AppPaths &paths, const PreviewedPanels &panels,
                         std::function<PanelId()> currentPanel, QWidget *owner);

    publish::DotPreviewWindow *window() const { return m_window; }
    void show();
    void close();
    // Another panel is shown: the picture previewed goes, the preview follows the panel.
    void panelChanged();

private:
    void fieldsChanged();
    void choosePicture();
    void refresh();

    link::SerialSession &m_session;
    base::Dialogs &m_dialogs;
    const store::AppPaths m_paths;
    const PreviewedPanels m_panels;
    const std::function<PanelId()> m_currentPanel;
    publish::DotPreviewWindow *m_window = nullptr;
    QString m_picture; // the picture file previewed until a field or the panel changes
};

} // namespace caption::app
