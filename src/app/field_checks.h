#pragma once

#include <QString>

class QLineEdit;

namespace caption::app {

class Dialogs;

// A number field's check on every change: empty passes; not a number shows "输入应为数字",
// above the limit shows tooLarge (error icon, title "错误"); either resets the field.
void checkNumberField(QLineEdit *field, double limit, const QString &tooLarge, const QString &reset,
                      Dialogs &dialogs);

} // namespace caption::app
