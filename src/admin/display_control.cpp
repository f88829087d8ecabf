/*
 * Turns the operator's display choices into command frames and sends them to the addressed
 * devices. The functions ending in Writes only build frames; the operations wrap one of them in a
 * lambda and pass it to send(), which resolves the target and hands the frames to the session.
 * displayItemEntries() and displayItemChoice() depend on the same list positions and must change
 * together.
 */
#include "admin/display_control.h"

#include "base/dialogs.h"
#include "link/frames.h"
#include "link/operation_context.h"
#include "link/port_choice.h"
#include "link/serial_session.h"

#include <functional>

namespace caption::admin {

using namespace link;

namespace {

const QString kCancelEntry = QString(21, QLatin1Char(' ')) + QStringLiteral("取消退出");

// Takes a function instead of finished frames because the target is known only after the
// addressing is resolved. When that fails, nothing is built or written and the result is false.
bool send(const OperationContext &context, const AddressingChoice &choice,
          const std::function<QList<QByteArray>(const AddressTarget &)> &writes)
{
    const std::optional<AddressTarget> target = resolveAddressTarget(choice, context.dialogs);
    if (!target)
        return false;
    return context.session.sendWrites(writes(*target));
}

} // namespace

QList<QByteArray> displayFunctionWrites(const AddressTarget &target, quint8 saveFlag,
                                        quint8 function)
{
    return buildCommand(Command::DisplayFunction, target, bytesOf({saveFlag, function}));
}

QList<QByteArray> deviceControlWrites(const AddressTarget &target, quint8 subCode)
{
    return buildCommand(Command::DeviceControl, target, bytesOf({subCode}));
}

QList<QByteArray> captionSwitchWrites(const AddressTarget &target, quint8 on)
{
    return buildCommand(Command::CaptionSwitch, target, bytesOf({on}));
}

bool sendDisplayFunction(const OperationContext &context, const AddressingChoice &choice,
                         int function)
{
    // Functions 0 to 7 are sent by the display-items list instead; anything outside 8 to 17 is
    // refused before the addressing is resolved. The save flag is 0 for all of these.
    if (function < 8 || function > 17)
        return false;
    return send(context, choice, [function](const AddressTarget &target) {
        return displayFunctionWrites(target, 0, quint8(function));
    });
}

bool sendCaptionSwitch(const OperationContext &context, const AddressingChoice &choice, int on)
{
    return send(context, choice, [on](const AddressTarget &target) {
        return captionSwitchWrites(target, quint8(on));
    });
}

bool restartDevice(const OperationContext &context, const AddressingChoice &choice)
{
    return send(context, choice, [](const AddressTarget &target) {
        return deviceControlWrites(target, DeviceControl::Restart);
    });
}

bool deletePowerOnDisplays(const OperationContext &context, const AddressingChoice &choice)
{
    if (!context.dialogs.askYesNo(QStringLiteral("这个操作将删除所有的开机显示信息，确定吗？"),
                                  base::emptyTitle(), base::MessageIcon::Question, true))
        return false;
    return send(context, choice, [](const AddressTarget &target) {
        return deviceControlWrites(target, DeviceControl::DeletePowerOnDisplays);
    });
}

// Gives 18 entries: 0 to 7 saved, 8 cancel, 9 to 16 not saved, 17 cancel. A name's position in its
// half is also the function number sent.
QStringList displayItemEntries()
{
    const QStringList names{QStringLiteral("全部关闭"),       QStringLiteral("仅开滚动显示"),
                            QStringLiteral("仅开静止图文"),   QStringLiteral("关闭台标其他全开"),
                            QStringLiteral("仅开台标"),       QStringLiteral("关静止图文其他全开"),
                            QStringLiteral("关滚动其他全开"), QStringLiteral("全部打开")};
    QStringList entries;
    for (const QString &name : names)
        entries << name + QStringLiteral("（保存）");
    entries << kCancelEntry;
    // The not-saved half, "全部打开" included so both halves are complete.
    for (const QString &name : names)
        entries << name + QStringLiteral("（不保存）");
    entries << kCancelEntry;
    return entries;
}

// Index 11 gives save flag 0 and function 11 - 9 = 2, the unsaved "仅开静止图文". The cancel entries 8
// and 17, and a list without a selection at -1, fall through to a choice that sends nothing.
DisplayItemChoice displayItemChoice(int index)
{
    if (index >= 0 && index < 8)
        return {true, 1, quint8(index)};
    if (index >= 9 && index < 17)
        return {true, 0, quint8(index - 9)};
    return {};
}

bool chooseDisplayItems(const OperationContext &context, const PortChoice &ports,
                        const AddressingChoice &choice, int index, bool secondaryShown)
{
    // Checked before send(), so neither case gets as far as resolving an address.
    if (secondaryShown || ports.portListIndex() == PortChoice::kPortClosedIndex)
        return false;
    const DisplayItemChoice item = displayItemChoice(index);
    if (!item.sends)
        return false;
    return send(context, choice, [item](const AddressTarget &target) {
        return displayFunctionWrites(target, item.saveFlag, item.function);
    });
}

} // namespace caption::admin
