/*
 * Exercises the address book twice over: directly through its methods, and through the view with
 * simulated keys and clicks. Each test builds its own Book on a fresh temporary folder, acts on
 * it, and then compares the rows, the scripted dialogs and the two files on disk. Answers to
 * questions are set before the action that asks them, because the question comes up inside that
 * action.
 */
#include "admin/address_book.h"
#include "admin/address_book_view.h"
#include "link/addressing.h"
#include "scripted_dialogs.h"
#include "store/app_paths.h"
#include "store/gbk.h"
#include "store/text_files.h"
#include "typing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace caption;
using namespace caption::admin;

namespace {

// The members depend on each other in the order they are declared: paths needs the folder, and the
// address book needs paths and dialogs. Moving one would use it before it is constructed, or
// remove the folder while the others still live.
struct Book
{
    Book() : paths(dir.path()), book(paths, dialogs) { paths.ensureSaveFolder(); }
    QByteArray dataFile() const
    {
        QFile f(paths.addressBookFile());
        // The marker text tells a file that can't be opened from one that is there but empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString checks() const
    {
        return store::readFirstLine(paths.saveFile("Lv1Checked.TXT")).value_or("<missing>");
    }
    QTemporaryDir dir;
    store::AppPaths paths;
    test::ScriptedDialogs dialogs;
    AddressBook book;
};

} // namespace

class AddressBookTest : public QObject
{
    Q_OBJECT

private slots:
    void addCutsAddressToThree();
    void duplicatesAreRefusedAndSelected();
    void spellingsDiffer();
    void descriptionLengths();
    void addressRefusals_data();
    void addressRefusals();
    void entryCheck_data();
    void entryCheck();
    void deleteSecondOfThree();
    void restartRestoresOrderAndChecks();
    void filesWrittenByHand();
    void viewEntryCheckAndRightButtonDelete();
    void viewEntryNumbers_data();
    void viewEntryNumbers();
};

// An address longer than three characters is cut, not refused: "1234" is stored as "123". The data
// file holds two lines for a row, address then description, and the check file one digit for a
// row, "0" while it is unticked.
void AddressBookTest::addCutsAddressToThree()
{
    Book b;
    const auto result = b.book.add("1234", "门厅");
    QVERIFY(result.changed);
    QCOMPARE(result.address, QStringLiteral("123"));
    QCOMPARE(b.book.rows().first().address, QStringLiteral("123"));
    QCOMPARE(b.dataFile(), store::toGbk("123\r\n门厅\r\n"));
    QCOMPARE(b.checks(), QStringLiteral("0"));
    QCOMPARE(b.book.caption(), QStringLiteral("设备地址队列 -- 共有1条记录"));
}

// A refused duplicate moves the selection to the row that already has the address. Row 2 is
// selected first, so that the move to row 1, where "12" stands, can be seen.
void AddressBookTest::duplicatesAreRefusedAndSelected()
{
    Book b;
    b.book.add("7", "a");
    b.book.add("12", "b");
    b.book.add("30", "c");
    b.book.select(2);
    const auto result = b.book.add("12", "again");
    QVERIFY(!result.changed);
    QCOMPARE(b.book.rows().size(), 3);
    QCOMPARE(b.dialogs.texts(), QStringList{QStringLiteral("地址码已存在，不能重复！")});
    QCOMPARE(b.dialogs.shown().first().icon, base::MessageIcon::None);
    QCOMPARE(b.dialogs.shown().first().title, QString(""));
    QCOMPARE(b.book.selectedRow(), 1);
    // Modifying the selected "12" into "12" again is allowed.
    QVERIFY(b.book.modify("12", "renamed").changed);
    QCOMPARE(b.book.rows().at(1).description, QStringLiteral("renamed"));
    QCOMPARE(b.book.caption(), QStringLiteral("共有3条记录"));
    // Into another row's address it is not.
    QVERIFY(!b.book.modify("30", "x").changed);
    QCOMPARE(b.book.selectedRow(), 2);
}

// Addresses are compared as text, so "5" and "05" can stand side by side. In the queue both are
// padded to three digits and become the same "005", which therefore appears twice.
void AddressBookTest::spellingsDiffer()
{
    Book b;
    b.book.add("5", "five");
    QVERIFY(b.book.add("05", "five again").changed);
    b.book.setChecked(0, true);
    b.book.setChecked(1, true);
    QCOMPARE(link::checkedAddressQueue(b.book.rows()), QStringLiteral("005005"));
    QCOMPARE(b.checks(), QStringLiteral("11"));
}

// The length that triggers a cut and the length left after it differ for these characters: add
// keeps 33 of them whole but shortens 34 to 30. For plain letters, modify shortens 61 to 60.
void AddressBookTest::descriptionLengths()
{
    Book b;
    const QString d33(33, QChar(0x4E00));
    const QString d34(34, QChar(0x4E01));
    QCOMPARE(b.book.add("1", d33).description, d33);
    const auto cut = b.book.add("2", d34);
    QCOMPARE(cut.description, d34.left(30));
    QCOMPARE(b.book.rows().at(1).description.size(), 30);
    b.book.select(1);
    const QString d61(61, 'x');
    QCOMPARE(b.book.modify("2", d61).description, d61.left(60));
    QCOMPARE(b.book.rows().at(1).description.size(), 60);
}

// Adding allows at most 254, one less than the check made during typing, and an empty address is
// refused here too. A sign or a decimal point counts as not being a number.
void AddressBookTest::addressRefusals_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::newRow("255") << "255"
                         << "地址码不能大于254";
    QTest::newRow("abc") << "abc"
                         << "地址码必须是数字";
    QTest::newRow("negative") << "-1"
                              << "地址码必须是数字";
    QTest::newRow("fraction") << "1.5"
                              << "地址码必须是数字";
    QTest::newRow("empty") << ""
                           << "地址码必须是数字";
}

