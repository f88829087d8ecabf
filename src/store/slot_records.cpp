#include "store/slot_records.h"

#include "store/gbk.h"

#include "store/app_paths.h"
#include "store/regular_files.h"
#include "store/text_files.h"

#include <QList>
#include <QLockFile>

namespace caption::store {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr int kRecordedListWidth = 35;
// A read-change-write takes milliseconds; a holder this long is stuck, not busy.
constexpr int kLockWaitMs = 5000;

// Another console or a captionctl from a script may record into the same file at the same
// moment: each read-change-write of a record holds the lock file beside it, so no update is
// written over with an older read.
class RecordLock
{
public:
    explicit RecordLock(const QString &recordPath) : m_lock(recordPath + QStringLiteral(".lock"))
    {
        // Only a lock whose program has ended is taken over: a write never takes long enough
        // for its age to say anything.
        m_lock.setStaleLockTime(0);
        m_locked = m_lock.tryLock(kLockWaitMs);
    }
    bool locked() const { return m_locked; }
    // Why the record is not written, when it is because of the lock.
    QString failure() const
    {
        return !m_locked && m_lock.error() == QLockFile::LockFailedError ? kRecordBusy : QString();
    }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

QStringList placeholderLines(int slotCount)
{
    QStringList lines;
    for (int n = 1; n <= slotCount; ++n)
        lines << slotPrefix(n) + kNoRecord;
    return lines;
}

// The file's lines, exactly `slotCount` of them, and whether the file is missing or refused
// (when it is not a regular file of a record's size, which is then never written over).
struct SlotLines
{
    QStringList lines;
    FileRefusal refusal = FileRefusal::None;
    bool missing() const { return refusal == FileRefusal::Missing; }
    bool refused() const { return refusal != FileRefusal::None && !missing(); }
};

SlotLines readSlotLines(const QString &path, int slotCount)
{
    const FileRead read = readRegularFile(path, kTextFileCap);
    SlotLines slotLines;
    slotLines.refusal = read.refusal;
    slotLines.lines = splitLines(fromGbk(read.bytes)).mid(0, slotCount);
    for (int n = int(slotLines.lines.size()) + 1; n <= slotCount; ++n)
        slotLines.lines << slotPrefix(n) + kNoRecord;
    return slotLines;
}

} // namespace

QString recordPath(const AppPaths &paths, const QString &name)
{
    return paths.saveFile(name + QStringLiteral(".TXT"));
}

QString slotPrefix(int slot)
{
    return QStringLiteral("[%1]:").arg(slot, 2, 10, QLatin1Char('0'));
}

QString shortenForList(const QString &line, int limit)
{
    if (codePage936Width(line) <= limit)
        return line;
    CodePage936 codePage;
    QString kept;
    int width = 0;
    for (const char32_t character : line.toUcs4()) {
        kept += QString::fromUcs4(&character, 1);
        width += codePage.width(character);
        if (width > limit)
            break;
    }
    return kept + QStringLiteral(" …");
}

SlotList loadSlotList(const AppPaths &paths, const SlotRecordFile &file)
{
    SlotList list;
    const QString path = recordPath(paths, file.name);
    SlotLines read = readSlotLines(path, file.slotCount);
    if (read.missing()) {
        // Made under the lock, and only when still missing: another program may have
        // recorded a slot since.
        const RecordLock lock(path);
        if (lock.locked())
            read = readSlotLines(path, file.slotCount);
        if (!lock.locked()) {
            list.saved = false;
            list.failure = lock.failure();
        } else if (read.missing()) {
            list.saved = writeLines(path, placeholderLines(file.slotCount));
        }
    }
    if (read.refused()) {
        list.saved = false;
        list.failure = refusalReason(read.refusal);
    }
    list.lines = read.lines;
    QStringList shown;
    for (const QString &line : list.lines)
        shown << shortenForList(line);
    list.listText = shown.join(kLineEnd);
    return list;
}

SlotList recordSlot(const AppPaths &paths, const SlotRecordFile &file, int slot,
                    const QString &content)
{
    SlotList list;
    const QString path = recordPath(paths, file.name);
    const RecordLock lock(path);
    const SlotLines read = readSlotLines(path, file.slotCount);
    list.lines = read.lines;
    if (slot >= 1 && slot <= file.slotCount) {
        QString oneLine = content;
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        list.lines[slot - 1] = slotPrefix(slot) + oneLine;
    }
    if (!lock.locked()) {
        list.saved = false;
        list.failure = lock.failure();
    } else if (read.refused()) {
        list.saved = false;
        list.failure = refusalReason(read.refusal);
    } else {
        list.saved = writeLines(path, list.lines);
    }
    QStringList shown;
    for (const QString &line : list.lines)
        shown << line.left(kRecordedListWidth);
    list.listText = shown.join(kLineEnd);
    return list;
}

bool writeTextRecord(const AppPaths &paths, const QString &name, const QString &text)
{
    if (text.isEmpty())
        return true;
    return writeText(recordPath(paths, name), text);
}

QString readTextRecord(const AppPaths &paths, const QString &name)
{
    // Read as it was written: line breaks inside the text stay as they are.
    return withoutFinalLineEnd(readText(recordPath(paths, name)).value_or(QString()));
}

} // namespace caption::store
