// The network line's input takes any bytes a server sends: Telnet taken out the same whether
// the bytes come in one piece or two, and never more kept than the limit.
#include "fuzz_support.h"

#include "link/network_input.h"

#include <cstddef>
#include <cstdint>

using namespace caption;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte: Telnet or raw, and where the rest is cut in two.
    const bool telnet = (data[0] & 1) != 0;
    const QByteArray wire(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype cut = qsizetype(data[0] >> 1) * wire.size() / 128;

    link::NetworkInput whole(telnet);
    const qsizetype wholeEvents = whole.feed(wire).size();
    link::NetworkInput split(telnet);
    const qsizetype splitEvents =
        split.feed(wire.left(cut)).size() + split.feed(wire.mid(cut)).size();
    FUZZ_CHECK(wholeEvents == splitEvents);
    FUZZ_CHECK(whole.size() <= link::NetworkInput::kLimit);
    FUZZ_CHECK(whole.take() == split.take());

    // Fed again and again, the kept input stays at the limit.
    link::NetworkInput flooded(telnet);
    for (int i = 0; i < 64 && flooded.size() < link::NetworkInput::kLimit; ++i)
        flooded.feed(wire.repeated(qMax<qsizetype>(1, 4096 / wire.size())));
    FUZZ_CHECK(flooded.size() <= link::NetworkInput::kLimit);
    return 0;
}
