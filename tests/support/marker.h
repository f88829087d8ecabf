#pragma once

#include <QByteArray>

namespace caption::link {
class SerialSession;
}
namespace caption::sim {
class InProcessLine;
}

namespace caption::test {

// A read of address 254, which no test device has: the line logs it and nothing answers.
inline const QByteArray kMarkerFrame = QByteArray::fromHex("5A5BFE120000");

// Proves that a refused action sent nothing: the marker goes out on the session's port behind
// anything still on its way, and once it has arrived it must be the only frame the line got.
[[nodiscard]] bool onlyTheMarkerArrives(link::SerialSession &session,
                                        const sim::InProcessLine &line);

} // namespace caption::test
