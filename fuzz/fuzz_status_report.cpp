// The status report decodes any head and body.
#include "fuzz_support.h"

#include "settings/status_report.h"

#include <cstddef>
#include <cstdint>

using namespace caption;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says how much of the rest is the head (usually 3).
    const qsizetype headSize = qMin<qsizetype>(data[0] % 5, qsizetype(size - 1));
    const QByteArray head(reinterpret_cast<const char *>(data + 1), headSize);
    const QByteArray body(reinterpret_cast<const char *>(data + 1 + headSize),
                          qsizetype(size - 1 - headSize));
    const std::optional<QString> report = settings::statusReportText("5", head, body);
    const bool complete =
        head.size() >= 3 && body.size() >= (quint8(head.at(0)) << 8 | quint8(head.at(1))) + 39;
    FUZZ_CHECK(report.has_value() == complete);
    if (report)
        FUZZ_CHECK(report->startsWith(QStringLiteral("          以下是地址码为 5 的字幕信息")));
    return 0;
}
