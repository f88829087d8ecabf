#pragma once

#include <QByteArray>
#include <QString>

namespace caption::link {

// What came back for a request: exactly the bytes waited for, or why not.
struct ReplyRead
{
    enum class Failure {
        None,
        Silent,   // nothing came within the limit
        Cut,      // fewer bytes than the reply has, then silence
        Surplus,  // more bytes than the reply has
        LineLost, // the line went away while waiting
    };

    QByteArray bytes; // the reply when answered, empty otherwise
    Failure failure = Failure::None;

    bool answered() const { return failure == Failure::None; }
    // The reply as upper-case hexadecimal, "0AFF".
    QString hex() const { return QString::fromLatin1(bytes.toHex().toUpper()); }
};

} // namespace caption::link
