#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace caption::link {

// One command as it travelled on the line: the first write with its queue, and the data
// writes that belong to it.
struct Frame
{
    QByteArray bytes;
    int fixedLength = 0;
    int queueCount = 0;
    qint32 baudRate = 0; // the line rate the bytes arrived at

    quint8 address() const { return quint8(bytes.at(2)); }
    quint8 command() const { return quint8(bytes.at(3)); }
    quint8 at(int offset) const { return quint8(bytes.at(offset)); }
    quint16 word(int offset) const { return quint16(at(offset) << 8 | at(offset + 1)); }
    QByteArray queue() const { return bytes.mid(fixedLength, queueCount); }
    QByteArray data() const { return bytes.mid(fixedLength + queueCount); }
};

// Splits a byte stream into frames by each command's own layout: the fixed part, the queue
// count, and the length of the data that follows. Bytes that start no frame are skipped.
// The virtual device reads what arrives with it, the wire log what the console writes.
class FrameSplitter
{
public:
    QList<Frame> feed(const QByteArray &bytes, qint32 baudRate);
    // Drops the pending bytes; they count as skipped.
    void reset();

    qint64 skippedBytes() const { return m_skipped; }
    qsizetype pendingBytes() const { return m_buffer.size(); }
    QByteArray pending() const { return m_buffer; }
    // The length of the frame the pending bytes begin; 0 while the bytes do not yet tell.
    qsizetype pendingFrameLength() const { return qMax<qsizetype>(0, frameLength()); }

private:
    // The length of the whole frame at the start of the buffer; 0 while more bytes are
    // needed to tell, -1 when the buffer does not start a frame.
    qsizetype frameLength() const;

    QByteArray m_buffer;
    qint64 m_skipped = 0;
};

// The number of data bytes that follow the fixed part and queue of a command, or -1 when
// the bytes so far do not yet tell (the scrolling text carries its length in a write of
// its own).
qsizetype trailingLength(const QByteArray &frameStart, int fixedLength, int queueCount);

// The command's name as the log reads it ("scroll text"), or empty for an unknown code.
QString commandName(quint8 code);
// The same in Chinese ("滚动文字"), as the console's window reads it.
QString commandNameZh(quint8 code);

// One readable line for a frame: rate, address, queue, command and its parameters.
QString describeFrame(const Frame &frame);
// The same without the rate: address, queue, command and its parameters.
QString frameReading(const Frame &frame);
// The same in Chinese.
QString frameReadingZh(const Frame &frame);

// The line for the bytes of a frame cut short.
QString describeCut(const QByteArray &bytes);

// Hexadecimal bytes, the first 24 of a longer run followed by its length.
QString shortHex(const QByteArray &bytes);

} // namespace caption::link
