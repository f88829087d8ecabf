/*
 * Shows one preview at a time in a scrollable canvas under a bar with the zoom list, the picture
 * button and the summary. The window owns the image and the zoom step, and the canvas reads both
 * through references, so a change takes effect once resizeCanvas() has fitted the canvas and asked
 * for a repaint. Choosing a picture file is left to whoever receives pictureRequested().
 */
#include "publish/dot_preview_window.h"

#include "publish/dot_preview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace caption::publish {

namespace {

// Paints the dots: at 1:1 one pixel each, larger as round dots on a dark screen.
class DotCanvas : public QWidget
{
public:
    DotCanvas(const QImage &dots, const int &zoom, QWidget *parent)
        : QWidget(parent), m_dots(dots), m_zoom(zoom)
    {
        setObjectName(QStringLiteral("DotPreviewDots"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_dots.isNull())
            return;
        // At this step the image is copied with its own colour table, black on white; the dark
        // screen look starts at 2.
        if (m_zoom == 1) {
            painter.drawImage(0, 0, m_dots);
            return;
        }
        painter.fillRect(rect(), QColor(24, 24, 24));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 214, 64));
        // A radius of 0.42 of the step leaves a gap between neighbours: at 8× a dot is 6.72 pixels
        // wide in its 8-pixel square.
        const double r = m_zoom * 0.42;
        for (int y = 0; y < m_dots.height(); ++y)
            for (int x = 0; x < m_dots.width(); ++x)
                if (m_dots.pixelIndex(x, y) == 1)
                    painter.drawEllipse(QPointF((x + 0.5) * m_zoom, (y + 0.5) * m_zoom), r, r);
    }

private:
    // References to the window's members, not copies: the window can replace the image or step
    // without telling the canvas, but both must exist whenever it paints.
    const QImage &m_dots;
    const int &m_zoom;
};

} // namespace

DotPreviewWindow::DotPreviewWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DotPreviewWindow"));
    setWindowTitle(caption());
    resize(880, 360);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("DotPreviewZoom"));
    for (const int step : zoomSteps())
        m_zoom->addItem(step == 1 ? QStringLiteral("1:1") : QStringLiteral("%1×").arg(step), step);
    m_picture = new QPushButton(QStringLiteral("预览图片…"), this);
    m_picture->setObjectName(QStringLiteral("DotPreviewPicture"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("DotPreviewSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("DotPreviewScroll"));
    m_canvas = new DotCanvas(m_dots, m_step, scroll);
    scroll->setWidget(m_canvas);
    scroll->setBackgroundRole(QPalette::Mid);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("放大"), this));
    bar->addWidget(m_zoom);
    bar->addWidget(m_picture);
    bar->addWidget(m_summary, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);
    // Connected after the list is filled and the canvas exists: adding the first item changes the
    // current index, and the handler would otherwise use a null canvas.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, as when nothing is selected, falls back to 1:1.
        m_step = zoomSteps().value(index, 1);
        resizeCanvas();
    });
    connect(m_picture, &QPushButton::clicked, this, &DotPreviewWindow::pictureRequested);
    resizeCanvas();
}

const QString &DotPreviewWindow::caption()
{
    static const QString text = QStringLiteral("点阵预览");
    return text;
}

const QList<int> &DotPreviewWindow::zoomSteps()
{
    static const QList<int> steps{1, 2, 3, 4, 6, 8};
    return steps;
}

void DotPreviewWindow::resizeCanvas()
{
    // A null image has width and height 0, so the canvas is held at 1 × 1 at least. An image of 96
    // × 16 at step 4 gives 384 × 64.
    m_canvas->resize(qMax(1, m_dots.width() * m_step), qMax(1, m_dots.height() * m_step));
    // Resizing to the same size repaints nothing, so a new image with unchanged dimensions needs
    // this call.
    m_canvas->update();
}

void DotPreviewWindow::showPreview(const DotPreview &preview, qint32 baudRate)
{
    // The image is replaced first because resizeCanvas() takes its measurements from it.
    m_dots = preview.dots;
    m_summary->setText(previewSummary(preview, baudRate));
    resizeCanvas();
}

void DotPreviewWindow::showNothing(const QString &why)
{
    m_dots = QImage();
    m_summary->setText(why);
    resizeCanvas();
}

void DotPreviewWindow::offerPictures(bool offered)
{
    m_picture->setEnabled(offered);
}

QString DotPreviewWindow::summary() const
{
    return m_summary->text();
}

} // namespace caption::publish
