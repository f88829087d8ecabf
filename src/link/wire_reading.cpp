#include "link/wire_reading.h"

#include "link/command_table.h"
#include "link/frames.h"

#include <QStringList>

namespace caption::link {

namespace {

QString replyReading(quint8 command, int part, const QByteArray &reply)
{
    const auto value = [&reply] { return quint8(reply.at(0)); };
    switch (command) {
    case Command::ReadVersion:
        if (reply.size() == 1)
            return QStringLiteral("version ") + QString::fromLatin1(reply.toHex().toUpper());
        break;
    case Command::ReadAddress:
        if (reply.size() == 1)
            return QStringLiteral("address %1").arg(value());
        break;
    case Command::ReadStatus:
        if (part == 0 && reply.size() == 3)
            return QStringLiteral("status head: %1 code bytes, %2 font")
                .arg(quint8(reply.at(0)) << 8 | quint8(reply.at(1)))
                .arg(reply.at(2) ? QStringLiteral("small") : QStringLiteral("large"));
        if (part == 1)
            return QStringLiteral("status body");
        break;
    default:
        break;
    }
    return {};
}

} // namespace

QString wireTimeStamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QString WireReader::readWrite(const WireEvent &event)
{
    const QList<Frame> frames = m_splitter.feed(event.bytes, event.baudRate);
    QStringList readings;
    for (const Frame &frame : frames) {
        readings << frameReading(frame);
        m_lastCommand = frame.command();
        m_replies = 0;
    }
    const QByteArray pending = m_splitter.pending();
    if (pending.size() >= 4) {
        const QString name = commandName(quint8(pending.at(3)));
        const qsizetype total = m_splitter.pendingFrameLength();
        readings << (total > 0 ? QStringLiteral("%1: %2 of %3 bytes, the rest follows")
                                     .arg(name)
                                     .arg(pending.size())
                                     .arg(total)
                               : QStringLiteral("%1: %2 bytes, the rest follows")
                                     .arg(name)
                                     .arg(pending.size()));
    } else if (!pending.isEmpty()) {
        readings << QStringLiteral("start of a frame, the rest follows");
    }
    if (readings.isEmpty())
        return QStringLiteral("not a frame");
    return readings.join(QStringLiteral("; "));
}

QString WireReader::readReply(const WireEvent &event)
{
    const QString name = commandName(m_lastCommand);
    const QString what = replyReading(m_lastCommand, m_replies++, event.bytes);
    QString reading = QStringLiteral("reply to %1, %2 bytes")
                          .arg(name.isEmpty() ? QStringLiteral("nothing") : name)
                          .arg(event.bytes.size());
    if (!what.isEmpty())
        reading += QStringLiteral(": ") + what;
    return reading;
}

QString WireReader::line(const WireEvent &event)
{
    QString arrow;
    QString bytes = hexBytes(event.bytes);
    QString reading;
    switch (event.direction) {
    case WireEvent::Direction::Write:
        arrow = QStringLiteral("->");
        reading = readWrite(event);
        break;
    case WireEvent::Direction::Reply:
        arrow = QStringLiteral("<-");
        reading = readReply(event);
        break;
    case WireEvent::Direction::NoReply:
        arrow = QStringLiteral("<-");
        bytes = QStringLiteral("--");
        reading = QStringLiteral("no reply to %1 (%2 bytes awaited)")
                      .arg(commandName(m_lastCommand))
                      .arg(event.expected);
        ++m_replies;
        break;
    }
    return QStringLiteral("%1 %2 %3 %4 %5 | %6")
        .arg(wireTimeStamp(event.time), event.port)
        .arg(event.baudRate)
        .arg(arrow, bytes, reading);
}

void WireReader::reset()
{
    m_splitter.reset();
}

} // namespace caption::link
