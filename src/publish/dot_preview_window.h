#pragma once

#include <QImage>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace caption::publish {

struct DotPreview;

// "点阵预览": the dots a download will send, at 1:1 or larger with every dot drawn as a dot,
// with its size, lines or cells, bytes and transfer time; or the refusal instead.
class DotPreviewWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DotPreviewWindow(QWidget *parent = nullptr);

    static const QString &caption();
    static const QList<int> &zoomSteps();

    void showPreview(const DotPreview &preview, qint32 baudRate);
    // What is shown when the current panel has nothing to preview.
    void showNothing(const QString &why);
    QImage dots() const { return m_dots; }
    QString summary() const;
    // "预览图片…" is offered where the current panel sends picture files.
    void offerPictures(bool offered);

signals:
    // "预览图片…" was pressed: the owner lets the operator choose a file.
    void pictureRequested();

private:
    void resizeCanvas();

    QImage m_dots;
    int m_step = 1; // dots per dot of the device
    QComboBox *m_zoom = nullptr;
    QPushButton *m_picture = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_canvas = nullptr;
};

} // namespace caption::publish
