/*
 * Cuts a byte stream into whole frames and puts a frame into words for the logs. feed() collects
 * bytes in the buffer and asks frameLength() again and again, removing one stray byte or one whole
 * frame each time. An unfinished frame stays in the buffer until a later call completes it or
 * reset() drops it. Lengths and readings come from the same command table, so a frame cut here has
 * the bytes its reading function needs.
 */
#include "link/frame_reader.h"

#include "link/command_table.h"

#include <QStringList>

namespace caption::link {

// Needs the fixed part in the bytes, since the length functions read from it unchecked. An unknown
// code gives 0.
qsizetype trailingLength(const QByteArray &b, int fixedLength, int queueCount)
{
    const CommandEntry *entry = commandEntry(quint8(b.at(3)));
    return entry ? entry->dataLength(b, fixedLength + queueCount) : 0;
}

qsizetype FrameSplitter::frameLength() const
{
    const QByteArray &b = m_buffer;
    // Each byte is judged as soon as it is there, so a wrong start is dropped without waiting for
    // more.
    if (b.size() < 1)
        return 0;
    if (quint8(b.at(0)) != kStart1)
        return -1;
    if (b.size() < 2)
        return 0;
    if (quint8(b.at(1)) != kStart2)
        return -1;
    if (b.size() < 4)
        return 0;
    const CommandEntry *entry = commandEntry(quint8(b.at(3)));
    if (!entry)
        return -1;
    const CommandLayout &layout = entry->layout;
    // The queue count and most length fields lie in the fixed part, so nothing is read from them
    // before it is complete.
    if (b.size() < layout.fixedLength)
        return 0;
    const int queueCount = layout.queueCountOffset >= 0 ? quint8(b.at(layout.queueCountOffset)) : 0;
    const qsizetype trailing = entry->dataLength(b, layout.fixedLength + queueCount);
    if (trailing < 0)
        return 0;
    return layout.fixedLength + queueCount + trailing;
}

QList<Frame> FrameSplitter::feed(const QByteArray &bytes, qint32 baudRate)
{
    m_buffer.append(bytes);
    QList<Frame> frames;
    for (;;) {
        const qsizetype length = frameLength();
        if (length < 0) {
            // Only one byte goes, since a frame may start right behind it: in 5A 5A 5B the second
            // 5A is the real start.
            m_buffer.remove(0, 1);
            ++m_skipped;
            continue;
        }
        if (length == 0 || m_buffer.size() < length)
            break;
        Frame frame;
        frame.bytes = m_buffer.left(length);
        // The entry exists, because frameLength() gives a positive length only for a known code.
        const CommandLayout &layout = commandEntry(frame.command())->layout;
        frame.fixedLength = layout.fixedLength;
        frame.queueCount = layout.queueCountOffset >= 0 ? frame.at(layout.queueCountOffset) : 0;
        // The rate is that of the call that completed the frame, even if its first bytes came
        // earlier.
        frame.baudRate = baudRate;
        frames.append(frame);
        m_buffer.remove(0, length);
    }
    return frames;
}

void FrameSplitter::reset()
{
    m_skipped += m_buffer.size();
    m_buffer.clear();
}

QString commandName(quint8 code)
{
    const CommandEntry *entry = commandEntry(code);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

QString commandNameZh(quint8 code)
{
    const CommandEntry *entry = commandEntry(code);
    return entry ? QString::fromUtf8(entry->nameZh) : QString();
}

QString shortHex(const QByteArray &bytes)
{
    constexpr int kShown = 24;
    if (bytes.size() <= kShown)
        return hexBytes(bytes);
    return hexBytes(bytes.left(kShown)) + QStringLiteral(" … (%1 bytes)").arg(bytes.size());
}

namespace {

QString queueText(const Frame &f)
{
    QStringList queue;
    for (const char a : f.queue())
        queue << QString::number(quint8(a));
    return queue.join(QLatin1Char(','));
}

// How a frame reads in one language: its target, then the command and its parameters.
struct Words
{
    const char *to;      // the address
    const char *toQueue; // the address and the queue
    const char *then;
    const char *unknown; // a command code no device knows
    // A pointer to the entry's member picks the language, so readingIn() serves both.
    QString (*CommandEntry::*reading)(const Frame &);
};

const Words kEnglish{"to %1", "to %1 queue [%2]", ": ", "command %1", &CommandEntry::reading};
const Words kChinese{"发往 %1", "发往 %1 队列 [%2]", "：", "命令 %1", &CommandEntry::readingZh};

QString readingIn(const Frame &frame, const Words &words)
{
    const QString target =
        frame.queueCount == 0
            ? QString::fromUtf8(words.to).arg(frame.address())
            : QString::fromUtf8(words.toQueue).arg(frame.address()).arg(queueText(frame));
    const CommandEntry *entry = commandEntry(frame.command());
    // Needs a whole frame; an unknown code is shown as two hexadecimal digits.
    const QString command =
        entry ? (entry->*words.reading)(frame)
              : QString::fromUtf8(words.unknown).arg(frame.command(), 2, 16, QLatin1Char('0'));
    return target + QString::fromUtf8(words.then) + command;
}

} // namespace

QString frameReading(const Frame &frame)
{
    return readingIn(frame, kEnglish);
}

QString frameReadingZh(const Frame &frame)
{
    return readingIn(frame, kChinese);
}

QString describeFrame(const Frame &frame)
{
    // Reading and bytes go into one arg call, so a "%3" within a caption text stays as it is.
    return QStringLiteral("%1 baud %2 | %3")
        .arg(frame.baudRate)
        .arg(frameReading(frame), shortHex(frame.bytes));
}

QString describeCut(const QByteArray &bytes)
{
    return QStringLiteral("frame cut short after silence, %1 bytes dropped | %2")
        .arg(bytes.size())
        .arg(shortHex(bytes));
}

} // namespace caption::link
