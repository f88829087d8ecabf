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

#include <array>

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

// One send as it runs: the panel's fields, the checked values and the resolved address.
struct Send
{
    const OperationContext &context;
    const SendFields &f;
    StaticTextParams params;
    convert::BlockStyle style;
    AddressTarget target;
    StaticTextCheck staticText;
    int slotByte = 0;
    int seconds = 0;
};

const QString kNoSlot = QStringLiteral("先选择要发送的信息");

bool refuse(const Send &s, const QString &message, const QString &title)
{
    s.context.dialogs.showMessage(message, title, base::MessageIcon::Error);
    return false;
}

bool noCheck(Send &)
{
    return true;
}

bool checkScrollLength(Send &s)
{
    if (scrollCharacterCount(s.f.composeText) <= kMaxScrollCharacters)
        return true;
    return refuse(s, QStringLiteral("超出范围，最多能发送%1个字符").arg(kMaxScrollCharacters),
                  kErrorTitle);
}

bool checkSlotChosen(Send &s)
{
    return !s.f.slotText.isEmpty() || refuse(s, kNoSlot, base::emptyTitle());
}

bool checkStatic(Send &s)
{
    return checkStaticFields(s.context.dialogs, s.f, s.params, s.style);
}

// Static text is checked before the port is touched.
bool checkText(Send &s)
{
    s.staticText = checkStaticText(s.f.composeText, s.f.mode, s.params.lineSpacing);
    return s.staticText.refusal.isEmpty() || refuse(s, s.staticText.refusal, base::emptyTitle());
}

// The left-hand button: append, call in front, or make it the power-on choice.
bool second(const Send &s)
{
    return s.f.button == SendButton::Second;
}

bool writeAll(const Send &s, const QList<QByteArray> &writes)
{
    return s.context.session.sendWrites(writes);
}

bool writeScroll(Send &s)
{
    return writeAll(
        s, scrollTextWrites(s.target, s.f.composeText, second(s), fontFlag(s.f.mode), s.f.powerOn));
}

bool writeStoredMessage(Send &s)
{
    return writeAll(s, storedMessageWrites(s.target, fontFlag(s.f.mode), s.slotByte, second(s)));
}

bool writeShortcut(Send &s)
{
    return writeAll(s, shortcutWrites(s.target, s.slotByte, second(s)));
}

bool writeStoredPicture(Send &s)
{
    return writeAll(s, storedPictureWrites(s.target, s.slotByte, second(s), qMax(s.seconds, 0)));
}

bool writeDrawnText(Send &s)
{
    return sendTemporaryText(s.context, s.target, s.f.renderLines, s.style, s.params);
}

// A picture refused or a dialog cancelled: nothing was shown, so nothing is recorded, saved or
// closed; an auto-close for a picture never sent would close what is on air.
bool writePicture(Send &s)
{
    return s.context.canPickFiles && sendTemporaryPicture(s.context, s.target, s.params);
}

bool writeStaticText(Send &s)
{
    return writeAll(s, staticTextWrites(s.target, s.staticText.wrapped, s.f.mode, s.params));
}

// What a sent mode keeps of its text: remembered in the panel and written to its record.
enum class Keeps { Nothing, Text, TypedText };

// One send mode: its checks before and after the address is resolved, its writes and what it
// keeps once sent. Every sent mode may end with the auto-close command.
struct ModeEntry
{
    bool (*checkFirst)(Send &);
    bool (*checkOnAddress)(Send &);
    bool (*write)(Send &);
    Keeps keeps;
    bool savesStaticSettings;
};

constexpr std::array<ModeEntry, kSendModeCount> kModes{{
    /* ScrollLarge */ {checkScrollLength, noCheck, writeScroll, Keeps::Text, false},
    /* ScrollSmall */ {checkScrollLength, noCheck, writeScroll, Keeps::Text, false},
    /* ScrollLargeMessage */ {noCheck, checkSlotChosen, writeStoredMessage, Keeps::Nothing, false},
    /* ScrollSmallMessage */ {noCheck, checkSlotChosen, writeStoredMessage, Keeps::Nothing, false},
    /* ScrollShortcut */ {checkSlotChosen, noCheck, writeShortcut, Keeps::Nothing, false},
    /* StoredPicture */ {noCheck, checkSlotChosen, writeStoredPicture, Keeps::Nothing, false},
    /* CustomFont */ {checkStatic, noCheck, writeDrawnText, Keeps::TypedText, true},
    /* TemporaryPicture */ {checkStatic, noCheck, writePicture, Keeps::Nothing, true},
    /* StaticLarge */ {checkStatic, checkText, writeStaticText, Keeps::Text, true},
    /* StaticSmall */ {checkStatic, checkText, writeStaticText, Keeps::Text, true},
}};

} // namespace

QString textRecordOf(SendMode mode)
{
    const QString *record = traitsOf(mode).textRecord;
    return record ? *record : QString();
}

int scrollCharacterCount(const QString &text)
{
    return int(convert::encodeGbCodes(text).size() / 4);
}

SendResult dispatchSend(const OperationContext &context, const AddressingChoice &addressing,
                        const SendFields &f)
{
    const ModeEntry &mode = kModes.at(std::size_t(modeNumber(f.mode)));
    Send s{context, f,  f.staticParams,         f.blockStyle,
           {},      {}, f.slotText.toInt() - 1, secondsValue(f.secondsText)};
    if (!mode.checkFirst(s))
        return {};
    const std::optional<AddressTarget> target = resolveAddressTarget(addressing, context.dialogs);
    if (!target)
        return {};
    s.target = *target;
    if (!mode.checkOnAddress(s) || !mode.write(s))
        return {};

    SendResult result;
    result.sent = true;
    result.target = s.target;
    result.saveStaticSettings = mode.savesStaticSettings;
    if (mode.keeps == Keeps::Text || (mode.keeps == Keeps::TypedText && f.horizontal)) {
        result.rememberedText = f.composeText;
        result.recordFailed = recordFailed(context, f.mode, f.composeText);
    }
    if (s.seconds >= 1)
        sendAutoClose(context.session, s.target, s.seconds, isScrolling(f.mode), result);
    return result;
}

} // namespace caption::publish
