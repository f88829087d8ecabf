#pragma once

#include "link/frame_reader.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace caption::link {

// One write or reply of the session, as the log takes it in.
struct WireEvent
{
    // Cancelled: a write stopped part-way; bytes are those handed to the port.
    enum class Direction { Write, Reply, NoReply, Cancelled };
    QDateTime time;
    QString port;
    qint32 baudRate = 0;
    Direction direction = Direction::Write;
    QByteArray bytes;
    int expected = 0; // the reply length waited for (NoReply), the write's length (Cancelled)
};

// One line of the log, kept as its parts: the bytes are spelt out in hexadecimal only when the
// line is shown or written, so a long frame costs its own size while it is kept.
struct WireLogLine
{
    qint64 serial = 0; // the session's lines counted from 1
    WireEvent event;
    QString reading;   // as the file and captionctl --log read it
    QString readingZh; // as the console's window reads it

    // Time, port, rate, direction, every byte in hexadecimal, and what they say.
    QString text() const;
    QString textZh() const;
    // The characters of text(), known without spelling it out: what keeping the line costs.
    qsizetype textLength() const;
};

// Turns the session's writes and replies into log lines: time to the millisecond, port, rate,
// direction, every byte in hexadecimal, and what the bytes say, read with the frame reader
// the virtual device uses. A frame that spans writes is read once whole, at its last write.
class WireReader
{
public:
    WireLogLine read(const WireEvent &event);
    // The line as the file has it.
    QString line(const WireEvent &event) { return read(event).text(); }
    // An operation has ended: a frame left incomplete does not run on into the next one.
    void reset();

private:
    struct Reading
    {
        QString english;
        QString chinese;
    };
    Reading readWrite(const WireEvent &event);
    Reading readReply(const WireEvent &event);

    FrameSplitter m_splitter;
    quint8 m_lastCommand = 0;
    int m_replies = 0; // replies since the last whole frame
};

// The time stamp of a line, and how many characters it takes.
QString wireTimeStamp(const QDateTime &time);
constexpr int kWireTimeStampLength = 23;

} // namespace caption::link
