#pragma once

#include "link/addressing.h"
#include "link/operation_context.h"
#include "publish/shortcuts.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace caption::publish {

// "编辑组合滚动快捷": the item list, the entry, and the store into one of sixteen slots.
class ShortcutPanel : public QGroupBox
{
    Q_OBJECT

public:
    ShortcutPanel(const link::OperationContext &context, QWidget *parent = nullptr);

    void setAddressingSource(std::function<link::AddressingChoice()> source);

    void chooseEntry(ShortcutItems::Entry mode);
    void addItem();
    void undo();
    void clearAll();
    void save();

signals:
    // A shortcut was stored: the record list, for the send panel's mode 4.
    void recorded(const caption::store::SlotList &list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showList();
    void setEntryGrey(bool grey);

    const link::OperationContext m_context;
    std::function<link::AddressingChoice()> m_addressing;
    ShortcutItems m_items;
    ShortcutItems::Entry m_mode = ShortcutItems::Entry::Characters;

    QComboBox *m_size;
    QComboBox *m_number;
    QLabel *m_prompt;
    QPlainTextEdit *m_entry;
    QPlainTextEdit *m_list;
    QPushButton *m_characters;
    QPushButton *m_picture;
    QCheckBox *m_powerOn;
};

} // namespace caption::publish
