/*
 * Keeps a menu whose entries form an exclusive group, with m_current following the checked one. A
 * click and a direct call both go through choose(), which marks the entry, closes the menu and
 * then emits chosen().
 */
#include "widgets/popup_list.h"

#include <QActionGroup>

namespace caption::widgets {

PopupList::PopupList(const QString &name, const QStringList &items, QWidget *parent)
    : QMenu(parent), m_group(new QActionGroup(this))
{
    setObjectName(name);
    m_group->setExclusive(true);
    setItems(items);
}

void PopupList::setItems(const QStringList &items)
{
    clear();
    for (QAction *action : m_group->actions())
        m_group->removeAction(action);
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction *action = addAction(items.at(i));
        action->setCheckable(true);
        m_group->addAction(action);
        // The position is captured by value, so each entry reports its own index.
        connect(action, &QAction::triggered, this, [this, i] { choose(int(i)); });
    }
    m_current = -1;
}

QStringList PopupList::items() const
{
    QStringList texts;
    for (const QAction *action : actions())
        texts << action->text();
    return texts;
}

void PopupList::setCurrentIndex(int index)
{
    // An index outside the list leaves the earlier mark in place.
    if (index < 0 || index >= actions().size())
        return;
    m_current = index;
    // setChecked emits toggled, not triggered, so marking never runs choose().
    actions().at(index)->setChecked(true);
}

void PopupList::choose(int index)
{
    if (index < 0 || index >= actions().size())
        return;
    setCurrentIndex(index);
    close();
    emit chosen(index);
}

void PopupList::popUpAt(const QPoint &globalPosition)
{
    popup(globalPosition, m_current >= 0 ? actions().at(m_current) : nullptr);
}

} // namespace caption::widgets
