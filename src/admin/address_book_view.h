#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace caption::admin {

class AddressBook;

// The "设备地址队列" frame: the list with its check boxes and the entry area below it.
class AddressBookView : public QGroupBox
{
    Q_OBJECT

public:
    AddressBookView(AddressBook &book, QWidget *parent = nullptr);

    // Shows the book's rows, checks, selection and caption.
    void refresh();
    // "地址说明" greyed for the larger device models.
    void setDescriptionLabelEnabled(bool enabled);

    void addRow();
    void modifyRow();
    void deleteRow();
    void selectRow(int row);

signals:
    void helpRequested();
    void scanRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkAddressEntry();

    AddressBook &m_book;
    QTreeWidget *m_list;
    QLineEdit *m_address;
    QLineEdit *m_description;
    QLabel *m_descriptionLabel;
    bool m_refreshing = false;
};

} // namespace caption::admin
