#include "app/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace caption::app {

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

void centreOn(QWidget *window, const QWidget *anchor)
{
    const QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins =
        window->isVisible() || !anchor ? frameMargins(window) : frameMargins(anchor);
    const QRect anchorFrame = anchor && anchor->isVisible() ? anchor->frameGeometry() : available;
    QRect frame = QRect(QPoint(0, 0), window->size()).marginsAdded(margins);
    frame.moveCenter(anchorFrame.center());
    // Pull the frame back onto the screen: right and bottom first, so that a window larger
    // than the screen keeps its title bar reachable.
    frame.moveRight(qMin(frame.right(), available.right()));
    frame.moveBottom(qMin(frame.bottom(), available.bottom()));
    frame.moveLeft(qMax(frame.left(), available.left()));
    frame.moveTop(qMax(frame.top(), available.top()));
    window->move(frame.topLeft()); // move() places the frame's top left corner
}

} // namespace caption::app
