/*
 * Assembles the tool's manual page from a fixed head, a command list and a fixed tail. The list is
 * generated from the command table on every call, so a new command shows up by itself. The global
 * options, exit statuses and examples are literal text and have to be edited by hand when the code
 * they describe changes.
 */
#include "cli/help_text.h"

#include "cli/command_table.h"

namespace caption::cli {

namespace {

// The page around the command list.
QString head()
{
    // A raw string prints exactly as laid out here, indentation and line breaks included. It ends
    // at the first closing parenthesis followed directly by a double quote, so the text itself
    // must not contain that pair. The empty last line separates the options from the COMMANDS
    // heading.
    return QStringLiteral(R"(NAME
    captionctl — 字幕机控制台的命令行 / the caption console from the command line

SYNOPSIS
    captionctl [--port COMn|PATH|URL] [--baud RATE] [--to broadcast|ADDR|queue:A,B,…|book]
               [--data-dir DIR] [--yes] [--dry-run] [--log FILE] COMMAND [options] [ARGS]

DESCRIPTION
    发送与控制台完全相同的帧：同样的检查、同样的提示、同样的记录。
    Sends exactly the frames the console sends, with the same checks, messages and records.

GLOBAL OPTIONS
    --port COMn|PATH   串口：COM 名称（按 savefiles/ports.txt 映射）、设备路径，或串口
                       服务器 tcp://HOST:PORT（原始 TCP）、rfc2217://HOST:PORT（可设波特率）；
                       默认为控制台保存的串口（COM.TXT）。
                       A COM name mapped through savefiles/ports.txt, a device path, or a
                       serial device server: tcp://HOST:PORT (raw) or rfc2217://HOST:PORT;
                       default: the port the console saved (COM.TXT).
                       原始 TCP 下波特率由服务器设定，改波特率只通知设备，改不了服务器。
                       Raw TCP: the rate is the server's setting; a rate change reaches
                       the devices but cannot change the server. RFC 2217 sets the rate,
                       8 data bits, no parity and 1 stop bit at every open.
    --baud RATE        1200 2400 4800 9600 19200 38400 57600 115200；默认为控制台保存的
                       波特率（BTL.TXT，缺省 115200）/ default: the rate the console saved
                       with the last rate change (BTL.TXT; 115200 without one).
                       其他串口用该串口上次设定的波特率（BTL_COMn.TXT）/ another COM port
                       than the console's: the rate last set on it (BTL_COMn.TXT).
    --to TARGET        broadcast（按广播，默认/default）、ADDR（按指定地址 0-255）、
                       queue:A,B,…（按地址队列）、book（地址簿中勾选的行 / the checked
                       rows of the address book, as "按地址队列").
    --data-dir DIR     程序文件夹（savefiles/ 与 data.txt）/ the program folder;
                       default: the folder of captionctl, or ~/.local/share/caption-console
                       when it is installed or its folder cannot be written.
    --yes              对所有询问回答“是” / answer Yes to every question (else No).
    --dry-run          不打开串口，每次写入打印一行十六进制；不写记录，不等待。
                       Opens no port; prints each write as one line of hex bytes;
                       writes no records and takes no pauses.
    --log FILE         通信记录：每次写入与应答追加一行（时间、串口、波特率、方向、
                       十六进制字节、帧的解读）；无法写入时提示一次，不影响发送。
                       The wire log: one line per write and reply (time, port, rate,
                       direction, hex bytes, what the frame says) appended to FILE; a
                       file that cannot be written is said once and stops nothing.
    -h, --help         本说明；COMMAND --help 为命令说明 / this page; COMMAND --help.
    --version          版本 / the version (alone, before any other argument).

)");
}

// The fixed part after the command list. The statuses it explains repeat the numbers of the Exit
// constants, 0 to 4 and 64, so a status added or renumbered there needs the same change here.
QString tail()
{
    return QStringLiteral(R"(TEXT
    TEXT 为 "-" 时从标准输入读取（UTF-8）。换行（LF 或 CR LF）即控制台中的换行；
    标准输入末尾的换行也是文字的一部分。
    TEXT "-" reads standard input (UTF-8). A newline (LF or CR LF) is a line break, as
    typed in the console; a trailing newline from standard input is part of the text.
    以 "-" 开头的文字须在前面加 "--"，否则会被当作选项。
    A TEXT that begins with "-" needs "--" before it, or it is taken for an option:
        captionctl scroll -- "-5℃ 降温预警"

EXIT STATUS
    0 已发送 / sent;  1 被拒绝（已显示提示，未发送；或询问回答了“否”）/ refused, nothing
    sent (also a question answered No, without --yes);
    2 串口错误（含自动关闭未能发出）/ port error, also a failed auto-close;
    3 设备无应答 / no answer (status, identify, scan);
    4 已发送但记录未写入 / sent, but the record could not be written (said on stderr);
    64 用法错误 / usage error.

EXAMPLES
    captionctl --port COM1 scroll --close-after 30 "今晚八点 新闻联播"
    echo "停电通知" | captionctl --to book scroll -
    captionctl --dry-run --to queue:3,7 call-message --large 3
    captionctl message-store --large 3 "天气预报"
    captionctl shortcut-store 2 "text:今日提示" message:3
)");
}

// One line a command, from the command table: the name and its arguments, then the summary.
QString commandList()
{
    // Rows are printed in the order of the command table, without sorting.
    QString list = QStringLiteral("COMMANDS\n");
    for (const CommandSpec &command : commandTable()) {
        // Trimming removes the space left behind by a command that has no arguments, so it does
        // not count towards the width.
        const QString named = (command.name + QLatin1Char(' ') + command.arguments).trimmed();
        // The summary starts at column 23, counted from 0: 4 of indent, 18 of padded name and 1
        // space, which lines up with the option descriptions in the head. Padding never cuts, so a
        // label of 25 characters stays whole and pushes its summary 7 columns to the right, still
        // one space apart.
        list += QStringLiteral("    ") + named.leftJustified(18) + QLatin1Char(' ') +
                command.summary + QLatin1Char('\n');
    }
    // The extra newline leaves an empty line before the TEXT heading of the tail.
    return list + QLatin1Char('\n');
}

} // namespace

QString toolHelp()
{
    return head() + commandList() + tail();
}

} // namespace caption::cli
