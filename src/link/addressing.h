#pragma once

#include "base/number_fields.h"
#include "link/address_book_row.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace caption::base {
class Dialogs;
}

namespace caption::link {

// The three choices of the addressing group, by their option index.
enum class AddressingMode { Broadcast = 0, OneAddress = 1, Queue = 2 };

constexpr quint8 kEveryDevice = 255;
constexpr int kMaxQueuedAddresses = 255;

// The addressing of one operation.
struct AddressTarget
{
    AddressingMode mode = AddressingMode::Broadcast;
    quint8 address = kEveryDevice;
    QByteArray queue; // the queued device addresses, in list order

    quint8 queueCount() const { return quint8(queue.size()); }

    static AddressTarget broadcast() { return {}; }
    static AddressTarget single(quint8 address)
    {
        return {AddressingMode::OneAddress, address, {}};
    }
    static AddressTarget queued(const QByteArray &addresses)
    {
        return {AddressingMode::Queue, kEveryDevice, addresses};
    }
};

// The address value of an address-book row, or nothing when it is not a number 0-254.
std::optional<quint8> addressBookValue(const QString &typed);

// The checked rows' addresses, three digits each ("005012"), in list order. Rows whose
// address is not a number 0-254 take no part.
QString checkedAddressQueue(const QList<link::AddressBookRow> &rows);

// The address field check: the message to show, or nothing when the text is accepted.
// An empty text is accepted while the operator types.
struct AddressFieldCheck
{
    bool accepted = true;
    QString message;
    std::optional<quint8> value; // set for an accepted number
};
AddressFieldCheck checkAddressField(const QString &text);

// The addressing group and the address book as an operation reads them.
struct AddressingChoice
{
    AddressingMode mode = AddressingMode::Broadcast;
    QString addressField = QStringLiteral("0");
    QList<link::AddressBookRow> rows;
};

// What the addressing choice means for the next operation. Shows the refusal through the
// dialogs and returns nothing when the operation must stop.
std::optional<AddressTarget> resolveAddressTarget(AddressingMode mode, const QString &addressField,
                                                  const QList<link::AddressBookRow> &rows,
                                                  base::Dialogs &dialogs);
std::optional<AddressTarget> resolveAddressTarget(const AddressingChoice &choice,
                                                  base::Dialogs &dialogs);

namespace AddressMessages {
const QString EmptyQueue =
    QStringLiteral("你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！");
const QString TooManyQueued = QStringLiteral("地址队列最多只能有255个地址");
const QString FieldTooLarge = base::FieldMessages::AddressTooLarge;
const QString FieldInvalid = base::FieldMessages::AddressInvalid;
const QString ErrorTitle = QStringLiteral("错误");
} // namespace AddressMessages

} // namespace caption::link
