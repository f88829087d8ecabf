/*
 * Proves at compile time that the mode table is in number order, and gives checked lookup by
 * number and the list captions.
 */
#include "publish/send_modes.h"

namespace caption::publish {

namespace {

// Each mode sits at its own number in the table.
constexpr bool tableInOrder()
{
    for (int n = 0; n < kSendModeCount; ++n) {
        if (modeNumber(mode_traits::kTable[std::size_t(n)].mode) != n)
            return false;
    }
    return true;
}
// traitsOf indexes by mode number, so a misplaced row has to stop the build.
static_assert(tableInOrder());

} // namespace

std::optional<SendMode> sendModeOfNumber(int number)
{
    if (number < 0 || number >= kSendModeCount)
        return std::nullopt;
    return mode_traits::kTable[std::size_t(number)].mode;
}

const QStringList &sendModeNames()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList names = [] {
        QStringList list;
        for (const SendModeTraits &traits : mode_traits::kTable)
            list << QString::fromUtf8(traits.caption);
        return list;
    }();
    return names;
}

} // namespace caption::publish
