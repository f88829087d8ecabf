#pragma once

class QWidget;

namespace caption::widgets {

// Sets the Tab order of the controls inside container to its reading order: row by row from
// the top, left to right within a row; a frame's controls are taken in place, in their own
// reading order.
void setReadingTabOrder(QWidget *container);

} // namespace caption::widgets
