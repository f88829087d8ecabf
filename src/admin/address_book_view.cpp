/*
 * Shows the device list and its two entry fields, and turns clicks, keys and edits into calls on
 * the AddressBook it refers to. The book holds the data: add, modify and delete change it first,
 * and refresh() then rebuilds the whole tree from it. Tree row n is therefore book row n, which
 * lets indexOfTopLevelItem() serve as the book's index. The tree also reports changes during a
 * rebuild, so m_refreshing mutes the handlers that would write back into the book.
 */
#include "admin/address_book_view.h"

#include "admin/address_book.h"
#include "base/twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace caption::admin {

using base::twipsRect;

// Both fields get their first texts in the initialiser list, before any signal is connected, so
// start-up runs no entry check.
AddressBookView::AddressBookView(AddressBook &book, QWidget *parent)
    : QGroupBox(parent), m_book(book), m_list(new QTreeWidget(this)),
      m_address(new QLineEdit(QStringLiteral("0"), this)),
      m_description(new QLineEdit(QStringLiteral("二楼会议室的字幕机"), this)),
      m_descriptionLabel(new QLabel(QStringLiteral("地址说明"), this))
{
    setObjectName(QStringLiteral("AddressBookFrame"));

    m_list->setObjectName(QStringLiteral("Lv1"));
    m_list->setGeometry(twipsRect(120, 300, 5400, 1980));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("地址码"), QStringLiteral("设备地址说明")});
    m_list->setColumnWidth(0, base::px(900));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse events of an item view arrive at its viewport but key presses at the view itself, so
    // eventFilter() has to be installed on both.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);

    auto *addressLabel = new QLabel(QStringLiteral("地址码"), this);
    addressLabel->setGeometry(twipsRect(5640, 330, 900, 300));
    m_address->setObjectName(QStringLiteral("Text8_0"));
    m_address->setAlignment(Qt::AlignCenter);
    m_address->setGeometry(twipsRect(6540, 300, 1000, 360));
    m_descriptionLabel->setObjectName(QStringLiteral("AddressNoteLabel"));
    m_descriptionLabel->setGeometry(twipsRect(5640, 780, 900, 300));
    m_description->setObjectName(QStringLiteral("Text8_1"));
    m_description->setGeometry(twipsRect(6540, 750, 2580, 360));

    const auto button = [this](const QString &name, const QString &text, const QRect &geometry) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(geometry);
        return b;
    };
    QPushButton *add = button(QStringLiteral("AddAddress"), QStringLiteral("添加"),
                              twipsRect(5640, 1260, 1100, 420));
    QPushButton *modify = button(QStringLiteral("ModifyAddress"), QStringLiteral("修改"),
                                 twipsRect(6840, 1260, 1100, 420));
    QPushButton *help = button(QStringLiteral("Command23"), QStringLiteral("帮助"),
                               twipsRect(8040, 1260, 1080, 420));
    QPushButton *scan = button(QStringLiteral("ScanDevices"), QStringLiteral("扫描连接的设备"),
                               twipsRect(5640, 1800, 3480, 420));

    connect(add, &QPushButton::clicked, this, &AddressBookView::addRow);
    connect(modify, &QPushButton::clicked, this, &AddressBookView::modifyRow);
    connect(help, &QPushButton::clicked, this, &AddressBookView::helpRequested);
    connect(scan, &QPushButton::clicked, this, &AddressBookView::scanRequested);
    connect(m_address, &QLineEdit::textChanged, this, &AddressBookView::checkAddressEntry);
    // The check reads only the address field, so an edit of the description tests the address once
    // more.
    connect(m_description, &QLineEdit::textChanged, this, &AddressBookView::checkAddressEntry);
    // Enter in either field adds, as "添加" does.
    connect(m_address, &QLineEdit::returnPressed, add, &QPushButton::click);
    connect(m_description, &QLineEdit::returnPressed, add, &QPushButton::click);
    // The current row, whether clicked or reached with the arrow keys, is the one "修改" and
    // delete act on.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the list loses its current row, and a rebuild moves the current
        // row by itself; neither may change the book's selection or overwrite the entry fields.
        if (!m_refreshing && item)
            selectRow(m_list->indexOfTopLevelItem(item));
    });
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // setCheckState() in refresh() raises this signal too. The check box sits in column 0, so
        // a change in the other column says nothing about it.
        if (m_refreshing || column != 0)
            return;
        m_book.setChecked(m_list->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    refresh();
}

void AddressBookView::refresh()
{
    m_refreshing = true;
    m_list->clear();
    for (const link::AddressBookRow &row : m_book.rows()) {
        // Passing the tree as parent appends the item and hands it over; the next clear() deletes
        // it, so no item pointer may be kept across a refresh.
        auto *item = new QTreeWidgetItem(m_list, {row.address, row.description});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
    // With nothing selected the book gives -1, for which topLevelItem() returns null, and the list
    // then stays without a current row.
    if (QTreeWidgetItem *selected = m_list->topLevelItem(m_book.selectedRow()))
        m_list->setCurrentItem(selected);
    setTitle(m_book.caption());
    m_refreshing = false;
}

void AddressBookView::setDescriptionLabelEnabled(bool enabled)
{
    m_descriptionLabel->setEnabled(enabled);
}

void AddressBookView::checkAddressEntry()
{
    if (const std::optional<QString> message = AddressBook::entryCheck(m_address->text())) {
        m_book.showEntryMessage(*message);
        // setText() fires textChanged and so enters this method again with "0"; the recursion ends
        // there because entryCheck() is relied on to take "0".
        m_address->setText(QStringLiteral("0"));
    }
}

void AddressBookView::addRow()
{
    const AddressBook::EntryResult result = m_book.add(m_address->text(), m_description->text());
    m_address->setText(result.address);
    m_description->setText(result.description);
    // The list is rebuilt whether or not result.changed is set, so a selection that the book moved
    // shows as well.
    refresh();
}

void AddressBookView::modifyRow()
{
    if (m_book.selectedRow() < 0)
        return;
    const AddressBook::EntryResult result = m_book.modify(m_address->text(), m_description->text());
    m_address->setText(result.address);
    m_description->setText(result.description);
    refresh();
}

void AddressBookView::deleteRow()
{
    if (m_book.removeSelected())
        refresh();
}

// Called by the list's own signal and open to outside callers. In the second case setCurrentItem()
// raises the signal and this runs once more for the same row; it stops there, since the row is
// then already current.
void AddressBookView::selectRow(int row)
{
    if (row < 0 || row >= m_book.rows().size())
        return;
    m_book.select(row);
    m_address->setText(m_book.rows().at(row).address);
    m_description->setText(m_book.rows().at(row).description);
    m_list->setCurrentItem(m_list->topLevelItem(row));
}

bool AddressBookView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The right button picks the row under it, as the list has always done.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A release below the last row finds no item, and the row selected before stays the one
        // deleteRow() asks about.
        if (QTreeWidgetItem *item = m_list->itemAt(at))
            m_book.select(m_list->indexOfTopLevelItem(item));
        deleteRow();
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // The keyboard's way to the right button's delete: the current row.
        deleteRow();
        // Returning true ends the event here, so the list does not handle the key as well.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace caption::admin
