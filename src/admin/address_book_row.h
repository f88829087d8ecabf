#pragma once

#include <QString>

namespace caption::admin {

// One row of the address book: the address as typed, a free description, a check mark.
struct AddressBookRow
{
    QString address;
    QString description;
    bool checked = false;
};

} // namespace caption::admin
