#pragma once

#include <QStringList>

class QIODevice;
class QTextStream;

namespace caption::cli {

namespace Exit {
constexpr int Sent = 0;
constexpr int Refused = 1;
constexpr int PortError = 2;
constexpr int Usage = 64;
} // namespace Exit

// captionctl with its arguments (without the program name); standard input for TEXT "-".
int runCaptionctl(const QStringList &arguments, QTextStream &out, QTextStream &err,
                  QIODevice &input, const QString &defaultDataDir);

} // namespace caption::cli
