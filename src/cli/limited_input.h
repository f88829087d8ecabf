#pragma once

#include <QString>

class QIODevice;

namespace caption::cli {

// Reads text (UTF-8) to its end, or only until the part read already counts more than
// maxCharacters as the scrolling limit counts them: whatever follows cannot bring it back
// under, so a huge input is refused without being read and encoded whole. A line break is
// counted as the console's CR LF.
QString readTextUpToLimit(QIODevice &input, int maxCharacters);

} // namespace caption::cli
