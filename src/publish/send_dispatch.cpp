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
bool recordFailed(const OperationContext &context, int mode, const QString &text)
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
            scrollTextWrites(*target, f.composeText, f.button == 1, f.mode, f.powerOn)))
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
    if (f.mode == 6)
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
    if (f.mode == 6)
        style.em = *checks.last().value;
    return true;
}

} // namespace

QString textRecordOf(int mode)
{
    switch (mode) {
    case 0:
        return store::TextRecord::ScrollLarge;
    case 1:
        return store::TextRecord::ScrollSmall;
    case 6:
        return store::TextRecord::CustomFont;
    case 8:
        return store::TextRecord::StaticLarge;
    case 9:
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
    if (f.mode == 0 || f.mode == 1)
        return sendScrolling(context, addressing, f);
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    const QString noSlot = QStringLiteral("先选择要发送的信息");
    const bool callsSlot = f.mode >= 2 && f.mode <= 5;
    if (f.mode == 4 && f.slotText.isEmpty()) {
        dialogs.showMessage(noSlot, base::emptyTitle(), base::MessageIcon::Error);
        return {};
    }
    StaticTextParams staticParams = f.staticParams;
    convert::BlockStyle blockStyle = f.blockStyle;
    if (f.mode >= 6 && !checkStaticFields(dialogs, f, staticParams, blockStyle))
        return {};
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, dialogs);
    if (!target)
        return {};
    if (callsSlot && f.slotText.isEmpty()) {
        dialogs.showMessage(noSlot, base::emptyTitle(), base::MessageIcon::Error);
        return {};
    }
    const int slotByte = f.slotText.toInt() - 1;

    // Static text is checked before the port is touched.
    StaticTextCheck staticText;
    if (f.mode == 8 || f.mode == 9) {
        staticText = checkStaticText(f.composeText, f.mode, staticParams.lineSpacing);
        if (!staticText.refusal.isEmpty()) {
            dialogs.showMessage(staticText.refusal, base::emptyTitle(), base::MessageIcon::Error);
            return {};
        }
    }

    const int seconds = secondsValue(f.secondsText);
    SendResult result;
    if (f.mode == 6 || f.mode == 7) {
        const bool sent = f.mode == 6 ? sendTemporaryText(session, dialogs, *target, f.renderLines,
                                                          blockStyle, staticParams)
                                      : context.canPickFiles &&
                                            sendTemporaryPicture(session, dialogs, context.paths,
                                                                 *target, staticParams);
        // A picture refused or a dialog cancelled: nothing was shown, so nothing is recorded,
        // saved or closed; an auto-close for a picture never sent would close what is on air.
        if (!sent)
            return {};
        result.sent = true;
        result.saveStaticSettings = true;
        if (f.mode == 6 && f.horizontal) {
            result.rememberedText = f.composeText;
            result.recordFailed = recordFailed(context, f.mode, f.composeText);
        }
        if (seconds >= 1)
            sendAutoClose(session, *target, seconds, false, result);
        return result;
    }

    QList<QByteArray> writes;
    switch (f.mode) {
    case 2:
    case 3:
        writes = storedMessageWrites(*target, f.mode - 2, slotByte, f.button == 1);
        break;
    case 4:
        writes = shortcutWrites(*target, slotByte, f.button == 1);
        break;
    case 5:
        writes = storedPictureWrites(*target, slotByte, f.button == 1, qMax(seconds, 0));
        break;
    default:
        writes = staticTextWrites(*target, staticText.wrapped, f.mode, staticParams);
        break;
    }
    if (!session.sendWrites(writes))
        return {};

    result.sent = true;
    if (f.mode == 8 || f.mode == 9) {
        result.rememberedText = f.composeText;
        result.saveStaticSettings = true;
        result.recordFailed = recordFailed(context, f.mode, f.composeText);
    }
    if (seconds >= 1)
        sendAutoClose(session, *target, seconds, isScrollingMode(f.mode), result);
    return result;
}

} // namespace caption::publish
