/*
 * Puts typed text through the checks of the number fields and compares the value and the message
 * that come back. Tables hold the text with its expected result for each kind of field, and a
 * single switch leads from the kind to the check it belongs to, so one test body serves them all.
 * The tables fix the rules at the edges: what happens just above a limit, at halves, below zero
 * and with full-width digits. A second, smaller test covers the step at sending, where an empty
 * field is no longer accepted.
 */
#include "base/number_fields.h"

#include <QTest>

using namespace caption::base;
namespace M = caption::base::FieldMessages;

namespace {

// Travels through the test table as an int and is cast back in everyFieldKind, so the enum needs
// no registration with Qt.
enum Kind {
    SendPosition,
    StaticPosition,
    ScrollPosition,
    StaticDotSize,
    SendDotSize,
    CycleInterval,
    Seconds,
    AddressField,
    WriterAddress,
    AddressBookEntry
};

// The two panels and the scroll parameters share one position check and are told apart by its
// second argument; dot sizes work the same way.
FieldCheck check(Kind kind, const QString &text)
{
    switch (kind) {
    case SendPosition:
        return checkVerticalPosition(text, PositionField::SendPanel);
    case StaticPosition:
        return checkVerticalPosition(text, PositionField::StaticPanel);
    case ScrollPosition:
        return checkVerticalPosition(text, PositionField::ScrollParameters);
    case StaticDotSize:
        return checkDotSize(text, DotSizeField::StaticPanel);
    case SendDotSize:
        return checkDotSize(text, DotSizeField::SendPanel);
    case CycleInterval:
        return checkCycleInterval(text);
    case Seconds:
        return checkSeconds(text);
    case AddressField:
        return checkAddressField(text);
    case WriterAddress:
        return checkWriterAddress(text);
    // Leaves the switch for the return at the end, so the function returns on every path. Without
    // a default label the compiler can still warn about a new kind that has no case.
    case AddressBookEntry:
        break;
    }
    return checkAddressBookEntry(text);
}

constexpr int kNone = -1; // no value: empty, or refused

// One line of a table. The text is kept as UTF-8 bytes, which lets full-width digits stand in the
// tables, and is decoded when the row is added. An empty message means the text is accepted.
struct Row
{
    const char *typed;
    int value;
    QString message;
};

} // namespace

class NumberFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldKind_data();
    void everyFieldKind();
    void emptyAtSending_data();
    void emptyAtSending();
};

