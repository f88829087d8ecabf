#include "convert/canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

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

BandFont bandFont(const QString &family, int em, bool bold)
{
    const QFont font = canvasFont(family, em, bold);
    const QFontMetrics metrics(font);
    // The box characters fill the font's full height as it draws them, hinting, embedded
    // bitmaps and a bold face included.
    const QString face = QStringLiteral("国田回");
    const int above = std::max(metrics.ascent(), em) + 2;
    QImage probe(metrics.horizontalAdvance(face) + em, above + std::max(metrics.descent(), em) + 2,
                 QImage::Format_RGB32);
    probe.fill(Qt::white);
    {
        QPainter painter(&probe);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(0, above, face);
    }
    const auto inked = [&probe](int y) {
        const auto *row = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
        return std::any_of(row, row + probe.width(),
                           [](QRgb pixel) { return (pixel & 0xFFFFFF) != 0xFFFFFF; });
    };
    int top = 0;
    while (top < probe.height() && !inked(top))
        ++top;
    if (top == probe.height()) {
        // Nothing here draws an ideograph: the font's own box, ascent to descent, centred.
        const QFontMetricsF box(font);
        return {font, qRound((em + box.ascent() - box.descent()) / 2)};
    }
    int bottom = probe.height() - 1;
    while (!inked(bottom))
        --bottom;
    // An odd dot left over goes above them, as the dots and hooks of other characters rise
    // further above the box characters than they fall below; but never the last one, so that
    // nothing sits on the band's last row that does not need it.
    const int room = em - (bottom - top + 1);
    const int topMargin = room == 1 ? 0 : (room + 1) / 2;
    return {font, topMargin + (above - top)};
}

void Canvas::drawText(const QString &text, int x, int y, const BandFont &font)
{
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font.font);
    painter.setPen(Qt::black);
    const int lineHeight = QFontMetrics(font.font).lineSpacing();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(x, y + int(i) * lineHeight + font.baseline, lines.at(i));
}

} // namespace caption::convert
