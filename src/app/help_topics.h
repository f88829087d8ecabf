#pragma once

#include "app/panel_id.h"
#include "publish/send_modes.h"

#include <QString>

namespace caption::store {
class AppPaths;
}

namespace caption::app {

// A help file in the program's help folder and the viewer caption's suffix.
struct HelpTopic
{
    QString file;
    QString captionSuffix;
};

// The topic of the "帮助" button: by the panel in front and, on the send panel, the mode.
HelpTopic panelHelpTopic(PanelId panel, publish::SendMode sendMode);
HelpTopic addressBookHelpTopic();
HelpTopic otherFunctionsHelpTopic();

// "使用帮助---" and the suffix.
QString helpCaption(const HelpTopic &topic);

// The file's lines joined by CR LF, or "帮助文件未找到" when there is no such file.
QString readHelpText(const store::AppPaths &paths, const HelpTopic &topic);

constexpr int kHelpWindowHeight = 9300;

} // namespace caption::app
