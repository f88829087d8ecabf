#pragma once

#include "base/number_fields.h"

#include <QString>

#include <functional>

class QLineEdit;

namespace caption::base {
class Dialogs;
}

namespace caption::widgets {

// A number field's check on every change: a refused value shows its message (error icon,
// title "错误") and the field is reset.
void checkNumberField(QLineEdit *field,
                      const std::function<base::FieldCheck(const QString &)> &check,
                      const QString &reset, base::Dialogs &dialogs);

} // namespace caption::widgets
