#include "app/main_window.h"

namespace caption::app {

namespace {
constexpr int kWidthPx = 640;  // 9600 twips
constexpr int kHeightPx = 513; // 7700 twips
} // namespace

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption());
    setFixedSize(kWidthPx, kHeightPx);
}

const QString &MainWindow::caption()
{
    static const QString text = QStringLiteral("MRK4820视频彩色字幕机信息发布程序RB-V1.0");
    return text;
}

} // namespace caption::app
