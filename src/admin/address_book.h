#pragma once

#include "link/address_book_row.h"

#include <QList>
#include <QString>

#include <optional>

namespace caption::base {
class Dialogs;
}
namespace caption::store {
class AppPaths;
}

namespace caption::admin {

// The operator's list of devices: rows in the order added, one selected row at most, kept
// in data.txt and savefiles/Lv1Checked.TXT and written through on every change.
class AddressBook
{
public:
    AddressBook(const store::AppPaths &paths, base::Dialogs &dialogs);

    const QList<link::AddressBookRow> &rows() const { return m_rows; }
    int selectedRow() const { return m_selected; }
    QString caption() const { return m_caption; }

    // Reads both files; the caption takes its start-up form.
    void load();

    // The texts the two entry fields show after an add or modify (cut as stored), and
    // whether the book changed.
    struct EntryResult
    {
        QString address;
        QString description;
        bool changed = false;
    };
    EntryResult add(const QString &address, const QString &description);
    EntryResult modify(const QString &address, const QString &description);
    // Asks first; true when the selected row was removed.
    bool removeSelected();

    // A click on a row; -1 leaves the selection as it is.
    void select(int row);
    void setChecked(int row, bool checked);

    // The check run on every change of the entry fields: the message to show (the field then
    // returns to "0"), or nothing.
    static std::optional<QString> entryCheck(const QString &address);
    // Shows an entry check's message (error icon, title "错误").
    void showEntryMessage(const QString &message);

private:
    // Shows the refusal and returns false for an address add and modify do not take.
    bool acceptAddress(const QString &address);
    // PD_ADD: a row with the same text (other than the selected one when modifying) is
    // reported and selected.
    bool isDuplicate(const QString &address, bool modifying);
    void save();
    void saveCheckMarks();
    QString countText() const;

    const store::AppPaths &m_paths;
    base::Dialogs &m_dialogs;
    QList<link::AddressBookRow> m_rows;
    int m_selected = -1;
    QString m_caption;
};

} // namespace caption::admin
