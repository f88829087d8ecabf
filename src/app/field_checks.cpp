/*
 * Runs the caller's check on a field's text and, when it is refused, shows the error first and
 * then puts the reset text in.
 */
#include "app/field_checks.h"

#include "app/dialogs.h"

#include <QLineEdit>

namespace caption::app {

void checkNumberField(QLineEdit *field, base::FieldCheck (*check)(const QString &),
                      const QString &reset, Dialogs &dialogs)
{
    const base::FieldCheck result = check(field->text());
    if (!result.refused())
        return;
    dialogs.showMessage(result.message, base::FieldMessages::ErrorTitle, MessageIcon::Error);
    field->setText(reset);
}

} // namespace caption::app
