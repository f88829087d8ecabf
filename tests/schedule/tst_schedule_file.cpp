// savefiles/schedule.json: what a hand-edited file with a fault is refused with, and that the
// file is taken as written.
#include "schedule/schedule_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace caption::schedule;

// Faults are told with their place: a line number where the text is not sound JSON, otherwise the
// field and, for a fault inside one cue, its number counted from 1 and its name. The tests also
// cover the separate state file, which keeps a time for each name.
class ScheduleFileTest : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void roundTrip();
    void missingFileIsEmpty();
    void firedState();
};

void ScheduleFileTest::refused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("fault");

    QTest::newRow("missing comma, line 4")
        << QByteArray("{\n  \"cues\": [\n    {\"name\": \"a\"\n     \"command\": \"captions\"}\n"
                      "  ]\n}\n")
        << "line 4: unterminated object";
    QTest::newRow("cut short, last line")
        << QByteArray("{\n  \"cues\": [\n    {\"name\": \"a\",\n") << "line 4: unterminated object";
    // The misspelt key is reported as a missing cue list, not as an unknown field.
    QTest::newRow("no cue list") << QByteArray("{\"cue\": []}")
                                 << "field \"cues\": must be a list of cues";
    QTest::newRow("time of day")
        << QByteArray(R"({"cues": [{"name": "sponsor", "when": {"daily": "25:00"},
                        "command": "captions", "arguments": ["on"]}]})")
        << "cue 1 (\"sponsor\"), field \"when.daily\": must be a time of day HH:MM or HH:MM:SS";
    // One wrong day refuses the whole rule, and with it the file, although the first cue is sound.
    QTest::newRow("second cue, weekday")
        << QByteArray(R"({"cues": [
            {"name": "a", "when": {"daily": "19:00"}, "command": "captions"},
            {"name": "b", "when": {"weekly": "MON,FRY", "time": "19:00"}, "command": "captions"}]})")
        << "cue 2 (\"b\"), field \"when.weekly\": must be weekdays "
           "MON,TUE,WED,THU,FRI,SAT,SUN";
    QTest::newRow("unknown field")
        << QByteArray(R"({"cues": [{"name": "a", "enabeld": false, "when": {"daily": "19:00"},
                        "command": "captions"}]})")
        << "cue 1 (\"a\"), field \"enabeld\": is not known";
    QTest::newRow("enabled as text")
        << QByteArray(R"({"cues": [{"name": "a", "enabled": "no", "when": {"daily": "19:00"},
                        "command": "captions"}]})")
        << "cue 1 (\"a\"), field \"enabled\": must be true or false";
    // Without a name the place is given by the number alone. A missing field gets the same message
    // as one of the wrong type.
    QTest::newRow("no name")
        << QByteArray(R"({"cues": [{"when": {"daily": "19:00"}, "command": "captions"}]})")
        << "cue 1, field \"name\": must be a text";
    // The "at" rule is the one taken, so "daily" is left over and reported as an unknown field.
    QTest::newRow("two rules")
        << QByteArray(
               R"({"cues": [{"name": "a", "when": {"daily": "19:00", "at": "2026-12-24T19:00"},
                        "command": "captions"}]})")
        << "cue 1 (\"a\"), field \"when.daily\": is not known";
    // A repeating cue needs both ends of its window; "from" alone is not enough.
    QTest::newRow("every without window")
        << QByteArray(R"({"cues": [{"name": "a", "when": {"every": "10m", "from": "18:00"},
                        "command": "captions"}]})")
        << "cue 1 (\"a\"), field \"when.to\": must be a text";
    // A number is refused among the arguments, whereas options, in the next row, may be numbers.
    QTest::newRow("argument not a text")
        << QByteArray(R"({"cues": [{"name": "a", "when": {"daily": "19:00"},
                        "command": "call-page", "arguments": [3]}]})")
        << "cue 1 (\"a\"), field \"arguments\": must be a list of texts";
    QTest::newRow("option a list")
        << QByteArray(R"({"cues": [{"name": "a", "when": {"daily": "19:00"},
                        "command": "scroll", "options": {"small": [1]}}]})")
        << "cue 1 (\"a\"), field \"options.small\": must be true, false, a text or a number";
    QTest::newRow("same name twice")
        << QByteArray(R"({"cues": [{"name": "a", "when": {"daily": "19:00"}, "command": "captions"},
                                  {"name": "a", "when": {"daily": "20:00"}, "command": "captions"}]})")
        << "field \"name\": \"a\" names two cues";
}

