#pragma once

#include <QByteArray>

#include <array>

namespace caption::sim {

// A stored static picture: the logo, the temporary page or one of the twelve pages.
struct StoredPicture
{
    QByteArray dots;
    quint8 widthBytes = 0;
    quint16 height = 0;
    quint8 horizontalOffset = 0;
    quint16 verticalPosition = 0;
    quint8 style = 0;
};

// What a device keeps and reports back.
struct DeviceState
{
    quint8 address = 0;
    qint32 baudRate = 115200;
    quint8 version = 0x10;

    QByteArray scrollCodes; // GB2312 codes of the scrolling text
    quint8 scrollFont = 0;
    QByteArray powerOnCodes;
    QByteArray staticCodes;
    quint16 lastOperation = 0xFFFF;
    bool captionsOn = true;
    quint16 autoCloseSeconds = 0;
    int restarts = 0;

    // Scroll parameters, as the status block carries them.
    quint8 repetitions = 26;
    quint16 verticalPosition = 400;
    quint8 brightness = 0;
    quint8 background = 16;
    quint8 barTop = 0;
    quint8 barBottom = 0;
    quint8 displayItems = 7;
    quint8 speed = 5;
    quint8 horizontalOffset = 0;
    quint16 interval = 0;
    quint8 intervalEnabled = 1;

    quint8 powerOnPage = 0;
    quint8 powerOnShortcut = 0;
    quint16 powerOnSeconds = 0;
    quint8 currentPage = 0; // 0 none, 1 temporary, n page n-1

    std::array<QByteArray, 30> largeMessages;
    std::array<QByteArray, 30> smallMessages;
    std::array<QByteArray, 16> shortcuts;
    std::array<quint8, 16> shortcutFonts{};
    std::array<StoredPicture, 14> pictures; // 0 logo, 1 temporary, 2-13 pages 1-12
};

} // namespace caption::sim
