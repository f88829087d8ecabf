/*
 * Builds a bar with a toggle button and, below it, four framed groups of labels taken from
 * otherFunctionItems(). The labels do nothing themselves: eventFilter() maps a label back to its
 * item index, then sends a left-button release to clickItem() and movement to hoverItem().
 * clickItem() records the operation and emits itemClicked(), leaving the work to whoever is
 * connected. m_highlight is the one record of which label is red, shared by hoverItem() and
 * clearHighlight().
 */
#include "admin/other_functions_area.h"

#include "admin/other_function_items.h"
#include "base/twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace caption::admin {

using base::px;
using base::twipsRect;

namespace {

constexpr int kBarHeight = OtherFunctionsArea::kBarHeightTwips;
constexpr int kGroupWidth = 2385;
constexpr int kItemPitch = 420;
// Added to an item's index in m_highlight while its label is red: item 5 is stored as 133 when lit
// and as 5 once cleared. Item indexes must stay below 128.
constexpr int kHighlightBase = 128;

QFrame *line(QWidget *parent, const QRect &geometry)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(geometry);
    return frame;
}

} // namespace

OtherFunctionsArea::OtherFunctionsArea(QWidget *parent)
    : QWidget(parent), m_toggle(new QPushButton(QStringLiteral("其它功能"), this)),
      m_lastOperation(new QLabel(QStringLiteral("下面最后一次操作"), this))
{
    setObjectName(QStringLiteral("OtherFunctionsArea"));
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent() could not
    // clear the highlight on a plain move.
    setMouseTracking(true);
    setAutoFillBackground(true);

    m_toggle->setObjectName(QStringLiteral("ToggleOtherFunctions"));
    m_toggle->setGeometry(twipsRect(120, 40, 1500, 400));
    connect(m_toggle, &QPushButton::clicked, this, &OtherFunctionsArea::toggleClicked);

    m_lastOperation->setObjectName(QStringLiteral("Label19"));
    m_lastOperation->setFrameShape(QFrame::Panel);
    m_lastOperation->setFrameShadow(QFrame::Sunken);
    m_lastOperation->setGeometry(twipsRect(2160, 60, 2800, 360));

    // Dereferenced without a test, so the table has to keep an entry for kHelpItemIndex.
    const OtherFunctionItem &help = *otherFunctionItem(kHelpItemIndex);
    auto *helpLabel = new QLabel(help.caption, this);
    helpLabel->setObjectName(QStringLiteral("Label2_%1").arg(help.index));
    helpLabel->setFrameShape(QFrame::Panel);
    helpLabel->setGeometry(twipsRect(5400, 60, 1100, 360));
    helpLabel->setAlignment(Qt::AlignCenter);
    helpLabel->setCursor(Qt::PointingHandCursor);
    helpLabel->installEventFilter(this);
    m_items.insert(help.index, helpLabel);

    // Whatever is in this list disappears on collapse. The toggle button stays out of it, or
    // nothing would be left to expand the area with.
    m_collapsible << m_lastOperation << helpLabel << line(this, twipsRect(1620, 230, 540, 30))
                  << line(this, twipsRect(4960, 230, 440, 30));

    for (int group = 1; group <= 4; ++group) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("ItemGroup%1").arg(group));
        // Groups start 2400 twips apart and are 2385 wide, which leaves a gap of 15; group 3
        // starts at 10 + 2 * 2400 = 4810.
        frame->setGeometry(twipsRect(10 + (group - 1) * 2400, kBarHeight + 10, kGroupWidth,
                                     kHeightTwips - kBarHeight - 60));
        // Created before the item labels, its siblings in the same frame, so they lie above it and
        // receive the mouse.
        auto *border = new QFrame(frame);
        border->setObjectName(QStringLiteral("ItemGroupBorder%1").arg(group));
        border->setGeometry(twipsRect(90, 40, 2200, kHeightTwips - kBarHeight - 100));
        border->setStyleSheet(
            QStringLiteral(
                "#ItemGroupBorder%1 { border: 1px solid rgb(255, 128, 0); border-radius: 8px; }")
                .arg(group));
        m_groups << frame;
        m_collapsible << frame;
    }
    QHash<int, int> rowInGroup;
    for (const OtherFunctionItem &item : otherFunctionItems()) {
        if (item.group == 0)
            continue;
        // A group's counter starts at 0 on first use, so rows follow the table order; the third
        // item of a group gets row 2 and top 140 + 2 * 420 = 980.
        const int row = rowInGroup[item.group]++;
        auto *label = new QLabel(item.caption, m_groups.at(item.group - 1));
        label->setObjectName(QStringLiteral("Label2_%1").arg(item.index));
        label->setGeometry(twipsRect(160, 140 + row * kItemPitch, 2120, 375));
        QFont font = label->font();
        font.setPixelSize(12);
        label->setFont(font);
        label->setCursor(Qt::PointingHandCursor);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        m_items.insert(item.index, label);
    }
    setExpanded(false);
}

