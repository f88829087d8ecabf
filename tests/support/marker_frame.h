#pragma once

#include "hex.h"
#include "line_fixture.h"

#include <QTest>

namespace caption::test {

// "Captions on" to every device: harmless, and sent after an action to prove what that action
// sent without waiting on time.
inline QByteArray markerFrame()
{
    return hex("5A5BFF190100");
}

// Sends the marker through the fixture's session and returns every frame the device received,
// up to and including the marker. Only the marker: the action before it sent nothing.
inline QList<QByteArray> framesThroughMarker(LineFixture &f)
{
    f.session->sendWrites({markerFrame()});
    QList<QByteArray> frames;
    // On a timeout the caller's comparison shows what did arrive.
    (void)QTest::qWaitFor(
        [&] {
            frames.clear();
            for (const link::Frame &frame : f.line->frames())
                frames << frame.bytes;
            return !frames.isEmpty() && frames.last() == markerFrame();
        },
        10000);
    return frames;
}

} // namespace caption::test