void AddressBookTest::addressRefusals()
{
    QFETCH(QString, address);
    QFETCH(QString, message);
    Book b;
    QVERIFY(!b.book.add(address, "x").changed);
    QCOMPARE(b.dialogs.texts(), QStringList{message});
    QCOMPARE(b.dialogs.shown().first().title, QStringLiteral("错误"));
    QCOMPARE(b.dialogs.shown().first().icon, base::MessageIcon::None);
    QVERIFY(b.book.rows().isEmpty());
    // A refused first entry must not even create the data file.
    QCOMPARE(b.dataFile(), QByteArray("<missing>"));
}

// This check is looser than the one in add: an empty field and 255 both pass, since a field may be
// empty for a moment during typing. The upper limit starts to refuse at 256.
void AddressBookTest::entryCheck_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("255 passes") << "255"
                                << "";
    QTest::newRow("300") << "300"
                         << "地址码不能大于255";
    QTest::newRow("256") << "256"
                         << "地址码不能大于255";
    QTest::newRow("abc") << "abc"
                         << "地址码必须为0-254的十进制数";
}

void AddressBookTest::entryCheck()
{
    QFETCH(QString, address);
    QFETCH(QString, message);
    // No message and an empty message compare as equal here, so an empty expectation means the
    // address is accepted.
    QCOMPARE(AddressBook::entryCheck(address).value_or(QString()), message);
}

// Deleting a row must take its check digit along. Only the third row is ticked, so the digits are
// "001" before, and removing the second row leaves "01"; a digit left behind would shift the tick
// to another row.
void AddressBookTest::deleteSecondOfThree()
{
    Book b;
    b.book.add("1", "一");
    b.book.add("2", "二");
    b.book.add("3", "三");
    b.book.setChecked(2, true);
    b.book.select(1);
    // No keeps everything.
    QVERIFY(!b.book.removeSelected());
    QCOMPARE(b.dialogs.shown().last().text, QStringLiteral("真的要删除地址为 2 的记录吗？"));
    QVERIFY(b.dialogs.shown().last().noIsDefault);
    QCOMPARE(b.dialogs.shown().last().icon, base::MessageIcon::Question);
    QCOMPARE(b.book.rows().size(), 3);
    b.dialogs.answer(true);
    QVERIFY(b.book.removeSelected());
    QCOMPARE(b.dataFile(), store::toGbk("1\r\n一\r\n3\r\n三\r\n"));
    QCOMPARE(b.checks(), QStringLiteral("01"));
    QCOMPARE(b.book.caption(), QStringLiteral("设备地址队列 -- 共有2条记录"));
}

// The addresses are deliberately out of numeric order, so a load that sorted them would fail. The
// second book shares only the folder with the first, which means that everything it shows has come
// from the files.
void AddressBookTest::restartRestoresOrderAndChecks()
{
    Book b;
    for (const char *a : {"9", "3", "200"})
        b.book.add(a, QStringLiteral("设备") + a);
    b.book.setChecked(0, true);
    b.book.setChecked(2, true);
    AddressBook again(b.paths, b.dialogs);
    again.load();
    QCOMPARE(again.rows().size(), 3);
    QCOMPARE(again.rows().at(0).address, QStringLiteral("9"));
    QCOMPARE(again.rows().at(2).description, QStringLiteral("设备200"));
    QVERIFY(again.rows().at(0).checked && !again.rows().at(1).checked &&
            again.rows().at(2).checked);
    // The caption after loading is worded differently from the one after adding.
    QCOMPARE(again.caption(), QStringLiteral("设备地址队列 -- 共有3条设备地址记录"));
}

