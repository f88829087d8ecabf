#pragma once

#include <QtGlobal>

#include <array>

// The line rates the devices know, by baud code: the position in the baud list and the value
// the baud change command carries.
namespace caption::link {

constexpr std::array<qint32, 8> kBaudRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr int kBaudCodeCount = int(kBaudRates.size());
constexpr int kDefaultBaudCode = 7;

// The rate of a baud code 0-7; 0 for any other code.
constexpr qint32 baudRateOf(int baudCode)
{
    return baudCode < 0 || baudCode >= kBaudCodeCount ? 0 : kBaudRates[std::size_t(baudCode)];
}

} // namespace caption::link
