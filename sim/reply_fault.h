#pragma once

#include "link/frame_reader.h"

#include <QByteArray>
#include <QList>

namespace caption::sim {

// A device that answers a read wrongly, so that tests can see the console cope.
struct ReplyFault
{
    enum class Kind {
        None,
        OtherAddress, // an address read is answered with the next address
        Short,        // the last byte of the reply is missing
        Long,         // one byte more than the reply has
        Late,         // the reply comes once the console has stopped waiting and let go
        Silent,       // no reply
    };
    Kind kind = Kind::None;
    int command = -1; // the read it spoils; -1 every read

    bool spoils(const link::Frame &frame) const;
};

// How long after the console let go of its port a late reply starts.
constexpr int kLateReplyMs = 100;

// The reply, in the parts the device sends, as the fault spoils it.
QList<QByteArray> spoiledReply(const ReplyFault &fault, const link::Frame &frame,
                               QList<QByteArray> reply);

} // namespace caption::sim
