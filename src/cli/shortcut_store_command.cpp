/*
 * Turns the SLOT and ITEM arguments into a stored shortcut in three stages: parse all arguments,
 * add the parsed entries to a publish::ShortcutItems in order, then pass the finished list to
 * publish::saveShortcut. A mistake in the arguments leaves as a thrown UsageError, a refused item
 * as a message and Exit::Refused. Saving is therefore reached only with a list that was accepted
 * whole.
 */
#include "cli/shortcut_store_command.h"

#include "cli/argument_checks.h"
#include "cli/captionctl.h"
#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/panel_options.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"
#include "publish/shortcuts.h"
#include "store/app_paths.h"
#include "store/slot_records.h"

#include <QTemporaryDir>

namespace caption::cli {

namespace {

// Matched with case and cut off by its own length, so later colons belong to the content:
// "text:a:b" hands "a:b" to asTyped.
const QString kTextItem = QStringLiteral("text:");
const QString kMessageItem = QStringLiteral("message:");

} // namespace

QString shortcutStoreHelp()
{
    return QStringLiteral(
        R"(    编辑组合滚动快捷：按顺序“添加”各项，再“保存”到第 SLOT 条组合快捷（1-16），
    记入 ZhKj16，之后可用 call-shortcut 播放。0x80。
    Adds each ITEM in order, as the combination-shortcut panel's "<< 添加" does, and stores
    the list in shortcut SLOT (1-16) with "保存", recorded in ZhKj16; play it with
    call-shortcut. 0x80.

    ITEM:
    text:TEXT          一段文字（插入字符），1-510 个字符；换行变为空格
                       a text segment ("插入字符"), 1-510 characters; a line break
                       becomes a space
    message:N          第 N 条（1-30）已存的图文短信（插入图文短信）
                       stored picture message N, 1-30 ("插入图文短信")

    --large | --small  字符尺寸：大号（默认）或小号 / size: large (default) or small
    --power-on         并设为开机滚动 / also make it the power-on scroll

    例 / example:
        captionctl shortcut-store 3 "text:今日提示" message:4 "text:谢谢收看"

    一项被拒绝时显示控制台的提示，什么也不发送。
    An item the panel refuses shows the panel's message and nothing is sent.
    --dry-run 打印各次写入，不写记录 / prints each write and records nothing.

    退出状态 / exit status: 0 已保存 / stored;  1 被拒绝 / refused;  2 串口错误 /
    port error;  4 已保存但记录未写入 / stored, but the record could not be written;
    64 用法错误 / usage.
)");
}

int runShortcutStore(const CommandContext &c)
{
    if (c.invocation.isSet("large") && c.invocation.isSet("small"))
        throw UsageError{QStringLiteral("shortcut-store takes --large or --small, not both")};
    const QStringList args = c.invocation.arguments;
    // Also guards args.first() below, which must not be called on an empty list.
    if (args.isEmpty())
        throw UsageError{QStringLiteral("shortcut-store takes SLOT and ITEM…")};
    const int slot = numberArgument(args.first(), 1, 16, QStringLiteral("SLOT"));
    // --large needs no test of its own: without --small the size is 0, large.
    const int size = c.invocation.isSet("small") ? 1 : 0;

    // Every item is read before the first is added, so a wrong one changes nothing.
    QList<std::pair<publish::ShortcutItems::Entry, QString>> entries;
    // mid(1) skips SLOT. For `3 text:abc message:4` the entries are Characters from "abc" and
    // PictureNumber "4"; the number stays a string and is not checked in this loop.
    for (const QString &item : args.mid(1)) {
        if (item.startsWith(kTextItem))
            entries.append(
                {publish::ShortcutItems::Entry::Characters, asTyped(item.mid(kTextItem.size()))});
        else if (item.startsWith(kMessageItem))
            entries.append(
                {publish::ShortcutItems::Entry::PictureNumber, item.mid(kMessageItem.size())});
        else
            throw UsageError{
                QStringLiteral("ITEM must be text:TEXT or message:N, not \"%1\"").arg(item)};
    }
    publish::ShortcutItems items;
    for (const auto &[mode, entry] : entries) {
        // The items build up in a local object, so returning at the first refusal drops those
        // already added.
        const publish::ShortcutItems::Added added = items.add(mode, entry);
        if (!added.refusal.isEmpty()) {
            c.dialogs.showMessage(added.refusal, QStringLiteral("错误"), base::MessageIcon::Error);
            return Exit::Refused;
        }
    }
    // QTemporaryDir deletes its folder when destroyed, so it has to stay in scope until the last
    // use of paths in the return statement.
    const QTemporaryDir scratch;
    const store::AppPaths paths = recordPaths(c, scratch.path());
    const std::optional<store::SlotList> recorded =
        publish::saveShortcut(recordingContext(c, paths), c.addressing, items.list(), size, slot,
                              c.invocation.isSet("power-on"));
    // An empty result means there is no slot list to report on, so the exit status comes from
    // notSentStatus instead.
    return recorded ? storedStatus(c, paths, recorded, store::kShortcuts) : notSentStatus(c);
}

} // namespace caption::cli
