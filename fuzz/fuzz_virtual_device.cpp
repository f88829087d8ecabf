// The virtual device takes any byte stream: the splitter, the device model and the log line.
#include "fuzz_support.h"

#include "link/frame_reader.h"
#include "settings/status_report.h"
#include "sim/device_model.h"

#include <cstddef>
#include <cstdint>

using namespace caption;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the piece size the stream arrives in; a piece size of 0 marks a
    // silence after every piece, which cuts what is pending.
    const int piece = data[0] % 32;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    link::FrameSplitter splitter;
    sim::VirtualDevice device(sim::DeviceConfig{1, 115200, 0x10});
    qint64 framed = 0;
    qint64 cut = 0;
    const int step = piece == 0 ? 7 : piece;
    for (qsizetype at = 0; at < stream.size(); at += step) {
        for (const link::Frame &frame : splitter.feed(stream.mid(at, step), 115200)) {
            FUZZ_CHECK(frame.bytes.size() >= 4);
            FUZZ_CHECK(frame.fixedLength + frame.queueCount <= frame.bytes.size());
            framed += frame.bytes.size();
            (void)device.apply(frame);
            FUZZ_CHECK(!link::describeFrame(frame).isEmpty());
        }
        if (piece == 0) {
            cut += splitter.pending().size();
            (void)link::describeCut(splitter.pending());
            splitter.reset();
        }
    }
    // Every byte is in a frame, skipped or pending.
    FUZZ_CHECK(framed + splitter.skippedBytes() + splitter.pendingBytes() == stream.size());
    FUZZ_CHECK(splitter.skippedBytes() >= cut);

    // Whatever it was told, the device answers a status read the console can decode.
    const sim::DeviceState &state = device.state();
    FUZZ_CHECK(state.currentPage < state.pictures.size());
    const QList<QByteArray> reply = device.statusReply();
    FUZZ_CHECK(reply.size() == 2 && reply.at(0).size() == 3);
    if (state.scrollCodes.size() <= 0xFFFF) {
        FUZZ_CHECK(reply.at(1).size() == state.scrollCodes.size() + 39);
        FUZZ_CHECK(settings::statusReportText("1", reply.at(0), reply.at(1)).has_value());
    }
    return 0;
}
