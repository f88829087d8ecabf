#pragma once

#include <QString>

class QTime;

namespace caption::link {
struct AddressTarget;
}

namespace caption::publish {

// The line that says a send went out, where to, at which rate and when:
// "已发送 → 地址 1 · 115200 · 14:03:22".
QString sentConfirmation(const link::AddressTarget &target, qint32 baudRate, const QTime &at);

} // namespace caption::publish