void ScheduleFileTest::refused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, fault);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("schedule.json"));
    {
        // The enclosing block closes the file, and so flushes it, before readSchedule opens the
        // path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    const ScheduleLoad load = readSchedule(path);
    QCOMPARE(load.fault, fault);
    // Sound cues in a faulty file are not handed out either. The bytes compared below show that
    // reading did not rewrite the file.
    QVERIFY(load.cues.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), json);
}

void ScheduleFileTest::roundTrip()
{
    Cue daily;
    daily.name = QStringLiteral("赞助 19:58");
    daily.when.kind = Rule::Kind::Daily;
    daily.when.time = QTime(19, 58);
    daily.command = QStringLiteral("scroll");
    daily.arguments = {QStringLiteral("今晚八点")};
    daily.options = {{QStringLiteral("small"), true}, {QStringLiteral("close-after"), "30"}};
    daily.port = QStringLiteral("COM2");
    daily.to = QStringLiteral("queue:3,7");
    Cue every;
    every.name = QStringLiteral("notice");
    every.enabled = false;
    every.when.kind = Rule::Kind::Every;
    every.when.everySeconds = 600;
    // This window runs over midnight, from 22:00 to 02:00, so an end earlier than its start must
    // be accepted.
    every.when.from = QTime(22, 0);
    every.when.to = QTime(2, 0);
    every.command = QStringLiteral("captions");
    every.arguments = {QStringLiteral("on")};
    // The copies carry over enabled = false, the command and its argument; just the name and the
    // rule are replaced.
    Cue weekly = every;
    weekly.name = QStringLiteral("weekly");
    // Days are numbered from Monday as 1, so 1 and 5 are written as MON,FRI. The nine seconds
    // would be lost if times were cut to minutes.
    weekly.when = Rule{Rule::Kind::Weekly, {}, QTime(7, 5, 9), {1, 5}, 0, {}, {}};
    Cue once = every;
    once.name = QStringLiteral("once");
    once.when = Rule{Rule::Kind::Once, QDate(2026, 12, 24), QTime(19, 58), {}, 0, {}, {}};

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("schedule.json"));
    const QList<Cue> cues{daily, every, weekly, once};
    // The result is a fault text, empty on success, where writeFiredState gives a bool.
    QCOMPARE(writeSchedule(path, cues), QString());
    const ScheduleLoad load = readSchedule(path);
    QCOMPARE(load.fault, QString());
    QCOMPARE(load.cues, cues);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Seconds are written even when they are 0, though the reader also takes a time such as 19:00.
    QVERIFY(text.contains("\"daily\": \"19:58:00\""));
    QVERIFY(text.contains("\"weekly\": \"MON,FRI\""));
    QVERIFY(text.contains("\"at\": \"2026-12-24T19:58:00\""));
    QVERIFY(text.contains("\"every\": \"10m\""));
    QVERIFY(text.contains("今晚八点")); // UTF-8, not escaped
}

void ScheduleFileTest::missingFileIsEmpty()
{
    QTemporaryDir folder;
    const ScheduleLoad load = readSchedule(folder.filePath(QStringLiteral("schedule.json")));
    QVERIFY(load.ok());
    QVERIFY(load.cues.isEmpty());
}

void ScheduleFileTest::firedState()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("schedule-state.json"));
    const QMap<QString, QDateTime> fired{
        {QStringLiteral("a"),
         QDateTime::fromString("2026-12-18T11:58:00.250Z", Qt::ISODateWithMs)}};
    QVERIFY(writeFiredState(path, fired));
    // The 250 ms must survive for the two times to be equal; the file holds them in UTC, marked by
    // the Z.
    QCOMPARE(readFiredState(path), fired);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\"a\": \"2026-12-18T11:58:00.250Z\""));
}

// Runs with a QCoreApplication, as nothing in these tests needs a window.
QTEST_GUILESS_MAIN(ScheduleFileTest)
#include "tst_schedule_file.moc"
