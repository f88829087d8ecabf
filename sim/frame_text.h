#pragma once

#include "sim/frame_splitter.h"

#include <QString>

namespace caption::sim {

// One readable line for a frame: rate, address, queue, command and its parameters.
QString describeFrame(const Frame &frame);

// The line for the bytes of a frame cut short.
QString describeCut(const QByteArray &bytes);

} // namespace caption::sim
