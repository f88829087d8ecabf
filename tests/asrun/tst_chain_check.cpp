// The chain check on rows in memory: a whole chain passes, and each kind of damage is named at
// the first row it shows in.
#include "asrun/chain_check.h"
#include "asrun/row_digest.h"

#include <QTest>

using namespace caption;
using namespace caption::asrun;

namespace {

// Builds a row that is sound in itself. Only the id and the previous digest vary, and the message
// stays empty, so any message a test sets is a change.
Row sampleRow(qint64 id, const QString &previous)
{
    Row row;
    row.id = id;
    row.time = QStringLiteral("2026-12-18T10:58:22.123Z");
    row.utcOffset = 8 * 3600;
    row.source = QStringLiteral("captionctl");
    row.command = QStringLiteral("captions on");
    row.port = QStringLiteral("/dev/pts/3");
    row.addressing = QStringLiteral("broadcast");
    row.bytes = 6;
    row.framesDigest = framesDigest({QByteArray::fromHex("5A5BFF190100")});
    row.outcome = QStringLiteral("sent");
    row.previous = previous;
    // Must come last: the digest is taken from the row as filled so far, and a field changed
    // afterwards no longer matches it.
    row.digest = rowDigest(row);
    return row;
}

// Rows anchorId+1 … anchorId+count, each following the one before.
QList<Row> chainOf(int count, qint64 anchorId = 0, const QString &anchor = genesisDigest())
{
    QList<Row> rows;
    // The first row follows the anchor and each later one the digest just made. With a count of 5
    // and anchor 0 this gives rows 1 to 5.
    QString previous = anchor;
    for (int i = 1; i <= count; ++i) {
        rows.append(sampleRow(anchorId + i, previous));
        previous = rows.last().digest;
    }
    return rows;
}

// Gives the ends an undamaged log would have kept for these rows. Without rows the last row is the
// anchor itself, which describes an empty chain with nothing missing.
ChainEnds endsOf(const QList<Row> &rows, qint64 anchorId = 0,
                 const QString &anchor = genesisDigest())
{
    return {anchorId, anchor, rows.isEmpty() ? anchorId : rows.last().id,
            rows.isEmpty() ? anchor : rows.last().digest};
}

// Feeds the rows in order and stops at the first fault. The call to finish is needed even when
// every row passed: a row missing at the end leaves the others perfectly linked, so it shows only
// once no more rows come.
std::optional<ChainFault> check(const ChainEnds &ends, const QList<Row> &rows)
{
    ChainCheck chain(ends);
    for (const Row &row : rows)
        if (std::optional<ChainFault> fault = chain.add(row))
            return fault;
    return chain.finish();
}

} // namespace

class ChainCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void digests();
    void damage_data();
    void damage();
    void anchoredAfterPrune();
};

void ChainCheckTest::digests()
{
    // The same six bytes as in sampleRow, split into two frames, give the same digest: it covers
    // the joined bytes, not where one frame ends.
    QCOMPARE(framesDigest({QByteArray::fromHex("5A5BFF19"), QByteArray::fromHex("0100")}),
             QStringLiteral("9627e1c686fc33e1c992e773ad0de1dc83e1c32929aa771c84df5a53fb566d3b"));
    // A fixed value, so any change in how a row is turned into a digest fails here. Such a change
    // would also make logs already written fail their check.
    QCOMPARE(sampleRow(1, genesisDigest()).digest,
             QStringLiteral("7ccd2d162b83fcf44e896e4f9fb96388c7eed8c7c6ac5cbcf38dd2f9adc18760"));
}

