#include "publish/send_dispatch.h"

#include "base/dialogs.h"
#include "base/number_fields.h"
#include "convert/gb_codes.h"
#include "link/port_errors.h"
#include "link/serial_session.h"
#include "publish/auto_close.h"
#include "publish/send_modes.h"
#include "publish/static_picture.h"
#include "publish/static_text.h"
#include "store/slot_records.h"

namespace caption::publish {

using namespace link;

namespace {

const QString kErrorTitle = QStringLiteral("错误");
constexpr int kAutoClosePauseMs = 20;

// True when a record was due and could not be written.
bool recordFailed(const OperationContext &context, SendMode mode, const QString &text)
{
    return !context.dryRun && !store::writeTextRecord(context.paths, textRecordOf(mode), text);
}

// 0x24 after what was sent: a short pause, then a write of its own. When it fails the
// operation has failed and no countdown runs, though what was sent stays sent.
void sendAutoClose(SerialSession &session, const AddressTarget &target, int seconds, bool scrolling,
                   SendResult &result)
{
    session.pause(kAutoClosePauseMs);
    if (session.sendWrites(autoCloseWrites(target, seconds, scrolling))) {
        result.countdownSeconds = seconds;
    } else {
        result.sent = false;
        result.countdownSeconds = 0;
    }
}

SendResult sendScrolling(const OperationContext &context, const AddressingChoice &addressing,
                         const SendFields &f)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    if (scrollCharacterCount(f.composeText) > kMaxScrollCharacters) {
        dialogs.showMessage(
            QStringLiteral("超出范围，最多能发送%1个字符").arg(kMaxScrollCharacters), kErrorTitle,
            base::MessageIcon::Error);
        return {};
    }
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target)
        return {};
    if (!session.sendWrites(
            scrollTextWrites(*target, f.composeText, f.button == 1, modeNumber(f.mode), f.powerOn)))
        return {};
    SendResult result;
    result.sent = true;
    result.rememberedText = f.composeText;
    result.recordFailed = recordFailed(context, f.mode, f.composeText);
    const int seconds = secondsValue(f.secondsText);
    if (seconds >= 1)
        sendAutoClose(session, *target, seconds, true, result);
    return result;
}

// The static modes' number fields through the panel's own checks, empty ones refused too.
// Nothing is sent for a refusal.
bool checkStaticFields(base::Dialogs &dialogs, const SendFields &f, StaticTextParams &params,
                       convert::BlockStyle &style)
{
    QList<base::FieldCheck> checks{base::requireValue(
        base::checkVerticalPosition(f.positionText, base::PositionField::SendPanel),
        base::FieldMessages::PositionRequired)};
    if (drawsText(f.mode))
        checks.append(
            base::requireValue(base::checkDotSize(f.dotSizeText, base::DotSizeField::SendPanel),
                               base::FieldMessages::DotSizeRequired));
    for (const base::FieldCheck &check : checks) {
        if (check.refused()) {
            dialogs.showMessage(check.message, kErrorTitle, base::MessageIcon::Error);
            return false;
        }
    }
    params.verticalPosition = *checks.first().value;
    if (drawsText(f.mode))
        style.em = *checks.last().value;
    return true;
}

} // namespace

QString textRecordOf(SendMode mode)
{
    switch (mode) {
    case SendMode::ScrollLarge:
        return store::TextRecord::ScrollLarge;
    case SendMode::ScrollSmall:
        return store::TextRecord::ScrollSmall;
    case SendMode::CustomFont:
        return store::TextRecord::CustomFont;
    case SendMode::StaticLarge:
        return store::TextRecord::StaticLarge;
    case SendMode::StaticSmall:
        return store::TextRecord::StaticSmall;
    default:
        return {};
    }
}

int scrollCharacterCount(const QString &text)
{
    return int(convert::encodeGbCodes(text).size() / 4);
}

SendResult dispatchSend(const OperationContext &context, const AddressingChoice &addressing,
                        const SendFields &f)
{
    if (f.mode == SendMode::ScrollLarge || f.mode == SendMode::ScrollSmall)
        return sendScrolling(context, addressing, f);
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const QString noSlot = QStringLiteral("先选择要发送的信息");
    if (f.mode == SendMode::ScrollShortcut && f.slotText.isEmpty()) {
        dialogs.showMessage(noSlot, base::emptyTitle(), base::MessageIcon::Error);
        return {};
    }
    StaticTextParams staticParams = f.staticParams;
    convert::BlockStyle blockStyle = f.blockStyle;
    if (f.mode >= SendMode::CustomFont && !checkStaticFields(dialogs, f, staticParams, blockStyle))
        return {};
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target)
        return {};
    if (callsSlot(f.mode) && f.slotText.isEmpty()) {
        dialogs.showMessage(noSlot, base::emptyTitle(), base::MessageIcon::Error);
        return {};
    }
    const int slotByte = f.slotText.toInt() - 1;

    // Static text is checked before the port is touched.
    StaticTextCheck staticText;
    if (isStaticText(f.mode)) {
        staticText = checkStaticText(f.composeText, modeNumber(f.mode), staticParams.lineSpacing);
        if (!staticText.refusal.isEmpty()) {
            dialogs.showMessage(staticText.refusal, base::emptyTitle(), base::MessageIcon::Error);
            return {};
        }
    }

    const int seconds = secondsValue(f.secondsText);
    SendResult result;
    if (f.mode == SendMode::CustomFont || f.mode == SendMode::TemporaryPicture) {
        const bool sent =
            drawsText(f.mode)
                ? sendTemporaryText(session, dialogs, *target, f.renderLines, blockStyle,
                                    staticParams)
                : context.canPickFiles &&
                      sendTemporaryPicture(session, dialogs, context.paths, *target, staticParams);
        // A picture refused or a dialog cancelled: nothing was shown, so nothing is recorded,
        // saved or closed; an auto-close for a picture never sent would close what is on air.
        if (!sent)
            return {};
        result.sent = true;
        result.saveStaticSettings = true;
        if (drawsText(f.mode) && f.horizontal) {
            result.rememberedText = f.composeText;
            result.recordFailed = recordFailed(context, f.mode, f.composeText);
        }
        if (seconds >= 1)
            sendAutoClose(session, *target, seconds, false, result);
        return result;
    }

    QList<QByteArray> writes;
    switch (f.mode) {
    case SendMode::ScrollLargeMessage:
    case SendMode::ScrollSmallMessage:
        writes = storedMessageWrites(*target, modeNumber(f.mode) - 2, slotByte, f.button == 1);
        break;
    case SendMode::ScrollShortcut:
        writes = shortcutWrites(*target, slotByte, f.button == 1);
        break;
    case SendMode::StoredPicture:
        writes = storedPictureWrites(*target, slotByte, f.button == 1, qMax(seconds, 0));
        break;
    default:
        writes = staticTextWrites(*target, staticText.wrapped, modeNumber(f.mode), staticParams);
        break;
    }
    if (!session.sendWrites(writes))
        return {};

    result.sent = true;
    if (isStaticText(f.mode)) {
        result.rememberedText = f.composeText;
        result.saveStaticSettings = true;
        result.recordFailed = recordFailed(context, f.mode, f.composeText);
    }
    if (seconds >= 1)
        sendAutoClose(session, *target, seconds, isScrolling(f.mode), result);
    return result;
}

} // namespace caption::publish
