/*
 * Turns the text typed into a field into a whole number or a refusal message. A check parses with
 * typedValue(), tests the limits on the value as typed and only then rounds it. Its result holds a
 * number, a message or neither, as for an empty field where one is allowed; requireValue() turns
 * that last case into a refusal.
 */
#include "base/number_fields.h"

#include <algorithm>
#include <cmath>

namespace caption::base {

namespace {

// Full-width forms (U+FF01 … U+FF5E) of the characters a number is written with.
QString halfWidthNumber(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        const bool digit = u >= 0xFF10 && u <= 0xFF19;
        // U+FF15 becomes 0xFF15 - 0xFF01 + 0x21 = 0x35, the digit 5. Other full-width characters
        // stay and make the parse fail.
        if (digit || u == 0xFF0B || u == 0xFF0D || u == 0xFF0E) // ＋ － ．
            c = QChar(char16_t(u - 0xFF01 + 0x21));
    }
    return result;
}

// What passed its limits as typed goes out as a whole number, halves to even.
FieldCheck accepted(double typed)
{
    // The cast needs a value within int, so callers test their limits first.
    return {int(wholeNumber(typed)), QString()};
}

FieldCheck refusedWith(const QString &message)
{
    return {std::nullopt, message};
}

} // namespace

std::optional<double> typedValue(const QString &text)
{
    bool isNumber = false;
    const double value = halfWidthNumber(text.trimmed()).toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// 2.5 gives 2 and 3.5 gives 4; -0.4 gives plain 0.
double wholeNumber(double value)
{
    // nearbyint in the default rounding mode rounds halves to even; +0.0 for a negative zero.
    return std::nearbyint(value) + 0.0;
}

std::optional<double> typedNumber(const QString &text)
{
    const std::optional<double> value = typedValue(text);
    if (!value)
        return std::nullopt;
    return wholeNumber(*value);
}

FieldCheck requireValue(const FieldCheck &check, const QString &emptyMessage)
{
    // A refusal already made keeps its own message.
    if (!check.value && !check.refused())
        return refusedWith(emptyMessage);
    return check;
}

FieldCheck checkVerticalPosition(const QString &text, PositionField field)
{
    if (text.isEmpty())
        return {};
    const std::optional<double> value = typedValue(text);
    // Tested before rounding, so -0.4 is refused although it would round to 0.
    if (!value || *value < 0)
        return refusedWith(FieldMessages::NotNumber);
    if (*value > kMaxVerticalPosition)
        return refusedWith(field == PositionField::StaticPanel
                               ? FieldMessages::StaticPositionTooLarge
                               : FieldMessages::PositionTooLarge);
    return accepted(*value);
}

FieldCheck checkDotSize(const QString &text, DotSizeField field)
{
    if (text.isEmpty())
        return {};
    const std::optional<double> value = typedValue(text);
    if (!value || *value < 1)
        return refusedWith(FieldMessages::NotNumber);
    const bool staticPanel = field == DotSizeField::StaticPanel;
    const double maxDots = staticPanel ? 96256 : 133120;
    // Both as typed and as sent: 364.8 passes as typed but goes out as 365.
    const double sent = wholeNumber(*value);
    // The limit is on the square of the size. 364.8 typed gives 133079.04, within 133120, but 365
    // gives 133225 and is refused. On the static panel 310.3 fails as typed with 96286.09, over
    // 96256, though 310 would fit.
    if (*value * *value > maxDots || sent * sent > maxDots)
        return refusedWith(staticPanel ? FieldMessages::StaticDotSizeTooLarge
                                       : FieldMessages::SendDotSizeTooLarge);
    return accepted(*value);
}

FieldCheck checkCycleInterval(const QString &text)
{
    if (text.isEmpty())
        return {};
    const std::optional<double> value = typedValue(text);
    if (!value || *value < 0)
        return refusedWith(FieldMessages::IntervalInvalid);
    if (*value > kMaxCycleInterval)
        return refusedWith(FieldMessages::IntervalTooLarge);
    return accepted(*value);
}

FieldCheck checkSeconds(const QString &text)
{
    if (text.isEmpty())
        return {};
    const std::optional<double> value = typedValue(text);
    if (!value)
        return refusedWith(FieldMessages::SecondsInvalid);
    if (*value > kMaxSeconds)
        return refusedWith(FieldMessages::SecondsTooLarge);
    // Negative numbers are not refused here but raised to -1: -5 gives -1, while -0.4 rounds to 0.
    // Doing this before the cast keeps a huge negative within int.
    return {int(std::max(wholeNumber(*value), -1.0)), QString()};
}

FieldCheck checkAddressField(const QString &text)
{
    if (text.isEmpty())
        return {};
    const std::optional<double> value = typedValue(text);
    if (!value || *value < 0)
        return refusedWith(FieldMessages::AddressInvalid);
    // 255.4 is refused although it would round to 255.
    if (*value > 255)
        return refusedWith(FieldMessages::AddressTooLarge);
    return accepted(*value);
}

FieldCheck checkWriterAddress(const QString &text)
{
    // An empty text has no early return here: it fails to parse and is refused as invalid.
    const std::optional<double> value = typedValue(text);
    if (!value || *value < 0)
        return refusedWith(FieldMessages::DeviceAddressInvalid);
    if (*value > 254)
        return refusedWith(FieldMessages::DeviceAddressTooLarge);
    return accepted(*value);
}

FieldCheck checkAddressBookEntry(const QString &text)
{
    if (text.isEmpty())
        return {};
    const std::optional<double> value = typedValue(text);
    if (!value)
        return refusedWith(FieldMessages::DeviceAddressInvalid);
    // Only the upper limit refuses a number here; a negative one gives the same result as an empty
    // field.
    if (*value > 255)
        return refusedWith(FieldMessages::AddressTooLarge);
    // A negative number passes here; adding the row refuses it.
    return *value < 0 ? FieldCheck{} : accepted(*value);
}

} // namespace caption::base