// Lines are taken in pairs, so the five lines give the rows 4/A, x1/B and 8 with an empty
// description. The check string covers just two rows, and the third counts as unticked. "x1" is
// ticked yet left out of the queue, which leaves "004".
void AddressBookTest::filesWrittenByHand()
{
    Book b;
    // An odd number of lines, an address that is no number, a short check string.
    QVERIFY(store::writeText(b.paths.addressBookFile(), "4\r\nA\r\nx1\r\nB\r\n8"));
    QVERIFY(store::writeText(b.paths.saveFile("Lv1Checked.TXT"), "11"));
    b.book.load();
    QCOMPARE(b.book.rows().size(), 3);
    QCOMPARE(b.book.rows().at(1).address, QStringLiteral("x1"));
    QCOMPARE(b.book.rows().at(2).description, QString());
    QVERIFY(!b.book.rows().at(2).checked);
    // The unusable address takes no part in the queue.
    QCOMPARE(link::checkedAddressQueue(b.book.rows()), QStringLiteral("004"));
}

void AddressBookTest::viewEntryCheckAndRightButtonDelete()
{
    Book b;
    b.book.add("1", "一");
    b.book.add("2", "二");
    AddressBookView view(b.book);
    view.show();
    auto *address = view.findChild<QLineEdit *>("Text8_0");
    // The field is emptied first so that the keys make exactly "300", whatever text it started
    // with.
    address->clear();
    QTest::keyClicks(address, "300");
    QCOMPARE(b.dialogs.texts().last(), QStringLiteral("地址码不能大于255"));
    QCOMPARE(b.dialogs.shown().last().icon, base::MessageIcon::Error);
    QCOMPARE(address->text(), QStringLiteral("0"));

    auto *list = view.findChild<QTreeWidget *>("Lv1");
    QCOMPARE(list->topLevelItemCount(), 2);
    // Ticking a row writes the check marks.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QCOMPARE(b.checks(), QStringLiteral("01"));
    // The right button over the second row asks about it.
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    b.dialogs.answer(true);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, second.center());
    QCOMPARE(b.dialogs.shown().last().text, QStringLiteral("真的要删除地址为 2 的记录吗？"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(view.title(), QStringLiteral("设备地址队列 -- 共有1条记录"));

    // A click fills the entry fields.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    QCOMPARE(address->text(), QStringLiteral("1"));
    QCOMPARE(view.findChild<QLineEdit *>("Text8_1")->text(), QStringLiteral("一"));
}

// Covers text that a lenient number parser would accept, such as "nan", "inf" and "0x10". 255.4 is
// refused although 255 passes, so the value isn't rounded before it is compared with the limit.
// Full-width digits are accepted and stay in the field as typed.
void AddressBookTest::viewEntryNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    const QString invalid = QStringLiteral("地址码必须为0-254的十进制数");
    QTest::newRow("nan") << "nan" << invalid << "0";
    QTest::newRow("inf") << "inf" << invalid << "0";
    QTest::newRow("0x10") << "0x10" << invalid << "0";
    QTest::newRow("255.6") << "255.6" << QStringLiteral("地址码不能大于255") << "0";
    QTest::newRow("255.4") << "255.4" << QStringLiteral("地址码不能大于255") << "0";
    QTest::newRow("255") << "255" << QString() << "255";
    QTest::newRow("full-width 12") << "１２" << QString() << "１２";
}

void AddressBookTest::viewEntryNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, field);
    Book b;
    AddressBookView view(b.book);
    view.show();
    auto *address = view.findChild<QLineEdit *>("Text8_0");
    test::enterText(address, typed);
    // The whole list is compared, so a refusal must show exactly one message; the reset to "0"
    // must not bring up a second.
    QCOMPARE(b.dialogs.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(b.dialogs.shown().last().icon, base::MessageIcon::Error);
        QCOMPARE(b.dialogs.shown().last().title, QStringLiteral("错误"));
    }
    QCOMPARE(address->text(), field);
}

// The view needs a full widget application, which this macro creates before the tests run.
QTEST_MAIN(AddressBookTest)
#include "tst_address_book.moc"
