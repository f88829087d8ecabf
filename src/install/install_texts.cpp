/*
 * Holds the installer's wording as two parallel sets and picks one by the locale's territory. Both
 * sets must keep the same "%1" markers, which the window fills with an exit code or a launcher
 * path. Carriage returns in the texts are removed before display, so a "\n\r\n\r" shows as two
 * line breaks.
 */
#include "install/install_texts.h"

namespace caption::install {

// Designated initialisers must follow the field order of InstallTexts; a field left out still
// compiles and shows as empty text.
InstallTexts simplifiedTexts()
{
    return {
        .caption = QStringLiteral("程序安装向导"),
        .button = QStringLiteral("点击这里打开要安装的程序文件"),
        .waiting = QStringLiteral("稍等，正在为您安装程序运行所需要得文件 ..."),
        .packageInstalled = QStringLiteral("程序运行所需要的文件已安装完毕！"),
        .chooseProgram = QStringLiteral("接下来您需要选择安装要执行的程序文件(.EXE)"),
        .packageFailed = QStringLiteral("文件包VBB未能正常结束（退出码 %1）。"),
        .packageMissing = QStringLiteral("没有找到程序运行所需要得文件包VBB.EXE,继续吗？"),
        .notProgram = QStringLiteral("这个文件不是您所需的程序文件，请重新选择！"),
        .launcherFailed = QStringLiteral("无法创建快捷方式：%1"),
        .installed = QStringLiteral("安装成功，并为您创建桌面快捷方式\n\r\n\r稍后自动运行程序吗？"),
        .installedInMenu = QStringLiteral("安装成功。没有桌面文件夹，已在应用程序菜单中为您创建"
                                          "快捷方式：\r\n%1\r\n\r\n稍后自动运行程序吗？"),
    };
}

// The caption must differ from the Simplified one: main compares captions to decide which Qt
// translation to load.
InstallTexts traditionalTexts()
{
    return {
        .caption = QStringLiteral("程式安裝精靈"),
        .button = QStringLiteral("點擊這裡開啟要安裝的程式檔案"),
        .waiting = QStringLiteral("請稍候，正在為您安裝程式執行所需要的檔案 ..."),
        .packageInstalled = QStringLiteral("程式執行所需要的檔案已安裝完畢！"),
        .chooseProgram = QStringLiteral("接下來您需要選擇安裝要執行的程式檔案(.EXE)"),
        .packageFailed = QStringLiteral("檔案包VBB未能正常結束（結束碼 %1）。"),
        .packageMissing = QStringLiteral("沒有找到程式執行所需要的檔案包VBB.EXE，繼續嗎？"),
        .notProgram = QStringLiteral("這個檔案不是您所需的程式檔案，請重新選擇！"),
        .launcherFailed = QStringLiteral("無法建立捷徑：%1"),
        .installed = QStringLiteral("安裝成功，並為您建立桌面捷徑\n\r\n\r稍後自動執行程式嗎？"),
        .installedInMenu = QStringLiteral("安裝成功。沒有桌面資料夾，已在應用程式選單中為您建立"
                                          "捷徑：\r\n%1\r\n\r\n稍後自動執行程式嗎？"),
    };
}

InstallTexts textsForLocale(const QLocale &locale)
{
    // Territory decides, not language: en_HK gets the Traditional set, zh_SG the Simplified one.
    switch (locale.territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macao:
        return traditionalTexts();
    default:
        return simplifiedTexts();
    }
}

} // namespace caption::install
