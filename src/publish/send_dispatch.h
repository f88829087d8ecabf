#pragma once

#include "convert/rasteriser.h"
#include "link/addressing.h"
#include "link/operation_context.h"
#include "publish/send_frames.h"
#include "publish/send_modes.h"

#include <QString>

#include <optional>

namespace caption::publish {

// The send panel's fields as a send reads them.
struct SendFields
{
    SendMode mode = SendMode::ScrollLarge;
    SendButton button = SendButton::Send;
    QString composeText;
    bool powerOn = false;
    QString secondsText = QStringLiteral("0");
    QString slotText; // the slot number field, 1-based
    // Modes 6-9: the lists; the vertical position comes from positionText as its check reads it.
    StaticTextParams staticParams;
    QString positionText = QStringLiteral("150");
    QString dotSizeText = QStringLiteral("32"); // mode 6
    // Send mode 6: the compose text's lines at the rendering width, how they are drawn, and
    // whether the box shows the typed (horizontal) text.
    QStringList renderLines;
    convert::BlockStyle blockStyle;
    bool horizontal = true;
};

// What the panel shows after a send.
struct SendResult
{
    bool sent = false;                     // every write of the operation went out
    std::optional<QString> rememberedText; // the mode's text to remember
    bool saveStaticSettings = false;
    int countdownSeconds = 0;   // a countdown to start when 1 or more
    bool recordFailed = false;  // sent, but the whole-text record could not be written
    link::AddressTarget target; // where it went, once sent
};

// The whole-text record of a mode, or empty.
QString textRecordOf(SendMode mode);

// The send buttons. Validates with the exact messages, resolves the addressing, writes,
// records the sent text unless the run is a dry one, and sends the auto-close command.
// Mode 7 chooses its picture in the program folder, so it sends nothing where no file can be
// picked.
SendResult dispatchSend(const link::OperationContext &context,
                        const link::AddressingChoice &addressing, const SendFields &fields);

constexpr int kMaxScrollCharacters = 2000;
// Characters of a scrolling text as the limit counts them: four-digit code groups.
int scrollCharacterCount(const QString &text);

} // namespace caption::publish
