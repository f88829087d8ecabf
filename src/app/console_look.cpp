/*
 * Sets the application-wide style to Fusion and the font to 9-point WenQuanYi Zen Hei, replacing
 * the desktop's defaults.
 */
#include "app/console_look.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace caption::app {

void applyConsoleLook()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPointSize(9);
    QApplication::setFont(font);
}

} // namespace caption::app
