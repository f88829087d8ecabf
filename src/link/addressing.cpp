/*
 * Turns the operator's addressing choice into an AddressTarget, or into one error box and an empty
 * result that tells the caller to stop. Broadcast returns at once and a single address goes
 * through the field check. A queue is first written as text of three digits per address and then
 * read back into bytes. Nothing is kept between calls, so each operation resolves its target from
 * the values passed in.
 */
#include "link/addressing.h"

#include "base/dialogs.h"
#include "base/number_fields.h"

namespace caption::link {

std::optional<quint8> addressBookValue(const QString &typed)
{
    // Three characters at most keep toInt far from overflow; "007" gives 7, but "0007" is refused.
    if (typed.isEmpty() || typed.size() > 3)
        return std::nullopt;
    // toInt alone would also take a sign, as in "+5", so each character must be a plain digit.
    for (const QChar c : typed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int value = typed.toInt();
    // 255 is kEveryDevice and cannot stand for a single device.
    if (value > 254)
        return std::nullopt;
    return quint8(value);
}

QString checkedAddressQueue(const QList<link::AddressBookRow> &rows)
{
    QString queue;
    for (const link::AddressBookRow &row : rows) {
        if (!row.checked)
            continue;
        // The padding keeps every entry three characters wide, which the count and the split in
        // resolveAddressTarget rely on. Repeated addresses stay in the queue.
        if (const std::optional<quint8> value = addressBookValue(row.address))
            queue += QStringLiteral("%1").arg(*value, 3, 10, QLatin1Char('0'));
    }
    return queue;
}

AddressFieldCheck checkAddressField(const QString &text)
{
    const base::FieldCheck check = base::checkAddressField(text);
    if (check.refused())
        return {false, check.message, std::nullopt};
    // Neither refused nor a number: the default result is accepted without a value.
    if (!check.value)
        return {};
    return {true, QString(), quint8(*check.value)};
}

std::optional<AddressTarget> resolveAddressTarget(AddressingMode mode, const QString &addressField,
                                                  const QList<link::AddressBookRow> &rows,
                                                  base::Dialogs &dialogs)
{
    switch (mode) {
    case AddressingMode::Broadcast:
        return AddressTarget::broadcast();
    case AddressingMode::OneAddress: {
        const AddressFieldCheck check = checkAddressField(addressField);
        // Accepted text without a value stops here too. It carries no message, so the general one
        // is shown.
        if (!check.value) {
            dialogs.showMessage(check.message.isEmpty() ? AddressMessages::FieldInvalid
                                                        : check.message,
                                AddressMessages::ErrorTitle, base::MessageIcon::Error);
            return std::nullopt;
        }
        return AddressTarget::single(*check.value);
    }
    case AddressingMode::Queue:
        break;
    }
    const QString queueText = checkedAddressQueue(rows);
    if (queueText.isEmpty()) {
        dialogs.showMessage(AddressMessages::EmptyQueue, base::emptyTitle(),
                            base::MessageIcon::Error);
        return std::nullopt;
    }
    // The count travels in one byte, so 256 addresses would wrap to 0 in queueCount().
    const qsizetype count = queueText.size() / 3;
    if (count > kMaxQueuedAddresses) {
        dialogs.showMessage(AddressMessages::TooManyQueued, AddressMessages::ErrorTitle,
                            base::MessageIcon::Error);
        return std::nullopt;
    }
    QByteArray queue;
    queue.reserve(count);
    // For "005012", i = 1 takes "012", which toInt reads in base ten as 12.
    for (qsizetype i = 0; i < count; ++i)
        queue.append(char(queueText.mid(3 * i, 3).toInt()));
    return AddressTarget::queued(queue);
}

std::optional<AddressTarget> resolveAddressTarget(const AddressingChoice &choice,
                                                  base::Dialogs &dialogs)
{
    return resolveAddressTarget(choice.mode, choice.addressField, choice.rows, dialogs);
}

} // namespace caption::link
