/*
 * Builds one flat chain of focusable controls and links each neighbouring pair for the Tab key.
 * Each container is sorted on its own, since geometry is relative to the parent.
 */
#include "widgets/tab_order.h"

#include <QList>
#include <QWidget>

#include <algorithm>

namespace caption::widgets {

namespace {

// Tops closer than this are one row: labels and fields of a row differ by a few pixels.
constexpr int kRowTolerancePx = 8;

QList<QWidget *> inReadingOrder(const QWidget *container)
{
    QList<QWidget *> children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Child windows such as dialogs have a Tab order of their own.
    children.removeIf([](const QWidget *w) { return w->isWindow(); });
    std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
        return a->geometry().top() < b->geometry().top();
    });
    QList<QWidget *> ordered;
    for (qsizetype start = 0; start < children.size();) {
        qsizetype end = start + 1;
        const int rowTop = children.at(start)->geometry().top();
        // Tops are measured from the row's first widget, not the previous one, so a row can't
        // creep downwards: with tops 10, 15 and 19, 15 joins the row (5) and 19 starts the next
        // (9).
        while (end < children.size() &&
               children.at(end)->geometry().top() - rowTop < kRowTolerancePx)
            ++end;
        QList<QWidget *> row = children.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) {
            return a->geometry().left() < b->geometry().left();
        });
        ordered += row;
        start = end;
    }
    return ordered;
}

void collect(const QWidget *container, QList<QWidget *> &chain)
{
    for (QWidget *child : inReadingOrder(container)) {
        // Labels and frames don't take Tab, so the search goes on inside them.
        if (child->focusPolicy() & Qt::TabFocus)
            chain << child; // a control: its inner parts are its own business
        else
            collect(child, chain);
    }
}

} // namespace

void setReadingTabOrder(QWidget *container)
{
    QList<QWidget *> chain;
    collect(container, chain);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

} // namespace caption::widgets
