/*
 * Finds a command by its exact name in one static table that pairs the name with its options, help
 * text and handler. The queries and the run share the same lookup, so a new row is enough for a
 * command to be recognised, documented and run. Callers ask isExtraCommand first: the options and
 * help queries answer an unknown name with an empty value, while the run expects a known one.
 */
#include "cli/extra_commands.h"

#include "cli/device_reads.h"
#include "cli/message_store_command.h"
#include "cli/page_store_command.h"
#include "cli/scroll_params_command.h"
#include "cli/shortcut_store_command.h"
#include "cli/write_address_command.h"

#include <functional>

namespace caption::cli {

namespace {

struct ExtraCommand
{
    QString name;
    QList<QCommandLineOption> options;
    QString help;
    std::function<int(const CommandContext &)> run;
};

// A QCommandLineOption made from a name alone takes no value, so each of these is a plain switch.
QList<QCommandLineOption> flags(const QStringList &names)
{
    QList<QCommandLineOption> options;
    for (const QString &name : names)
        options << QCommandLineOption(name);
    return options;
}

const QList<ExtraCommand> &commands()
{
    // Built on the first call and kept until the program ends, so the row pointers that find
    // returns stay valid.
    static const QList<ExtraCommand> list{
        {"status", flags({"json"}), statusHelp(), runStatus},
        {"identify", flags({"json"}), identifyHelp(), runIdentify},
        {"scan", flags({"json"}), scanHelp(), runScan},
        {"scroll-params", scrollParamsOptions(), scrollParamsHelp(), runScrollParams},
        {"page-store", pageStoreOptions(), pageStoreHelp(), runPageStore},
        {"page-params", pageParamsOptions(), pageParamsHelp(), runPageParams},
        {"message-store", messageStoreOptions(), messageStoreHelp(), runMessageStore},
        {"shortcut-store", shortcutStoreOptions(), shortcutStoreHelp(), runShortcutStore},
        {"write-address", {}, writeAddressHelp(), runWriteAddress},
    };
    return list;
}

const ExtraCommand *find(const QString &name)
{
    for (const ExtraCommand &command : commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

} // namespace

bool isExtraCommand(const QString &command)
{
    return find(command) != nullptr;
}

QList<QCommandLineOption> extraCommandOptions(const QString &command)
{
    const ExtraCommand *found = find(command);
    return found ? found->options : QList<QCommandLineOption>();
}

QString extraCommandHelp(const QString &command)
{
    const ExtraCommand *found = find(command);
    return found ? found->help : QString();
}

int runExtraCommand(const QString &command, const CommandContext &context)
{
    // Precondition: isExtraCommand(command) is true, because the row is used without a null test.
    return find(command)->run(context);
}

} // namespace caption::cli
