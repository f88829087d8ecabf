/*
 * Runs the caller's check on a field's text and, on refusal, reports first and resets afterwards.
 */
#include "widgets/field_checks.h"

#include "base/dialogs.h"

#include <QLineEdit>

namespace caption::widgets {

void checkNumberField(QLineEdit *field,
                      const std::function<base::FieldCheck(const QString &)> &check,
                      const QString &reset, base::Dialogs &dialogs)
{
    const base::FieldCheck result = check(field->text());
    if (!result.refused())
        return;
    dialogs.showMessage(result.message, base::FieldMessages::ErrorTitle, base::MessageIcon::Error);
    // setText emits textChanged, so the reset text should itself pass the check.
    field->setText(reset);
}

} // namespace caption::widgets
