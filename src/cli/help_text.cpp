#include "cli/help_text.h"

#include "cli/extra_commands.h"

#include <QHash>

namespace caption::cli {

QString toolHelp()
{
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

COMMANDS
    scroll             滚动字幕（内置字库）/ scrolling text (send modes 0, 1)
    static-text        静止字幕（内置字库）/ static text (send modes 8, 9)
    call-message       调用图文短信 / call a stored picture message (0x83, 0x85)
    call-shortcut      调用组合快捷 / play a combination shortcut (0x87)
    call-page          调用预存图片 / show a stored static page (0x89)
    display            显示功能 8-17 / display function 8-17 (0x13)
    display-items      设置字幕显示项目 / the display-items list (0x13)
    captions on|off    恢复/关闭字幕 / restore or close the captions (0x19)
    restart            设备重启 / restart the device (0x15)
    delete-power-on    删除开机显示（先询问）/ delete power-on displays (asks first)
    baud INDEX|RATE    修改波特率 / change the devices' baud rate (0x17)
    status             指定设备当前字幕信息 / read one device's status (0x84; --json)
    page-store         下载静止图文/台标 / store a page, the logo or the temporary page (0x88)
    page-params        修改参数 / change a stored page's display parameters (0x8B)
    message-store      下载图文短信 / store a picture message from text or a picture (0x81)
    shortcut-store     保存组合快捷 / store a combination shortcut (0x80)
    write-address NEW  修改设备地址（先询问）/ write a device's address (asks first; 0x11)
    scroll-params      滚动参数设置 / set the scroll parameters (0x20; --save: GDCS.txt)
    identify           读出设备参数 / read the rate, address and version (--json)
    scan               扫描连接的设备 / which devices of --to book|queue answer (--json)

TEXT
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

QString commandHelp(const QString &command)
{
    static const QHash<QString, QString> pages{
        {QStringLiteral("scroll"),
         QStringLiteral(
             R"(captionctl scroll [--small] [--append] [--power-on] [--close-after S] TEXT

    滚动发送文字（发送模式 0 / 1），最多 2000 个字符；发送后文字成为该模式记住的文字。
    Scrolls TEXT in the built-in large font (send mode 0) or small font (--small, mode 1);
    at most 2000 characters. The text becomes the mode's remembered text.

    --small            内置小号字库 / the small font
    --append           追加 / add to what scrolls now (else replace: "刷新发送")
    --power-on         并设为开机滚动 / also make it the power-on text
    --close-after S    S 秒后自动关闭（0-60000）/ close after S seconds
)")},
        {QStringLiteral("static-text"),
         QStringLiteral(
             R"(captionctl static-text [--small] [--spacing N] [--offset N] [--position N]
                       [--background N] [--brightness N] [--close-after S] TEXT

    静止显示文字（发送模式 8 / 9），按屏宽折行并检查扫描线与设备缓存。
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
)")},
        {QStringLiteral("call-message"),
         QStringLiteral(
             R"(captionctl call-message --large|--small SLOT [--in-front] [--close-after S]

    滚动设备中第 SLOT 条（1-30）大号或小号图文短信。
    Scrolls stored picture message SLOT (1-30) of the large or small size: in place of the
    current message (0x83), or in front of it with --in-front ("追加", 0x85).
)")},
        {QStringLiteral("call-shortcut"),
         QStringLiteral(R"(captionctl call-shortcut SLOT [--power-on] [--close-after S]

    播放第 SLOT 条（1-16）组合快捷；--power-on 设为开机滚动。
    Plays combination shortcut SLOT (1-16), or with --power-on makes it the power-on
    scroll ("设为开机"). 0x87.
)")},
        {QStringLiteral("call-page"),
         QStringLiteral(R"(captionctl call-page SLOT [--power-on] [--close-after S]

    显示第 SLOT 幅（1-12）预存静止图片；--power-on 设为开机显示。
    Shows stored static page SLOT (1-12), or with --power-on makes it the power-on
    display ("设为开机"). The seconds travel in the frame as well. 0x89.
)")},
        {QStringLiteral("display"), QStringLiteral(R"(captionctl display FUNCTION

    显示功能（不保存）/ display function, save flag 0 (0x13):
     8 取消间歇滚动   9 关滚动及其间歇功能   10 恢复间歇滚动/开滚动及其间歇功能
    12 关闭静止图文  13 打开静止图文  14 关闭台标/角标  15 打开台标/角标
    16 打开滚动      17 不停滚动
)")},
        {QStringLiteral("display-items"), QStringLiteral(R"(captionctl display-items INDEX

    设置字幕显示项目，INDEX 为列表位置 / the display-items list position (0x13):
     0-7  全部关闭 … 全部打开（保存 / saved）
     9-16 全部关闭 … 全部打开（不保存 / not saved)
)")},
        {QStringLiteral("captions"), QStringLiteral(R"(captionctl captions on|off

    恢复字幕（on）或关闭字幕（off）/ restore or close the captions (0x19).
)")},
        {QStringLiteral("restart"), QStringLiteral(R"(captionctl restart

    设备重启 / restart the devices (0x15, sub-code 5).
)")},
        {QStringLiteral("delete-power-on"), QStringLiteral(R"(captionctl [--yes] delete-power-on

    删除所有开机显示信息；先询问，只有 --yes 时回答“是”。
    Deletes every power-on display (0x15, sub-code 6). Asks first; only --yes answers Yes.
)")},
        {QStringLiteral("baud"), QStringLiteral(R"(captionctl [--baud OLD] baud INDEX|RATE

    让设备改用列表第 INDEX 个波特率（0=1200 … 7=115200，或直接写速率如 9600），
    以当前速率（--baud 或 BTL.TXT）发送，并写入 BTL.TXT；之后的命令默认使用新速率。
    Tells the devices to change to rate INDEX (0 = 1200 … 7 = 115200) or to RATE (9600),
    sent at the current rate (--baud, else BTL.TXT), and saves the choice in BTL.TXT as
    the console does; later commands then default to the new rate. 0x17.
)")},
    };
    return pages.value(command, extraCommandHelp(command));
}

} // namespace caption::cli
