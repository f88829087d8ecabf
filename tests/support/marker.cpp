/*
 * Sends a marker frame through the session, waits until the simulated line has logged it, then
 * counts what arrived. Each way of failing prints its own warning.
 */
#include "marker.h"

#include "link/port_errors.h"
#include "link/serial_session.h"
#include "sim/in_process_line.h"

#include <QDebug>
#include <QTest>

namespace caption::test {

bool onlyTheMarkerArrives(link::SerialSession &session, const sim::InProcessLine &line)
{
    const bool sent = session.ensureOpen() == link::PortError::None &&
                      session.writeAndDrain(kMarkerFrame) == link::PortError::None;
    // Runs whether or not the send worked, so neither outcome leaves the port open.
    session.closeQuietly();
    if (!sent) {
        qWarning() << "the marker could not be sent";
        return false;
    }
    const auto markerArrived = [&line] {
        for (const sim::Frame &frame : line.frames())
            if (frame.bytes == kMarkerFrame)
                return true;
        return false;
    };
    if (!QTest::qWaitFor(markerArrived, 5000)) {
        qWarning() << "the marker never arrived; the line got" << line.logLines();
        return false;
    }
    // The marker is known to be among the frames, so a count of one means it came alone; one
    // earlier frame would make it two.
    if (line.frames().size() != 1) {
        qWarning() << "more than the marker arrived:" << line.logLines();
        return false;
    }
    return true;
}

} // namespace caption::test
