#pragma once

#include <QStringList>

class QIODevice;
class QTextStream;

namespace caption::cli {

namespace Exit {
constexpr int Sent = 0;
constexpr int Refused = 1;
constexpr int PortError = 2;
constexpr int NoAnswer = 3;
constexpr int NotRecorded = 4;
constexpr int Usage = 64;
} // namespace Exit

// Said on standard error when a caption was sent but its record could not be written.
QString notRecordedMessage(const QString &recordPath);

// captionctl with its arguments (without the program name); standard input for TEXT "-".
int runCaptionctl(const QStringList &arguments, QTextStream &out, QTextStream &err,
                  QIODevice &input, const QString &defaultDataDir);

} // namespace caption::cli
