#pragma once

#include <QStringList>

class QComboBox;

namespace caption::widgets {

// A font list filled with the system's families, `current` chosen.
void fillFontList(QComboBox *list, const QStringList &families, int current);

} // namespace caption::widgets
