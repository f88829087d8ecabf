#pragma once

#include "sim/frame_splitter.h"

#include <QString>

namespace caption::sim {

// One readable line for a frame: rate, address, queue, command and its parameters.
QString describeFrame(const Frame &frame);

} // namespace caption::sim
