/*
 * Builds a combo box without a parent; the caller must place or delete it.
 */
#include "widgets/named_list.h"

#include <QComboBox>

namespace caption::widgets {

QComboBox *namedList(const QString &name, const QStringList &items, int current)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(current);
    return box;
}

} // namespace caption::widgets
