#pragma once

#include "cli/exit_status.h"

#include <QStringList>

class QIODevice;
class QTextStream;

namespace caption::cli {

// Said on standard error when a caption was sent but its record could not be written.
QString notRecordedMessage(const QString &recordPath, const QString &why = {});

// Whether the arguments (without the program name) run a command that draws text in a font or
// reads a picture: only such a run needs Qt's GUI application. Help and refusals do not.
bool drawsOrReadsPictures(const QStringList &arguments);

// captionctl with its arguments (without the program name); standard input for TEXT "-".
int runCaptionctl(const QStringList &arguments, QTextStream &out, QTextStream &err,
                  QIODevice &input, const QString &defaultDataDir);

} // namespace caption::cli
