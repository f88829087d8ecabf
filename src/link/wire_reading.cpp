/*
 * Turns the bytes of writes and replies into log lines with an English and a Chinese reading.
 * Written bytes go through a frame splitter that holds an unfinished frame for the next write. The
 * command of the last whole frame gives the replies after it their meaning, and a count of those
 * replies tells the parts of one answer apart, so events must be read in the order they happened.
 * A line's text is put together on request from the event and the reading.
 */
#include "link/wire_reading.h"

#include "link/command_table.h"
#include "link/frames.h"

#include <QStringList>

namespace caption::link {

namespace {

struct ReplyReading
{
    QString english;
    QString chinese;
};

// The part is the number of replies already counted since the command, from 0. A reply whose
// length or part does not fit gives an empty pair, and the caller then reports just the byte
// count. The size checks must come before the bytes are read, as at() needs a valid index.
ReplyReading replyReading(quint8 command, int part, const QByteArray &reply)
{
    const auto value = [&reply] { return quint8(reply.at(0)); };
    switch (command) {
    case Command::ReadVersion:
        if (reply.size() == 1) {
            const QString version = QString::fromLatin1(reply.toHex().toUpper());
            return {QStringLiteral("version ") + version, QStringLiteral("版本 ") + version};
        }
        break;
    case Command::ReadAddress:
        if (reply.size() == 1)
            return {QStringLiteral("address %1").arg(value()),
                    QStringLiteral("地址 %1").arg(value())};
        break;
    case Command::ReadStatus:
        if (part == 0 && reply.size() == 3) {
            // High byte first: 01 2C is 1 * 256 + 44 = 300 code bytes.
            const int codeBytes = quint8(reply.at(0)) << 8 | quint8(reply.at(1));
            const bool small = reply.at(2) != 0;
            return {QStringLiteral("status head: %1 code bytes, %2 font")
                        .arg(codeBytes)
                        .arg(small ? QStringLiteral("small") : QStringLiteral("large")),
                    QStringLiteral("状态头：%1 个代码字节，%2字库")
                        .arg(codeBytes)
                        .arg(small ? QStringLiteral("小号") : QStringLiteral("大号"))};
        }
        // The second reply is taken as the body whatever its length.
        if (part == 1)
            return {QStringLiteral("status body"), QStringLiteral("状态内容")};
        break;
    default:
        break;
    }
    return {};
}

QString arrowOf(WireEvent::Direction direction)
{
    const bool out =
        direction == WireEvent::Direction::Write || direction == WireEvent::Direction::Cancelled;
    return out ? QStringLiteral("->") : QStringLiteral("<-");
}

// The layout is counted piece by piece in textLength, so a change here needs the same change
// there.
QString lineText(const WireEvent &event, const QString &reading)
{
    const QString bytes = event.direction == WireEvent::Direction::NoReply ? QStringLiteral("--")
                                                                           : hexBytes(event.bytes);
    return QStringLiteral("%1 %2 %3 %4 %5 | %6")
        .arg(wireTimeStamp(event.time), event.port)
        .arg(event.baudRate)
        .arg(arrowOf(event.direction), bytes, reading);
}

} // namespace

// The format gives 23 characters for a four-digit year; textLength relies on kWireTimeStampLength
// agreeing with it.
QString wireTimeStamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QString WireLogLine::text() const
{
    return lineText(event, reading);
}

// Differs from text in the reading alone, whose length textLength does not count: the history's
// limit is measured on the English text.
QString WireLogLine::textZh() const
{
    return lineText(event, readingZh);
}

// Calculates the length of text() without building it, as the history needs it when a line is
// added and again when it is dropped. Bytes are two hex digits each with a blank between, so 4
// bytes take 3 * 4 - 1 = 11 characters; no bytes take 0, not -1, and a missing reply takes the 2
// of its dashes.
qsizetype WireLogLine::textLength() const
{
    const qsizetype bytes = event.direction == WireEvent::Direction::NoReply
                                ? 2
                                : qMax<qsizetype>(3 * event.bytes.size() - 1, 0);
    // The stamp, port, rate and arrow with a blank after each, and " | " before the reading.
    return kWireTimeStampLength + 1 + event.port.size() + 1 +
           QString::number(event.baudRate).size() + 1 + 2 + 1 + bytes + 3 + reading.size();
}

// One write may finish a frame begun earlier, hold several frames and start another; the readings
// of all of them are joined into one line.
WireReader::Reading WireReader::readWrite(const WireEvent &event)
{
    const QList<Frame> frames = m_splitter.feed(event.bytes, event.baudRate);
    QStringList english;
    QStringList chinese;
    for (const Frame &frame : frames) {
        english << frameReading(frame);
        chinese << frameReadingZh(frame);
        // The last whole frame wins, so replies after a write of several frames are read as
        // answers to the final one. A frame still pending changes neither the command nor the
        // count.
        m_lastCommand = frame.command();
        m_replies = 0;
    }
    const QByteArray pending = m_splitter.pending();
    // The command code is a frame's fourth byte, so a shorter start cannot be named yet.
    if (pending.size() >= 4) {
        const quint8 code = quint8(pending.at(3));
        const qsizetype total = m_splitter.pendingFrameLength();
        // With a known total the line reads like "120 of 600 bytes"; otherwise it tells just the
        // bytes so far.
        if (total > 0) {
            english << QStringLiteral("%1: %2 of %3 bytes, the rest follows")
                           .arg(commandName(code))
                           .arg(pending.size())
                           .arg(total);
            chinese << QStringLiteral("%1：已写 %2 / %3 字节，其余随后")
                           .arg(commandNameZh(code))
                           .arg(pending.size())
                           .arg(total);
        } else {
            english << QStringLiteral("%1: %2 bytes, the rest follows")
                           .arg(commandName(code))
                           .arg(pending.size());
            chinese << QStringLiteral("%1：已写 %2 字节，其余随后")
                           .arg(commandNameZh(code))
                           .arg(pending.size());
        }
    } else if (!pending.isEmpty()) {
        english << QStringLiteral("start of a frame, the rest follows");
        chinese << QStringLiteral("帧的开头，其余随后");
    }
    // The splitter found no whole frame and holds nothing back.
    if (english.isEmpty())
        return {QStringLiteral("not a frame"), QStringLiteral("不成帧的字节")};
    return {english.join(QStringLiteral("; ")), chinese.join(QStringLiteral("；"))};
}

WireReader::Reading WireReader::readReply(const WireEvent &event)
{
    const QString name = commandName(m_lastCommand);
    const QString nameZh = commandNameZh(m_lastCommand);
    // Counting up after use makes the first reply part 0 and the next part 1, which is how a
    // status head and its body are told apart.
    const ReplyReading what = replyReading(m_lastCommand, m_replies++, event.bytes);
    Reading reading{QStringLiteral("reply to %1, %2 bytes")
                        .arg(name.isEmpty() ? QStringLiteral("nothing") : name)
                        .arg(event.bytes.size()),
                    QStringLiteral("%1的应答，%2 字节")
                        .arg(nameZh.isEmpty() ? QStringLiteral("（无命令）") : nameZh)
                        .arg(event.bytes.size())};
    if (!what.english.isEmpty()) {
        reading.english += QStringLiteral(": ") + what.english;
        reading.chinese += QStringLiteral("：") + what.chinese;
    }
    return reading;
}

WireLogLine WireReader::read(const WireEvent &event)
{
    Reading reading;
    switch (event.direction) {
    case WireEvent::Direction::Write:
        reading = readWrite(event);
        break;
    case WireEvent::Direction::Reply:
        reading = readReply(event);
        break;
    case WireEvent::Direction::NoReply:
        reading = {QStringLiteral("no reply to %1 (%2 bytes awaited)")
                       .arg(commandName(m_lastCommand))
                       .arg(event.expected),
                   QStringLiteral("%1无应答（等待 %2 字节）")
                       .arg(commandNameZh(m_lastCommand))
                       .arg(event.expected)};
        // A missing reply uses up its part as well: if the status head does not come, the next
        // reply is still read as the body.
        ++m_replies;
        break;
    case WireEvent::Direction::Cancelled:
        // What did go out starts no frame the next write could finish.
        m_splitter.reset();
        reading = {QStringLiteral("cancelled after %1 of %2 bytes: the device got an incomplete "
                                  "frame and must be sent again")
                       .arg(event.bytes.size())
                       .arg(event.expected),
                   QStringLiteral("已取消：发出 %1 / %2 字节，设备收到的帧不完整，须重新发送")
                       .arg(event.bytes.size())
                       .arg(event.expected)};
        break;
    }
    // The serial stays 0 here; the log's worker numbers the line before keeping it.
    return {0, event, reading.english, reading.chinese};
}

// Forgets an unfinished frame, so the next write starts afresh; the last command and its reply
// count stay.
void WireReader::reset()
{
    m_splitter.reset();
}

} // namespace caption::link
