#pragma once

#include <QMenu>
#include <QStringList>

class QActionGroup;

namespace caption::widgets {

// A pick-only list without a visible box that the program pops open next to an item.
// Choosing an entry emits chosen() with its position, as a list box's click would.
class PopupList : public QMenu
{
    Q_OBJECT

public:
    PopupList(const QString &name, const QStringList &items, QWidget *parent);

    void setItems(const QStringList &items);
    QStringList items() const;
    int currentIndex() const { return m_current; }
    // Marks an entry as the current one without running the handler.
    void setCurrentIndex(int index);
    // Runs the handler for an entry, as the operator's pick does.
    void choose(int index);
    void popUpAt(const QPoint &globalPosition);

signals:
    void chosen(int index);

private:
    QActionGroup *m_group;
    int m_current = -1;
};

} // namespace caption::widgets
