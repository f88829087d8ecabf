/*
 * Words the notice of a finished send from the target, the baud rate and the time; the addressing
 * mode decides how the destination reads.
 */
#include "publish/send_confirmation.h"

#include "link/addressing.h"

#include <QStringList>
#include <QTime>

namespace caption::publish {

namespace {

constexpr int kQueueShown = 5;

QString whereTo(const link::AddressTarget &target)
{
    switch (target.mode) {
    case link::AddressingMode::Broadcast:
        return QStringLiteral("广播");
    case link::AddressingMode::OneAddress:
        return QStringLiteral("地址 ") + QString::number(target.address);
    case link::AddressingMode::Queue:
        break;
    }
    QStringList shown;
    // One address per byte; quint8 keeps 200 from reading as a negative number where char is
    // signed.
    for (qsizetype i = 0; i < target.queue.size() && i < kQueueShown; ++i)
        shown << QString::number(quint8(target.queue.at(i)));
    QString text = QStringLiteral("地址 ") + shown.join(QStringLiteral("、"));
    // Counts the whole queue: with seven addresses, five are listed and "等 7 个" follows.
    if (target.queue.size() > kQueueShown)
        text += QStringLiteral(" 等 %1 个").arg(target.queue.size());
    return text;
}

} // namespace

QString sentConfirmation(const link::AddressTarget &target, qint32 baudRate, const QTime &at)
{
    return QStringLiteral("已发送 → %1 · %2 · %3")
        .arg(whereTo(target))
        .arg(baudRate)
        .arg(at.toString(QStringLiteral("HH:mm:ss")));
}

} // namespace caption::publish
