/*
 * Applies a ReplyFault to a device's reply: spoils() decides whether the frame is affected, and
 * spoiledReply() alters the bytes, passing other or empty replies through unchanged.
 */
#include "sim/reply_fault.h"

#include "link/frames.h"

namespace caption::sim {

bool ReplyFault::spoils(const link::Frame &frame) const
{
    return kind != Kind::None && (command < 0 || frame.command() == command);
}

QList<QByteArray> spoiledReply(const ReplyFault &fault, const link::Frame &frame,
                               QList<QByteArray> reply)
{
    if (!fault.spoils(frame) || reply.isEmpty())
        return reply;
    switch (fault.kind) {
    case ReplyFault::Kind::OtherAddress:
        // The modulus keeps the result within 0-254: 7 becomes 8, and 254 wraps to 0.
        if (frame.command() == link::Command::ReadAddress && reply.first().size() == 1)
            reply.first()[0] = char((quint8(reply.first().at(0)) + 1) % 255);
        break;
    case ReplyFault::Kind::Short:
        reply.last().chop(1);
        break;
    case ReplyFault::Kind::Long:
        reply.last().append(char(0xEE));
        break;
    case ReplyFault::Kind::Silent:
        reply.clear();
        break;
    case ReplyFault::Kind::None:
    // Late leaves the bytes alone, as only their timing differs.
    case ReplyFault::Kind::Late:
        break;
    }
    return reply;
}

} // namespace caption::sim
