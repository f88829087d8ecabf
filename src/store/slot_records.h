#pragma once

#include <QString>
#include <QStringList>

namespace caption::store {

class AppPaths;

// A record file that mirrors one kind of device slot, one line a slot.
struct SlotRecordFile
{
    QString name; // the file is savefiles/<name>.TXT
    int slotCount;
};

inline const SlotRecordFile kLargeMessages{QStringLiteral("DXD"), 30};
inline const SlotRecordFile kSmallMessages{QStringLiteral("DXX"), 30};
inline const SlotRecordFile kShortcuts{QStringLiteral("ZhKj16"), 16};
inline const SlotRecordFile kStaticPictures{QStringLiteral("JzPic"), 12};

// The content of a slot the console never stored anything in.
inline const QString kNoRecord = QStringLiteral("计算机无信息记录(设备端未知)");

// The file of a slot record or a whole-text record: savefiles/<name>.TXT.
QString recordPath(const AppPaths &paths, const QString &name);

// "[07]:", "[10]:".
QString slotPrefix(int slot);

// Why a record was not written when another program kept it locked past the wait.
inline const QString kRecordBusy = QStringLiteral("另一个程序正在写入此记录，等待超时");

struct SlotList
{
    QStringList lines; // the full lines, slot 1 first
    QString listText;  // as the compose box shows it
    bool saved = true; // false when the file could not be written
    QString failure;   // why not, when it is known
};

// The records of a kind; a missing file is made with placeholders. A file with fewer lines
// than slotCount reads the missing ones as placeholders; lines beyond the slotCount are ignored.
SlotList loadSlotList(const AppPaths &paths, const SlotRecordFile &file);

// Records what slot n (1-based) now holds; line breaks in the content become spaces. The
// read-change-write holds the record's lock file (<name>.TXT.lock), waiting a few seconds
// at most for another program to finish.
SlotList recordSlot(const AppPaths &paths, const SlotRecordFile &file, int slot,
                    const QString &content);

// A line within limit code page 936 bytes, or cut after the character that passes the limit
// and followed by " …".
QString shortenForList(const QString &line, int limit = 64);

// The last text sent in a send mode. An empty text leaves the record as it was.
namespace TextRecord {
inline const QString ScrollLarge = QStringLiteral("Fszk_Gdd");
inline const QString ScrollSmall = QStringLiteral("Fszk_Gdx");
inline const QString CustomFont = QStringLiteral("Fs_User_JzChar");
inline const QString StaticLarge = QStringLiteral("Fszk_jzd");
inline const QString StaticSmall = QStringLiteral("Fszk_jzx");
} // namespace TextRecord

[[nodiscard]] bool writeTextRecord(const AppPaths &paths, const QString &name, const QString &text);
// The stored text; a line break at its very end is not read back. Empty when missing.
QString readTextRecord(const AppPaths &paths, const QString &name);

} // namespace caption::store
