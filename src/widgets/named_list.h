#pragma once

#include <QStringList>

class QComboBox;

namespace caption::widgets {

// A drop-down list under its control name, filled, with `current` chosen.
QComboBox *namedList(const QString &name, const QStringList &items, int current);

} // namespace caption::widgets
