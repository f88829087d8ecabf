#include "store/slot_records.h"

#include "store/gbk.h"

#include "store/app_paths.h"
#include "store/text_files.h"
#include <QList>

namespace caption::store {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr int kRecordedListWidth = 35;

QStringList placeholderLines(int slotCount)
{
    QStringList lines;
    for (int n = 1; n <= slotCount; ++n)
        lines << slotPrefix(n) + kNoRecord;
    return lines;
}

// The file's lines, exactly `slotCount` of them.
QStringList readSlotLines(const QString &path, int slotCount, bool *existed)
{
    const std::optional<QStringList> read = readLines(path);
    *existed = read.has_value();
    QStringList lines = read.value_or(QStringList()).mid(0, slotCount);
    for (int n = int(lines.size()) + 1; n <= slotCount; ++n)
        lines << slotPrefix(n) + kNoRecord;
    return lines;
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
    bool existed = false;
    list.lines = readSlotLines(recordPath(paths, file.name), file.slotCount, &existed);
    if (!existed)
        list.saved = writeLines(recordPath(paths, file.name), placeholderLines(file.slotCount));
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
    bool existed = false;
    list.lines = readSlotLines(recordPath(paths, file.name), file.slotCount, &existed);
    if (slot >= 1 && slot <= file.slotCount) {
        QString oneLine = content;
        oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        list.lines[slot - 1] = slotPrefix(slot) + oneLine;
    }
    list.saved = writeLines(recordPath(paths, file.name), list.lines);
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
