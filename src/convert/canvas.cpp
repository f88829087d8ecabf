#include "convert/canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace caption::convert {

Canvas::Canvas(int width, int height)
    : m_image(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
}

Canvas::Canvas(const QImage &image) : Canvas(image.width(), image.height())
{
    QPainter painter(&m_image);
    painter.drawImage(0, 0, image);
}

quint32 Canvas::colourValue(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return 0xFFFFFF;
    const QRgb pixel = m_image.pixel(x, y);
    return quint32(qRed(pixel)) + 256u * quint32(qGreen(pixel)) + 65536u * quint32(qBlue(pixel));
}

void Canvas::setWidth(int newWidth)
{
    if (newWidth == width())
        return;
    if (newWidth < width()) {
        m_image = m_image.copy(0, 0, newWidth, height());
        return;
    }
    QImage resized(qMax(newWidth, 0), height(), QImage::Format_RGB32);
    resized.fill(Qt::white);
    QPainter painter(&resized);
    painter.drawImage(0, 0, m_image);
    painter.end();
    m_image = resized;
}

void Canvas::paste(const Canvas &other)
{
    QPainter painter(&m_image);
    painter.drawImage(0, 0, other.m_image);
}

QFont canvasFont(const QString &family, int em, bool bold)
{
    QFont font(QFontDatabase::hasFamily(family) ? family : QGuiApplication::font().family());
    font.setPixelSize(qMax(em, 1));
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void Canvas::drawText(const QString &text, int x, int y, const QString &family, int em, bool bold)
{
    const QFont font = canvasFont(family, em, bold);
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(x, y + int(i) * metrics.lineSpacing() + metrics.ascent(), lines.at(i));
}

} // namespace caption::convert
