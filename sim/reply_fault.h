#pragma once

#include <QByteArray>
#include <QList>

namespace caption::sim {

// A device that answers wrongly, for rehearsing faults: its last reply part a byte short,
// or a byte too long.
enum class ReplyFault { None, Short, Long };

QList<QByteArray> withReplyFault(QList<QByteArray> parts, ReplyFault fault);

} // namespace caption::sim
