#pragma once

#include "link/addressing.h"
#include "link/operation_context.h"
#include "store/slot_records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Combination shortcuts: text segments and stored picture messages, assembled on the PC and
// stored in one of sixteen device slots with 0x80.
namespace caption::publish {

struct ShortcutPayload
{
    QByteArray payload;
    QString record; // the line recorded in ZhKj16
};

// The item list ("Chr:" and "Pic:" lines, each ended by CR LF) as 0x80's payload.
ShortcutPayload buildShortcutPayload(const QString &itemList, int size);

// Frame 1, the queue as a write of its own, the payload.
QList<QByteArray> storeShortcutWrites(const link::AddressTarget &target, int number, int size,
                                      bool powerOn, const QByteArray &payload);

// The editor's item list and its add history.
class ShortcutItems
{
public:
    enum class Entry { Characters, PictureNumber };

    // The item the entry makes, or the refusal to show.
    struct Added
    {
        QString item;
        QString refusal;
        QString entryText; // what the entry box shows afterwards
    };
    Added add(Entry mode, const QString &entry);
    // Removes exactly the last add, however many there were.
    void undo();
    void clear() { m_list.clear(); }

    QString list() const { return m_list; }

private:
    QStringList m_history;
    QString m_list;
};

constexpr int kMaxSegmentCharacters = 510;
// Characters as the encoder counts them: code points, so a character outside the BMP is one.
int segmentCharacters(const QString &text);

// The length field of 0x80 is two bytes.
constexpr int kMaxShortcutPayload = 65535;

// "保存": the sixteen-slot store and its record; the new record list when stored.
std::optional<store::SlotList> saveShortcut(const link::OperationContext &context,
                                            const link::AddressingChoice &addressing,
                                            const QString &itemList, int size, int number,
                                            bool powerOn);

} // namespace caption::publish
