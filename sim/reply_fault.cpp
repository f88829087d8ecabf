#include "sim/reply_fault.h"

namespace caption::sim {

QList<QByteArray> withReplyFault(QList<QByteArray> parts, ReplyFault fault)
{
    if (parts.isEmpty() || fault == ReplyFault::None)
        return parts;
    QByteArray &last = parts.last();
    if (fault == ReplyFault::Short)
        last.chop(1);
    else
        last.append('\0');
    return parts;
}

} // namespace caption::sim
