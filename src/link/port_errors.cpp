/*
 * Turns a numeric port error into the text the operator reads, through one switch with a string
 * per code. It keeps no state, so the result depends on the arguments alone.
 */
#include "link/port_errors.h"

namespace caption::link {

// Only 8005 and 8021 use portItemText; for other codes its value makes no difference.
QString commErrorMessage(int code, const QString &portItemText)
{
    // The cases are plain numbers, so a PortError constant given a new value needs its case
    // changed too, or the operator sees a bare number or another code's text.
    switch (code) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("发送字符");
    case 7:
        return QStringLiteral("EOF");
    case 1006:
        return QStringLiteral("端口溢出");
    case 1008:
        return QStringLiteral("接收缓冲区溢出");
    case 8000:
        return QStringLiteral("Operation not valid while the port is opened");
    case 8001:
        return QStringLiteral("Timeout value must be greater than zero");
    case 8002:
        return QStringLiteral("该串口不存在！");
    case 8003:
        return QStringLiteral("Property available only at run time");
    case 8004:
        return QStringLiteral("Property is read only at runtime");
    case 8005:
        // With COM3 as the item this reads 串口COM3已被其它程序占用; an empty item leaves the sentence
        // without a port.
        return QStringLiteral("串口") + portItemText + QStringLiteral("已被其它程序占用");
    case 8006:
        return QStringLiteral("The device identifier is invalid or unsupported");
    case 8007:
        return QStringLiteral("The Device 's baud rate is unsupported");
    case 8008:
        return QStringLiteral("The specified byte size is invalid");
    case 8009:
        return QStringLiteral("The default parameters are in error");
    case 8010:
        return QStringLiteral("The hardware is not available (locked by another device)");
    case 8011:
        return QStringLiteral("The function cannot allocate the queues");
    case 8012:
        return QStringLiteral("串口还没打开，先选好波特率！");
    case 8013:
        return QStringLiteral("The device is already open");
    case 8014:
        return QStringLiteral("Could not enable comm notification");
    case 8015:
        return QStringLiteral("Could not set comm state");
    case 8016:
        return QStringLiteral("Could not set comm event mask");
    case 8018:
        return QStringLiteral("串口尚未打开!");
    case 8019:
        return QStringLiteral("Device busy");
    case 8020:
        return QStringLiteral("Error reading comm device");
    case 8021:
        return QStringLiteral("没有权限使用串口") + portItemText +
               QStringLiteral("，请把当前用户加入dialout组");
    case 8022:
        return QStringLiteral("发送已取消：设备只收到了不完整的一帧，须重新发送！");
    // A code without a case still shows something: 8017 comes out as its own digits.
    default:
        return QString::number(code);
    }
}

} // namespace caption::link
