/*
 * Turns the text and stored-item commands into one SendFields value each and passes it to a shared
 * send(). The run functions choose the mode and button from the options and check slots and list
 * positions; send() adds the closing time, dispatches, and translates the result into an exit
 * status. Bad arguments are thrown as UsageError before the dispatch, so nothing has been sent by
 * then. A send that worked but could not be recorded gets a status of its own.
 */
#include "cli/send_commands.h"

#include "base/dialogs.h"
#include "base/number_fields.h"
#include "cli/argument_checks.h"
#include "cli/captionctl.h"
#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/limited_input.h"
#include "cli/panel_options.h"
#include "cli/static_settings_sent.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"
#include "convert/panel_lists.h"
#include "publish/auto_close.h"
#include "publish/send_dispatch.h"
#include "store/slot_records.h"

#include <optional>

namespace caption::cli {

namespace {

QString text(const CommandContext &c)
{
    // A lone "-" takes the text from standard input, read with the scroll limit whichever mode is
    // used. The length of a text given as an argument is not checked here.
    const QString t = singleArgument(c, QStringLiteral("TEXT"));
    if (t == QLatin1String("-"))
        return asTyped(standardInputText(c.input, publish::kMaxScrollCharacters));
    return asTyped(t);
}

// The --close-after value through the console's seconds check. The field takes -5 as "none"
// and 1.5 as 2; a script that wrote either meant something else, so both are refused.
QString seconds(const CommandContext &c)
{
    // An absent and an empty option both give "0".
    const QString s = c.invocation.value(QStringLiteral("close-after"));
    if (s.isEmpty())
        return QStringLiteral("0");
    if (const std::optional<QString> message = publish::checkSecondsField(s))
        throw UsageError{QStringLiteral("--close-after \"%1\": %2").arg(s, *message)};
    // A value that cannot be read becomes -1 and is refused with the negatives. For 1.5 the whole
    // number is 2, which differs from what was typed, so it is refused; 30 equals its whole number
    // and passes.
    const double typed = base::typedValue(s).value_or(-1);
    if (typed < 0 || typed != base::wholeNumber(typed))
        throw UsageError{
            QStringLiteral("--close-after must be whole seconds 0-60000, not \"%1\"").arg(s)};
    return s;
}

// The send panel's operation, with --close-after through the seconds check.
int send(const CommandContext &c, publish::SendFields fields)
{
    // Comes before the dispatch because it may throw, and a usage error must not follow a send.
    fields.secondsText = seconds(c);
    // Static settings are saved only if the result asks for it and this is no dry run. A failure
    // to save them is ignored and leaves the exit status alone.
    const publish::SendResult result = publish::dispatchSend(c.operation, c.addressing, fields);
    if (!result.sent)
        return notSentStatus(c);
    // The panel keeps a static mode's fields for the next run, as the console does.
    if (result.saveStaticSettings && !c.operation.dryRun)
        (void)publish::saveStaticSettings(c.operation.paths, fields.mode,
                                          staticSettingsSent(c.operation.paths, fields, -1));
    // Looked at only once the send is known to have worked, so a caller seeing NotRecorded knows
    // the text went out and need not repeat it.
    if (result.recordFailed) {
        c.dialogs.showMessage(notRecordedMessage(store::recordPath(
                                  c.operation.paths, publish::textRecordOf(fields.mode))),
                              {}, base::MessageIcon::Error);
        return Exit::NotRecorded;
    }
    return Exit::Sent;
}

// Shared by the commands that play a stored item. leftButton picks the second button, whose
// meaning depends on the mode: in front of the current message for picture messages, power-on for
// shortcuts and pages.
int call(const CommandContext &c, publish::SendMode mode, int slotCount, bool leftButton)
{
    const QString slot = singleArgument(c, QStringLiteral("SLOT"));
    publish::SendFields f;
    f.mode = mode;
    f.button = leftButton ? publish::SendButton::Second : publish::SendButton::Send;
    // The slot is checked as a number from 1 to slotCount, then turned back into text because
    // SendFields carries it as a panel field would.
    f.slotText = QString::number(numberArgument(slot, 1, slotCount, QStringLiteral("SLOT")));
    return send(c, f);
}

} // namespace

int runScroll(const CommandContext &c)
{
    publish::SendFields f;
    f.mode = c.invocation.isSet(QStringLiteral("small")) ? publish::SendMode::ScrollSmall
                                                         : publish::SendMode::ScrollLarge;
    // The second button means append in the scroll modes, so power-on needs its own field here,
    // unlike in call().
    f.button = c.invocation.isSet(QStringLiteral("append")) ? publish::SendButton::Second
                                                            : publish::SendButton::Send;
    f.powerOn = c.invocation.isSet(QStringLiteral("power-on"));
    f.composeText = text(c);
    return send(c, f);
}

int runStaticText(const CommandContext &c)
{
    publish::SendFields f;
    f.mode = c.invocation.isSet(QStringLiteral("small")) ? publish::SendMode::StaticSmall
                                                         : publish::SendMode::StaticLarge;
    // Reads a numeric option with 0 as its lowest value. An absent or empty one gives the
    // fallback, and the option name is passed along for the error message.
    const auto position = [&c](const char *name, int high, int fallback) {
        const QString v = c.invocation.value(QLatin1String(name));
        return v.isEmpty() ? fallback
                           : numberArgument(v, 0, high, QStringLiteral("--") + QLatin1String(name));
    };
    // The upper bounds are the last positions, not the number of entries: a bound of 16 allows 17
    // values. The same ranges are printed by staticTextHelp() and must be changed together.
    f.staticParams.lineSpacing = position("spacing", 16, convert::kDefaultLineSpacing);
    f.staticParams.horizontalOffset = position("offset", 72, convert::kDefaultHorizontalOffset);
    f.staticParams.background = position("background", 16, convert::kDefaultBackground);
    f.staticParams.brightness = position("brightness", 3, convert::kDefaultBrightness);
    // Checked by the send operation, as the panel's field is.
    if (c.invocation.isSet(QStringLiteral("position")))
        f.positionText = c.invocation.value(QStringLiteral("position"));
    // Read after the list options, so a bad one is refused before standard input is consumed.
    f.composeText = text(c);
    return send(c, f);
}

int runCallMessage(const CommandContext &c)
{
    const bool small = c.invocation.isSet(QStringLiteral("small"));
    // Equal flags mean that both sizes were given or neither; exactly one is required.
    if (c.invocation.isSet(QStringLiteral("large")) == small)
        throw UsageError{QStringLiteral("call-message takes --large or --small")};
    return call(
        c, small ? publish::SendMode::ScrollSmallMessage : publish::SendMode::ScrollLargeMessage,
        30, c.invocation.isSet(QStringLiteral("in-front")));
}

int runCallShortcut(const CommandContext &c)
{
    // The 16 is the highest slot accepted, and callShortcutHelp() states it too.
    return call(c, publish::SendMode::ScrollShortcut, 16,
                c.invocation.isSet(QStringLiteral("power-on")));
}

int runCallPage(const CommandContext &c)
{
    // Here 12 is the highest slot, repeated in callPageHelp().
    return call(c, publish::SendMode::StoredPicture, 12,
                c.invocation.isSet(QStringLiteral("power-on")));
}

QString scrollHelp()
{
    return QStringLiteral(
        R"(    滚动发送文字（发送模式 0 / 1），最多 2000 个字符；发送后文字成为该模式记住的文字。
    Scrolls TEXT in the built-in large font (send mode 0) or small font (--small, mode 1);
    at most 2000 characters. The text becomes the mode's remembered text.

    --small            内置小号字库 / the small font
    --append           追加 / add to what scrolls now (else replace: "刷新发送")
    --power-on         并设为开机滚动 / also make it the power-on text
    --close-after S    S 秒后自动关闭（0-60000）/ close after S seconds
)");
}

QString staticTextHelp()
{
    return QStringLiteral(R"(    静止显示文字（发送模式 8 / 9），按屏宽折行并检查扫描线与设备缓存。
    Shows TEXT statically in the built-in large font (mode 8) or small font (--small,
    mode 9), wrapped to the screen and checked against 480 scan lines and the buffer.

    --spacing N        行距，列表位置 0-16（默认 5）/ line spacing, 0-16 (default 5)
    --offset N         水平偏移 0-72（默认 3）/ horizontal offset, 0-72 (default 3)
    --position N       垂直位置，最大 590（默认 150）/ vertical position, at most 590
    --background N     背景，列表位置 0-16（0 = ⒈蓝透明背景A … 16 = ⒘无背景全透明，默认 16）
                       background list position (default 16)
    --brightness N     亮度 0-3（字符最亮、字符较亮、字符较暗、字符最暗；默认 1）
                       brightness list position (default 1)
    --close-after S    S 秒后自动关闭 / close after S seconds
)");
}

QString callMessageHelp()
{
    return QStringLiteral(R"(    滚动设备中第 SLOT 条（1-30）大号或小号图文短信。
    Scrolls stored picture message SLOT (1-30) of the large or small size: in place of the
    current message (0x83), or in front of it with --in-front ("追加", 0x85).
)");
}

QString callShortcutHelp()
{
    return QStringLiteral(R"(    播放第 SLOT 条（1-16）组合快捷；--power-on 设为开机滚动。
    Plays combination shortcut SLOT (1-16), or with --power-on makes it the power-on
    scroll ("设为开机"). 0x87.
)");
}

QString callPageHelp()
{
    return QStringLiteral(R"(    显示第 SLOT 幅（1-12）预存静止图片；--power-on 设为开机显示。
    Shows stored static page SLOT (1-12), or with --power-on makes it the power-on
    display ("设为开机"). The seconds travel in the frame as well. 0x89.
)");
}

} // namespace caption::cli
