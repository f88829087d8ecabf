/*
 * Keeps a list of device addresses with descriptions and check marks in memory and mirrors it to
 * two files: one with two lines per row, one with a single line of marks matched to rows by
 * position. Loading fills the rows, and each successful edit writes back at once. Adding and
 * modifying share the same address checks, which report refusals through the dialogs. The selected
 * row index is shared state: modifying and removing act on it, and a duplicate found during a
 * check moves it.
 */
#include "admin/address_book.h"

#include "base/dialogs.h"
#include "base/number_fields.h"
#include "store/app_paths.h"
#include "store/gbk.h"
#include "store/regular_files.h"
#include "store/text_files.h"

#include <QRegularExpression>

namespace caption::admin {

namespace {

const QString kChecksFile = QStringLiteral("Lv1Checked.TXT");
const QString kErrorTitle = QStringLiteral("错误");
constexpr int kAddressLength = 3;
constexpr int kAddedDescription = 33;
constexpr int kAddedDescriptionCut = 30;
constexpr int kModifiedDescription = 60;

} // namespace

AddressBook::AddressBook(const store::AppPaths &paths, base::Dialogs &dialogs)
    : m_paths(paths), m_dialogs(dialogs)
{
    m_caption = QStringLiteral("设备地址队列 -- 共有0条设备地址记录");
}

QString AddressBook::countText() const
{
    return QStringLiteral("共有%1条").arg(m_rows.size());
}

// A missing file returns silently, so the rows and the caption stay as they were; any other
// refusal is shown first.
void AddressBook::load()
{
    const QString path = m_paths.addressBookFile();
    const store::FileRead read = store::readRegularFile(path, store::kTextFileCap);
    if (read.refusal == store::FileRefusal::Missing)
        return;
    if (!read.ok()) {
        m_dialogs.showMessage(QStringLiteral("设备地址队列无法读取：") +
                                  store::refusalText(path, read.refusal),
                              kErrorTitle, base::MessageIcon::Error);
        return;
    }
    const QStringList lines = store::splitLines(store::fromGbk(read.bytes));
    m_rows.clear();
    m_selected = -1;
    // Lines go in pairs, address then description; with an odd count, value() gives the last row
    // an empty description.
    for (qsizetype i = 0; i < lines.size(); i += 2)
        m_rows.append({lines.at(i), lines.value(i + 1), false});
    m_caption = QStringLiteral("设备地址队列 -- ") + countText() + QStringLiteral("设备地址记录");
    const QString checks = store::readFirstLine(m_paths.saveFile(kChecksFile)).value_or(QString());
    // Marks belong to rows by index: "101" checks the first and third. Rows beyond the end of the
    // marks stay unchecked, and surplus marks are ignored.
    for (qsizetype i = 0; i < m_rows.size() && i < checks.size(); ++i)
        m_rows[i].checked = checks.at(i) == QLatin1Char('1');
}

// Hands the refusal text back without showing it; nullopt means the entry passed.
std::optional<QString> AddressBook::entryCheck(const QString &address)
{
    const base::FieldCheck check = base::checkAddressBookEntry(address);
    if (!check.refused())
        return std::nullopt;
    return check.message;
}

void AddressBook::showEntryMessage(const QString &message)
{
    m_dialogs.showMessage(message, kErrorTitle, base::MessageIcon::Error);
}

bool AddressBook::acceptAddress(const QString &address)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(address).hasMatch()) {
        m_dialogs.showMessage(QStringLiteral("地址码必须是数字"), kErrorTitle,
                              base::MessageIcon::None);
        return false;
    }
    // Both callers cut the address to three characters first, so the number is at most 999 and
    // toInt() cannot overflow. 254 passes, 255 does not.
    if (address.toInt() >= 255) {
        m_dialogs.showMessage(QStringLiteral("地址码不能大于254"), kErrorTitle,
                              base::MessageIcon::None);
        return false;
    }
    return true;
}

// Addresses are compared as text, so "1" and "01" count as different. When modifying, the selected
// row is skipped, so its description can change while its address stays.
bool AddressBook::isDuplicate(const QString &address, bool modifying)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).address != address || (modifying && row == m_selected))
            continue;
        m_dialogs.showMessage(QStringLiteral("地址码已存在，不能重复！"), base::emptyTitle(),
                              base::MessageIcon::None);
        // The selection moves to the row already holding the address, so a later modify or remove
        // acts on that one.
        m_selected = row;
        return true;
    }
    return false;
}

AddressBook::EntryResult AddressBook::add(const QString &address, const QString &description)
{
    EntryResult result{address.left(kAddressLength), description, false};
    if (!acceptAddress(result.address) || isDuplicate(result.address, false))
        return result;
    // The limit and the cut differ: 33 characters are kept whole, 34 become 30.
    if (result.description.size() > kAddedDescription)
        result.description = result.description.left(kAddedDescriptionCut);
    m_rows.append({result.address, result.description, false});
    save();
    saveCheckMarks();
    m_caption = QStringLiteral("设备地址队列 -- ") + countText() + QStringLiteral("记录");
    result.changed = true;
    return result;
}

AddressBook::EntryResult AddressBook::modify(const QString &address, const QString &description)
{
    EntryResult result{address, description, false};
    if (m_selected < 0)
        return result;
    result.address = address.left(kAddressLength);
    if (!acceptAddress(result.address) || isDuplicate(result.address, true))
        return result;
    result.description = description.left(kModifiedDescription);
    m_rows[m_selected].address = result.address;
    m_rows[m_selected].description = result.description;
    // The row keeps its position, so the marks file still matches and is not rewritten.
    save();
    m_caption = countText() + QStringLiteral("记录");
    result.changed = true;
    return result;
}

bool AddressBook::removeSelected()
{
    if (m_rows.isEmpty() || m_selected < 0)
        return false;
    const QString question = QStringLiteral("真的要删除地址为 ") + m_rows.at(m_selected).address +
                             QStringLiteral(" 的记录吗？");
    if (!m_dialogs.askYesNo(question, base::emptyTitle(), base::MessageIcon::Question, true))
        return false;
    m_rows.removeAt(m_selected);
    // The old index would now point at the following row, or past the end.
    m_selected = -1;
    save();
    saveCheckMarks();
    m_caption = QStringLiteral("设备地址队列 -- ") + countText() + QStringLiteral("记录");
    return true;
}

void AddressBook::select(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_selected = row;
}

void AddressBook::setChecked(int row, bool checked)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].checked = checked;
    saveCheckMarks();
}

void AddressBook::save()
{
    // Row order here must match the order of the marks, since nothing else ties the two files
    // together.
    QString text;
    for (const link::AddressBookRow &row : m_rows)
        text += row.address + QStringLiteral("\r\n") + row.description + QStringLiteral("\r\n");
    (void)store::writeText(m_paths.addressBookFile(), text);
}

void AddressBook::saveCheckMarks()
{
    QString marks;
    for (const link::AddressBookRow &row : m_rows)
        marks += row.checked ? QLatin1Char('1') : QLatin1Char('0');
    m_paths.ensureSaveFolder();
    (void)store::writeText(m_paths.saveFile(kChecksFile), marks);
}

} // namespace caption::admin