void NumberFieldsTest::everyFieldKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");

    // Builds each row name from the field and the text, such as send position "590", so a failure
    // says at once which input it was.
    const auto rows = [](Kind kind, const char *name, const QList<Row> &table) {
        for (const Row &r : table)
            QTest::addRow("%s \"%s\"", name, r.typed)
                << int(kind) << QString::fromUtf8(r.typed) << r.value << r.message;
    };
    const QString none;

    // The three position fields follow the same rules up to 590 and differ only in the message for
    // a value that is too large, so one table serves them all.
    for (const auto &[kind, name, tooLarge] :
         {std::tuple{SendPosition, "send position", M::PositionTooLarge},
          std::tuple{ScrollPosition, "scroll position", M::PositionTooLarge},
          std::tuple{StaticPosition, "static position", M::StaticPositionTooLarge}}) {
        // Limits apply to the number as typed: 590.4 is refused although it would round to 590,
        // and -0.4 although it would round to 0. Accepted fractions are rounded with halves going
        // to the even neighbour, so 150.5 gives 150 and 151.5 gives 152. Exponents are read,
        // hexadecimal is not.
        rows(kind, name,
             {{"", kNone, none},
              {" 7 ", 7, none},
              {"+7", 7, none},
              {"590", 590, none},
              {"590.4", kNone, tooLarge},
              {"590.6", kNone, tooLarge},
              {"-0", 0, none},
              {"-0.4", kNone, M::NotNumber},
              {"0", 0, none},
              {"1e3", kNone, tooLarge},
              {"1e2", 100, none},
              {"400.0", 400, none},
              {"150.5", 150, none},
              {"151.5", 152, none},
              {"-5", kNone, M::NotNumber},
              {"0x10", kNone, M::NotNumber},
              {"abc", kNone, M::NotNumber},
              {"nan", kNone, M::NotNumber},
              {"inf", kNone, M::NotNumber},
              {"１２", 12, none},
              {"－５", kNone, M::NotNumber},
              {"１５０．５", 150, none}});
    }

    // The upper limit lies between 310.2 and 310.4 as typed, so the first is accepted as 310 and
    // the second refused, though both round to 310. At the lower end 0.6 is refused although it
    // would round to 1, while 1.5 gives 2.
    rows(StaticDotSize, "static dot size",
         {{"", kNone, none},
          {" 7 ", 7, none},
          {"+7", 7, none},
          {"310", 310, none},
          {"310.2", 310, none},
          {"310.4", kNone, M::StaticDotSizeTooLarge},
          {"310.6", kNone, M::StaticDotSizeTooLarge},
          {"590", kNone, M::StaticDotSizeTooLarge},
          {"1e3", kNone, M::StaticDotSizeTooLarge},
          {"1.5", 2, none},
          {"0.6", kNone, M::NotNumber},
          {"0.5", kNone, M::NotNumber},
          {"0", kNone, M::NotNumber},
          {"-0", kNone, M::NotNumber},
          {"-400", kNone, M::NotNumber},
          {"0x10", kNone, M::NotNumber},
          {"nan", kNone, M::NotNumber},
          {"inf", kNone, M::NotNumber},
          {"１２", 12, none},
          {"－５", kNone, M::NotNumber}});
    // Here the rounded number counts as well: 364.4 goes out as 364, but 364.85 would become 365,
    // which is refused when typed directly.
    rows(SendDotSize, "send dot size",
         {{"", kNone, none},
          {" 7 ", 7, none},
          {"364", 364, none},
          {"364.4", 364, none},
          // Its square is within the limit as typed, but 365 would go out.
          {"364.85", kNone, M::SendDotSizeTooLarge},
          {"365", kNone, M::SendDotSizeTooLarge},
          {"590", kNone, M::SendDotSizeTooLarge},
          {"0", kNone, M::NotNumber},
          {"-400", kNone, M::NotNumber},
          {"nan", kNone, M::NotNumber},
          {"１２", 12, none}});

    // Unlike a dot size, an interval may be 0. The upper limit is again on the typed number, so
    // 60000.4 is refused, while 590.6 is simply rounded up to 591 and 30.5 goes to the even 30.
    rows(CycleInterval, "cycle interval",
         {{"", kNone, none},
          {" 7 ", 7, none},
          {"+7", 7, none},
          {"590.4", 590, none},
          {"590.6", 591, none},
          {"30.5", 30, none},
          {"-0", 0, none},
          {"-0.4", kNone, M::IntervalInvalid},
          {"1e3", 1000, none},
          {"60000", 60000, none},
          {"60000.4", kNone, M::IntervalTooLarge},
          {"60000.6", kNone, M::IntervalTooLarge},
          {"-5", kNone, M::IntervalInvalid},
          {"0x10", kNone, M::IntervalInvalid},
          {"nan", kNone, M::IntervalInvalid},
          {"inf", kNone, M::IntervalInvalid},
          {"１２", 12, none},
          {"－５", kNone, M::IntervalInvalid}});

    // A negative number of seconds is accepted: it means no auto-close.
    rows(Seconds, "seconds",
         {{"", kNone, none},
          {" 7 ", 7, none},
          {"+7", 7, none},
          {"590.6", 591, none},
          {"2.5", 2, none},
          {"-0", 0, none},
          {"-0.4", 0, none},
          {"-5", -1, none},
          {"-1e300", -1, none},
          {"－５", -1, none},
          {"1e3", 1000, none},
          {"60000", 60000, none},
          {"60000.4", kNone, M::SecondsTooLarge},
          {"60000.6", kNone, M::SecondsTooLarge},
          {"1e9", kNone, M::SecondsTooLarge},
          {"0x10", kNone, M::SecondsInvalid},
          {"nan", kNone, M::SecondsInvalid},
          {"inf", kNone, M::SecondsInvalid},
          {"-inf", kNone, M::SecondsInvalid},
          {"１２", 12, none}});

    // Rounding may reach the limit but not come down to it: 254.6 is accepted as 255, while 255.4
    // is refused. A negative number is refused even when it would round to 0.
    rows(AddressField, "address field",
         {{"", kNone, none},
          {" 7 ", 7, none},
          {"+7", 7, none},
          {"254.6", 255, none},
          {"255", 255, none},
          {"255.4", kNone, M::AddressTooLarge},
          {"255.6", kNone, M::AddressTooLarge},
          {"590", kNone, M::AddressTooLarge},
          {"1e3", kNone, M::AddressTooLarge},
          {"-0", 0, none},
          {"-0.4", kNone, M::AddressInvalid},
          {"-5", kNone, M::AddressInvalid},
          {"0x10", kNone, M::AddressInvalid},
          {"nan", kNone, M::AddressInvalid},
          {"inf", kNone, M::AddressInvalid},
          {"１２", 12, none},
          {"－５", kNone, M::AddressInvalid}});

    // Checked as typed: 254.4 is above 254, and 254.6 would renumber every device to 255.
    rows(WriterAddress, "writer address",
         {{"", kNone, M::DeviceAddressInvalid},
          {" 7 ", 7, none},
          {"+7", 7, none},
          {"254", 254, none},
          {"253.5", 254, none},
          {"254.4", kNone, M::DeviceAddressTooLarge},
          {"254.5", kNone, M::DeviceAddressTooLarge},
          {"254.6", kNone, M::DeviceAddressTooLarge},
          {"255", kNone, M::DeviceAddressTooLarge},
          {"590", kNone, M::DeviceAddressTooLarge},
          {"1e3", kNone, M::DeviceAddressTooLarge},
          {"-0", 0, none},
          {"-0.4", kNone, M::DeviceAddressInvalid},
          {"-5", kNone, M::DeviceAddressInvalid},
          {"0x10", kNone, M::DeviceAddressInvalid},
          {"abc", kNone, M::DeviceAddressInvalid},
          {"nan", kNone, M::DeviceAddressInvalid},
          {"inf", kNone, M::DeviceAddressInvalid},
          {"１２", 12, none},
          {"－５", kNone, M::DeviceAddressInvalid}});

    // While typing a book entry only non-numbers and 256 or more are refused.
    rows(AddressBookEntry, "book entry",
         {{"", kNone, none},
          {" 7 ", 7, none},
          {"+7", 7, none},
          {"255", 255, none},
          {"255.4", kNone, M::AddressTooLarge},
          {"255.6", kNone, M::AddressTooLarge},
          {"590", kNone, M::AddressTooLarge},
          {"1e3", kNone, M::AddressTooLarge},
          {"-0", 0, none},
          {"-0.4", kNone, none},
          {"-5", kNone, none},
          {"0x10", kNone, M::DeviceAddressInvalid},
          {"nan", kNone, M::DeviceAddressInvalid},
          {"inf", kNone, M::DeviceAddressInvalid},
          {"１２", 12, none},
          {"－５", kNone, none}});
}

