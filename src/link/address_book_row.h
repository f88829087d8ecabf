#pragma once

#include <QString>

namespace caption::link {

// One row of the address book: the address as typed, a free description, a check mark.
struct AddressBookRow
{
    QString address;
    QString description;
    bool checked = false;
};

} // namespace caption::link
