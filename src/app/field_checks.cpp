#include "app/field_checks.h"

#include "app/dialogs.h"

#include <QLineEdit>

namespace caption::app {

void checkNumberField(QLineEdit *field, double limit, const QString &tooLarge, const QString &reset,
                      Dialogs &dialogs)
{
    if (field->text().isEmpty())
        return;
    bool isNumber = false;
    const double value = field->text().toDouble(&isNumber);
    if (isNumber && value <= limit)
        return;
    dialogs.showMessage(isNumber ? tooLarge : QStringLiteral("输入应为数字"),
                        QStringLiteral("错误"), MessageIcon::Error);
    field->setText(reset);
}

} // namespace caption::app
