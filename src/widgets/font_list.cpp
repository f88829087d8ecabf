/*
 * Replaces whatever the combo box held, so it can be called again.
 */
#include "widgets/font_list.h"

#include <QComboBox>

namespace caption::widgets {

void fillFontList(QComboBox *list, const QStringList &families, int current)
{
    list->clear();
    list->addItems(families);
    list->setCurrentIndex(current);
}

} // namespace caption::widgets