// The word in the first column picks a branch in damage(). A word without a branch leaves the rows
// whole, as "none" does, so a new kind of damage needs its branch there as well.
void ChainCheckTest::damage_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("fault"); // empty: the chain holds

    QTest::newRow("whole") << "none"
                           << "";
    QTest::newRow("message edited") << "edit-message"
                                    << "row 3: edited";
    QTest::newRow("time edited") << "edit-time"
                                 << "row 3: edited";
    QTest::newRow("edited and its digest made again")
        << "edit-rehash"
        << "row 4: edited"; // row 4 no longer follows it
    QTest::newRow("a middle row deleted") << "delete-3"
                                          << "row 3: deleted";
    QTest::newRow("two middle rows deleted") << "delete-2-3"
                                             << "rows 2-3: deleted";
    QTest::newRow("the first row deleted") << "delete-1"
                                           << "row 1: deleted";
    QTest::newRow("the last row deleted") << "delete-5"
                                          << "row 5: deleted";
    // No row is ever added, so the range comes from the ends alone: after anchor 0, up to row 5.
    QTest::newRow("every row deleted") << "delete-all"
                                       << "rows 1-5: deleted";
    QTest::newRow("a row inserted at the end") << "insert-end"
                                               << "row 6: inserted";
    // Ids must lie above the anchor, which is 0 here, so row 0 cannot belong to the chain.
    QTest::newRow("a row inserted in front") << "insert-front"
                                             << "row 0: inserted";
    // The new row 5 links to row 4 and matches its own digest. Only the last digest kept in the
    // ends tells it from the real one.
    QTest::newRow("the last row's digest replaced") << "replace-last"
                                                    << "row 5: edited";
}

void ChainCheckTest::damage()
{
    QFETCH(QString, how);
    QFETCH(QString, fault);

    const QList<Row> whole = chainOf(5);
    // Taken from the whole chain before any damage. Taken afterwards, the ends would fit the
    // damaged rows and hide a loss or an addition at the end.
    const ChainEnds ends = endsOf(whole);
    QList<Row> rows = whole;
    // Indexes count from 0 and ids from 1, so rows[2] is row 3.
    if (how == "edit-message") {
        rows[2].message = QStringLiteral("changed");
    } else if (how == "edit-time") {
        rows[2].time = QStringLiteral("2026-12-18T10:58:22.124Z");
    } else if (how == "edit-rehash") {
        rows[2].outcome = QStringLiteral("refused");
        // Row 3 is sound in itself again, but row 4 still names its old digest, so the break is
        // found one row later.
        rows[2].digest = rowDigest(rows[2]);
    } else if (how == "delete-3") {
        rows.removeAt(2);
    } else if (how == "delete-2-3") {
        // Starts at index 1 and takes two, which are rows 2 and 3.
        rows.remove(1, 2);
    } else if (how == "delete-1") {
        rows.removeFirst();
    } else if (how == "delete-5") {
        rows.removeLast();
    } else if (how == "delete-all") {
        rows.clear();
    } else if (how == "insert-end") {
        // The added row is properly linked and digested; only its id, beyond the last one kept,
        // gives it away.
        rows.append(sampleRow(6, rows.last().digest));
    } else if (how == "insert-front") {
        rows.prepend(sampleRow(0, genesisDigest()));
    } else if (how == "replace-last") {
        // rows[3] is row 4, the row that the replacement has to follow.
        Row last = sampleRow(5, rows[3].digest);
        last.message = QStringLiteral("another");
        last.digest = rowDigest(last);
        rows.last() = last;
    }

    const std::optional<ChainFault> found = check(ends, rows);
    // Cuts the text at the first " (", so "row 3: edited (reason)" is compared as "row 3: edited".
    // No fault gives an empty text.
    QCOMPARE(found ? found->text().section(QLatin1String(" ("), 0, 0) : QString(), fault);
}

void ChainCheckTest::anchoredAfterPrune()
{
    const QList<Row> whole = chainOf(5);
    // Rows 1-2 pruned: the chain now starts after row 2, on its digest.
    const QList<Row> kept = whole.mid(2);
    QCOMPARE(check(endsOf(kept, 2, whole[1].digest), kept), std::nullopt);
    // Anchored on the wrong digest, the first row kept no longer follows.
    const std::optional<ChainFault> wrongAnchor = check(endsOf(kept, 2, whole[0].digest), kept);
    // Guards the read through the optional below. Row 3 names the digest of row 2, while this
    // anchor held that of row 1.
    QVERIFY(wrongAnchor);
    QCOMPARE(wrongAnchor->text(),
             QStringLiteral("row 3: edited (it does not follow the digest of row 2)"));
    // Every row pruned: nothing left, nothing missing.
    QCOMPARE(check(endsOf({}, 5, whole[4].digest), {}), std::nullopt);
}

QTEST_GUILESS_MAIN(ChainCheckTest)
#include "tst_chain_check.moc"
