#pragma once

#include <QHash>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace caption::admin {

// The collapsible bottom of the main window: the toggle, the last-operation label, the help
// label, and the twenty numbered items in four groups. It only shows; the main window acts.
class OtherFunctionsArea : public QWidget
{
    Q_OBJECT

public:
    explicit OtherFunctionsArea(QWidget *parent = nullptr);

    static constexpr int kHeightTwips = 10000 - 6850;
    // The bar along its top (the toggle, the labels, the port status box): all that shows
    // while the area is collapsed.
    static constexpr int kBarHeightTwips = 760;

    void setExpanded(bool expanded);
    // The toggle's caption rule: "隐藏其他功能" unless it already says so, then "其他功能".
    void flipToggleCaption();
    QString lastOperation() const;

    // Runs the click of an item as the mouse does: the last-operation label, then clicked().
    void clickItem(int index);
    // Paints the item under the mouse red and the one before in the normal colour.
    void hoverItem(int index);
    // The mouse left the items: nothing is highlighted any more.
    void clearHighlight();
    int highlightState() const { return m_highlight; }
    QLabel *itemLabel(int index) const { return m_items.value(index); }
    QPoint groupTopLeft(int group) const;

signals:
    void itemClicked(int index);
    void toggleClicked();
    void backgroundHovered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void paintItem(int index, const QColor &colour);

    QPushButton *m_toggle;
    QLabel *m_lastOperation;
    QList<QWidget *> m_collapsible;
    QList<QFrame *> m_groups;
    QHash<int, QLabel *> m_items;
    int m_highlight = 0; // highlighted item + 128; below 128 when none
};

} // namespace caption::admin
