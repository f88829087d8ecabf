// The encoders with any text: code strings have even length, and every frame built from
// them reaches the virtual device as exactly one whole frame.
#include "fuzz_support.h"

#include "convert/gb_codes.h"
#include "link/addressing.h"
#include "link/frame_reader.h"
#include "publish/send_dispatch.h"
#include "publish/send_frames.h"
#include "publish/shortcuts.h"
#include "publish/static_text.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

using namespace caption;

namespace {

// Whole pairs of capital hex digits: "4E2D" passes, "4E2" and "4e2d" do not. Empty text passes
// too, as the pair may occur no times.
bool isCodeText(const QString &codes)
{
    static const QRegularExpression hex(QStringLiteral("^([0-9A-F]{2})*$"));
    return hex.match(codes).hasMatch();
}

// The writes of one command, split by the device: one frame, nothing skipped or left over.
void checkOneFrame(const QList<QByteArray> &writes)
{
    // A command may be spread over several writes, so they are joined before the splitter sees
    // them.
    QByteArray stream;
    for (const QByteArray &write : writes)
        stream += write;
    link::FrameSplitter splitter;
    const QList<link::Frame> frames = splitter.feed(stream, 115200);
    // The count is checked before first() is used on the list.
    FUZZ_CHECK(frames.size() == 1);
    FUZZ_CHECK(frames.first().bytes == stream);
    FUZZ_CHECK(splitter.skippedBytes() == 0 && splitter.pendingBytes() == 0);
}

} // namespace

// The input is a flags byte, a byte whose low two bits give a queue length of 0 to 3, the queue,
// then the text. For example, 05 02 AA BB 41 gives flags 5, the queue AA BB and the text "A".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const quint8 flags = data[0];
    const quint8 queueSize = data[1] % 4;
    // Also keeps the unsigned subtraction for the text's length from wrapping round.
    if (size < 2u + queueSize)
        return 0;
    const QByteArray queue(reinterpret_cast<const char *>(data + 2), queueSize);
    // Qt puts a replacement character for bytes that are not UTF-8, so every input yields some
    // text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 2 + queueSize),
                                           qsizetype(size - 2 - queueSize));
    // With no queue bytes, the flags byte doubles as the single address.
    const link::AddressTarget target =
        queueSize == 0 ? link::AddressTarget::single(flags) : link::AddressTarget::queued(queue);

    const QString codes = convert::encodeGbCodes(text);
    FUZZ_CHECK(isCodeText(codes));
    FUZZ_CHECK(isCodeText(convert::encodeGbCodesWithBreaks(text)));
    // Two digits make one byte, so none may be lost or added on the way back.
    FUZZ_CHECK(convert::gbCodeBytes(codes).size() * 2 == codes.size());

    // Longer texts are left out, as the one-frame rule is checked only up to the limit.
    if (publish::scrollCharacterCount(text) <= publish::kMaxScrollCharacters)
        checkOneFrame(
            publish::scrollTextWrites(target, text, flags & 1, (flags >> 1) & 1, flags & 4));

    // Bit 3 chooses mode 8 or 9 and the top four bits the spacing: flags 0xA8 give mode 9 and
    // spacing 10.
    const auto mode = publish::SendMode(8 + ((flags >> 3) & 1));
    const int lineSpacing = (flags >> 4) % 17;
    const publish::StaticTextCheck check = publish::checkStaticText(text, mode, lineSpacing);
    // An empty refusal means the text was accepted. The frame is built from the wrapped lines that
    // the check returned, not from the raw text.
    if (check.refusal.isEmpty()) {
        publish::StaticTextParams params;
        params.lineSpacing = lineSpacing;
        checkOneFrame(publish::staticTextWrites(target, check.wrapped, mode, params));
    }

    const publish::ShortcutPayload shortcut = publish::buildShortcutPayload(text, flags & 1);
    // 0xFFFF is the most a 16-bit length can hold; larger payloads are passed over.
    if (shortcut.payload.size() <= 0xFFFF)
        checkOneFrame(publish::storeShortcutWrites(target, flags % 16, flags & 1, flags & 2,
                                                   shortcut.payload));
    return 0;
}