void OtherFunctionsArea::setExpanded(bool expanded)
{
    for (QWidget *widget : m_collapsible)
        widget->setVisible(expanded);
    // Collapsed, the area is its bar only: nothing of it hangs below the window.
    resize(width(), px(expanded ? kHeightTwips : kBarHeight));
}

// The button's text is itself the state: anything other than the hide caption, the start-up text
// included, becomes the hide caption. Showing or hiding the area is left to setExpanded().
void OtherFunctionsArea::flipToggleCaption()
{
    const QString hide = QStringLiteral("隐藏其他功能");
    m_toggle->setText(m_toggle->text() == hide ? QStringLiteral("其他功能") : hide);
}

QString OtherFunctionsArea::lastOperation() const
{
    return m_lastOperation->text();
}

// Groups count from 1 to 4, and at() accepts no others. The point is relative to this area.
QPoint OtherFunctionsArea::groupTopLeft(int group) const
{
    return m_groups.at(group - 1)->pos();
}

void OtherFunctionsArea::clickItem(int index)
{
    const OtherFunctionItem *item = otherFunctionItem(index);
    if (!item)
        return;
    // Set before the signal goes out, so a connected slot already reads the new text from
    // lastOperation().
    m_lastOperation->setText(lastOperationText(*item));
    emit itemClicked(index);
}

void OtherFunctionsArea::paintItem(int index, const QColor &colour)
{
    // An index without a label gives null and paints nothing.
    if (QLabel *label = m_items.value(index)) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
}

void OtherFunctionsArea::hoverItem(int index)
{
    // Moves keep coming while the pointer stays on a label, and only the first needs to repaint.
    if (m_highlight == index + kHighlightBase)
        return;
    paintItem(index, Qt::red);
    // Lets the red label be drawn before the old one is restored. User input is held back so that
    // another hover cannot enter here while m_highlight still names the old label.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_highlight >= kHighlightBase)
        paintItem(m_highlight - kHighlightBase, palette().color(QPalette::ButtonText));
    m_highlight = index + kHighlightBase;
}

void OtherFunctionsArea::clearHighlight()
{
    if (m_highlight < kHighlightBase)
        return;
    paintItem(m_highlight - kHighlightBase, palette().color(QPalette::ButtonText));
    // The value drops below 128, so a second call finds nothing to clear.
    m_highlight -= kHighlightBase;
}

bool OtherFunctionsArea::eventFilter(QObject *watched, QEvent *event)
{
    // The fallback is -1 because 0 is a real item index; objects that are not item labels go to
    // the base class.
    const int index = m_items.key(qobject_cast<QLabel *>(watched), -1);
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            clickItem(index);
        // A release of any button ends here, though only the left one counts as a click.
        return true;
    case QEvent::Enter:
    case QEvent::MouseMove:
        // The help label never turns red, and moving onto it does not clear another label's
        // highlight by this path.
        if (index != kHelpItemIndex)
            hoverItem(index);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void OtherFunctionsArea::mouseMoveEvent(QMouseEvent *event)
{
    // Cleared before the signal, so a slot connected to it finds no label lit.
    clearHighlight();
    emit backgroundHovered();
    QWidget::mouseMoveEvent(event);
}

} // namespace caption::admin