void NumberFieldsTest::everyFieldKind()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, message);
    // The check gives either a number or none, and value_or turns none into kNone so that both fit
    // the int column. The message is compared first, so a wrong one ends the test before the value
    // is looked at.
    const FieldCheck result = check(Kind(kind), typed);
    QCOMPARE(result.message, message);
    QCOMPARE(result.value.value_or(kNone), value);
}

// A position check alone lets an empty field pass without a message, as the tables above show.
// Here requireValue is put after it, and a missing value becomes a fault.
void NumberFieldsTest::emptyAtSending_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << kNone << M::PositionRequired;
    QTest::newRow("a number") << QStringLiteral("150") << 150 << QString();
    // A refused number has no value either, yet the message must stay the one that says what is
    // wrong with it, not turn into the one for an empty field.
    QTest::newRow("refused keeps its own message") << QStringLiteral("-5") << kNone << M::NotNumber;
}

void NumberFieldsTest::emptyAtSending()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, message);
    // The order matters: the position is checked first, and requireValue works on that result,
    // which already holds a value, a message or neither.
    const FieldCheck result =
        requireValue(checkVerticalPosition(typed, PositionField::SendPanel), M::PositionRequired);
    QCOMPARE(result.message, message);
    QCOMPARE(result.value.value_or(kNone), value);
}

QTEST_GUILESS_MAIN(NumberFieldsTest)
#include "tst_number_fields.moc"
