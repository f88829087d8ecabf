#pragma once

class QWidget;

namespace caption::app {

// Moves a top-level window so that it stands centred on anchor (another top-level window),
// wholly on the screen that anchor is on; a window larger than that screen keeps its top left
// corner on it. Frame margins are those of the window once shown, else those of the anchor.
void centreOn(QWidget *window, const QWidget *anchor);

} // namespace caption::app
