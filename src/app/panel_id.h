#pragma once

namespace caption::app {

// The panels of the main window's work area, numbered as their captions are listed.
enum class PanelId { Send = 0, ScrollParameters, StaticPictures, Shortcuts, PictureMessages };

constexpr int kPanelCount = 5;

constexpr int panelIndex(PanelId panel)
{
    return int(panel);
}

} // namespace caption::app
