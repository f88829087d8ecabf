/*
 * Builds one fixed-size window whose child widgets are all created up front and shown in different
 * sets, so it can serve as a greeting, an address entry form or a text viewer. Each show method
 * first hides all the children, then reveals its own set, sizes the window where its face needs
 * it, centres it and shows it. The address form hands its text out through writeAddressRequested
 * and writes nothing itself. Closing emits closed and then lets Qt delete the object.
 */
#include "app/secondary_window.h"

#include "app/window_placement.h"
#include "base/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace caption::app {

namespace {
// Twips, 1440 to the inch: 4680 is 3.25 inches. They go through base::px or base::twipsRect before
// Qt sees them.
constexpr int kWidth = 4680;
constexpr int kHeight = 3195;
constexpr int kViewerWindowWidth = 8600;
} // namespace

SecondaryWindow::SecondaryWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint),
      m_welcome(new QLabel(QStringLiteral("欢迎使用字幕机信息发布程序"), this)),
      m_loading(new QLabel(QStringLiteral("正在加载设置，请稍候。。。"), this)),
      m_addressLabel(new QLabel(QStringLiteral("输入十进制0-254地址码："), this)),
      m_address(new QLineEdit(QStringLiteral("0"), this)),
      m_write(new QPushButton(QStringLiteral("写入地址"), this)), m_viewer(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("Form2"));
    // The window must live on the heap, and a pointer to it is dead after closing; closed() is the
    // moment to drop it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(base::px(kWidth), base::px(kHeight));

    m_welcome->setObjectName(QStringLiteral("Label2"));
    m_welcome->setAlignment(Qt::AlignCenter);
    QFont large = m_welcome->font();
    large.setPointSizeF(15.75);
    large.setBold(true);
    m_welcome->setFont(large);
    m_welcome->setGeometry(base::twipsRect(120, 600, kWidth - 240, 600));
    m_loading->setObjectName(QStringLiteral("Label1"));
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setGeometry(base::twipsRect(120, 1560, kWidth - 240, 400));

    m_addressLabel->setObjectName(QStringLiteral("Label3"));
    m_addressLabel->setGeometry(base::twipsRect(360, 600, 3960, 375));
    m_address->setObjectName(QStringLiteral("Text1"));
    m_address->setAlignment(Qt::AlignCenter);
    m_address->setGeometry(base::twipsRect(360, 1080, 3960, 400));
    m_write->setObjectName(QStringLiteral("Command1"));
    m_write->setDefault(true);
    m_write->setAutoDefault(true);
    m_write->setGeometry(base::twipsRect(1440, 1800, 1800, 495));
    // Qt honours a default button only inside a QDialog, and this is a plain QWidget, so Enter in
    // the field is wired by hand. It clicks the button, so both routes end in the same signal.
    connect(m_address, &QLineEdit::returnPressed, m_write, &QPushButton::click);
    connect(m_write, &QPushButton::clicked, this,
            [this] { emit writeAddressRequested(m_address->text()); });

    m_viewer->setObjectName(QStringLiteral("RichTextBox1"));
    m_viewer->setGeometry(base::twipsRect(0, 0, 4455, 375));
    hideAll();
}

// Children that were explicitly hidden stay hidden when the window itself is shown, so a face has
// to show each of its widgets again.
void SecondaryWindow::hideAll()
{
    for (QWidget *child :
         {static_cast<QWidget *>(m_welcome), static_cast<QWidget *>(m_loading),
          static_cast<QWidget *>(m_addressLabel), static_cast<QWidget *>(m_address),
          static_cast<QWidget *>(m_write), static_cast<QWidget *>(m_viewer)})
        child->hide();
}

void SecondaryWindow::showWelcome()
{
    hideAll();
    m_welcome->show();
    m_loading->show();
    centreOn(this, parentWidget());
    show();
}

void SecondaryWindow::showAddressWriter()
{
    hideAll();
    m_addressLabel->show();
    m_address->setText(QStringLiteral("0"));
    m_address->show();
    m_write->show();
    // The text viewer may have left the window at another size; this brings back the form's own.
    setFixedSize(base::px(kWidth), base::px(kHeight));
    centreOn(this, parentWidget());
    show();
    m_address->setFocus();
}

void SecondaryWindow::showTextWindow(const QString &caption, int heightTwips, const QString &text,
                                     bool bringToFront)
{
    setWindowTitle(caption);
    if (bringToFront) {
        // Minimise and restore, so the window comes up above the main window.
        showMinimized();
        QCoreApplication::processEvents();
        showNormal();
        QCoreApplication::processEvents();
    }
    // Comes after the minimise and restore, so whatever face was up before stays until the new one
    // is ready.
    hideAll();
    m_viewer->setGeometry(base::twipsRect(0, 0, 8300, 8600));
    setFixedSize(base::px(kViewerWindowWidth), base::px(heightTwips));
    m_viewer->setPlainText(text);
    m_viewer->show();
    // centreOn works from the window's current size, so the resize above has to come first.
    centreOn(this, parentWidget());
    show();
    if (bringToFront) {
        raise();
        activateWindow();
    }
}

// Receivers of closed() still find a whole object here: Qt's deletion on close follows once this
// handler has accepted the event.
void SecondaryWindow::closeEvent(QCloseEvent *event)
{
    emit closed();
    QWidget::closeEvent(event);
}

QString SecondaryWindow::addressText() const
{
    return m_address->text();
}

} // namespace caption::app
