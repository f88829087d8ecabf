/*
 * Lets the user assemble text segments and picture numbers into a list and store it in a device
 * slot. One entry box serves both kinds of item, and m_mode says how ShortcutItems reads it. Edits
 * change m_items first, and showList then copies the list into the read-only view, which is never
 * read back. Saving passes the list and the chosen options to saveShortcut and emits recorded when
 * a record list returns.
 */
#include "publish/shortcut_panel.h"

#include "base/dialogs.h"
#include "base/not_recorded.h"
#include "base/twips.h"
#include "link/serial_session.h"
#include "store/slot_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace caption::publish {

namespace {

const QString kErrorTitle = QStringLiteral("错误");

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

} // namespace

ShortcutPanel::ShortcutPanel(const link::OperationContext &context, QWidget *parent)
    : QGroupBox(QStringLiteral("编辑组合滚动快捷"), parent), m_context(context),
      m_size(new QComboBox(this)), m_number(new QComboBox(this)), m_prompt(new QLabel(this)),
      m_entry(new QPlainTextEdit(this)), m_list(new QPlainTextEdit(this)),
      m_powerOn(new QCheckBox(QStringLiteral("并设为开机滚动"), this))
{
    setObjectName(QStringLiteral("Panel3"));
    using base::twipsRect;

    m_list->setObjectName(QStringLiteral("Text14"));
    m_list->setTabChangesFocus(true);
    m_list->setReadOnly(true);
    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_list->setGeometry(twipsRect(120, 300, 4200, 1950));

    m_prompt->setGeometry(twipsRect(5700, 300, 3400, 300));
    m_entry->setObjectName(QStringLiteral("Text15"));
    m_entry->setTabChangesFocus(true);
    m_entry->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_entry->setGeometry(twipsRect(5700, 620, 3400, 900));
    // Mouse presses in a text edit arrive at its viewport, not at the edit itself, so the filter
    // sits there.
    m_entry->viewport()->installEventFilter(this);

    QPushButton *add =
        button(this, "Command40", QStringLiteral("<< 添加"), twipsRect(4440, 620, 1140, 420));
    QPushButton *undoButton =
        button(this, "Command39_2", QStringLiteral("撤销"), twipsRect(4440, 1100, 1140, 400));
    QPushButton *clear =
        button(this, "Command42", QStringLiteral("全撤"), twipsRect(4440, 1560, 1140, 400));
    // Both mode buttons are members, unlike the other buttons, because chooseEntry switches their
    // fonts.
    m_characters =
        button(this, "Command39_0", QStringLiteral("插入字符"), twipsRect(5700, 1600, 1650, 400));
    m_picture = button(this, "Command39_1", QStringLiteral("插入图文短信"),
                       twipsRect(7440, 1600, 1660, 400));

    auto *sizeLabel = new QLabel(QStringLiteral("字符尺寸"), this);
    sizeLabel->setGeometry(twipsRect(4440, 2090, 800, 300));
    m_size->setObjectName(QStringLiteral("Combo18"));
    // The order matters: the index is sent as the size, and buildShortcutPayload labels index 0 大号
    // and anything else 小号.
    m_size->addItems({QStringLiteral("大号"), QStringLiteral("小号")});
    m_size->setGeometry(twipsRect(5240, 2060, 900, 360));
    auto *numberLabel = new QLabel(QStringLiteral("组合滚动编号"), this);
    numberLabel->setGeometry(twipsRect(6240, 2090, 1100, 300));
    m_number->setObjectName(QStringLiteral("Combo19"));
    for (int n = 1; n <= 16; ++n)
        m_number->addItem(QString::number(n));
    m_number->setGeometry(twipsRect(7340, 2060, 700, 360));
    QPushButton *saveButton =
        button(this, "Command41", QStringLiteral("保存"), twipsRect(8160, 2040, 940, 420));
    m_powerOn->setObjectName(QStringLiteral("Check5"));
    m_powerOn->setGeometry(twipsRect(120, 2280, 2400, 300));

    connect(add, &QPushButton::clicked, this, &ShortcutPanel::addItem);
    connect(undoButton, &QPushButton::clicked, this, &ShortcutPanel::undo);
    connect(clear, &QPushButton::clicked, this, &ShortcutPanel::clearAll);
    connect(saveButton, &QPushButton::clicked, this, &ShortcutPanel::save);
    connect(m_characters, &QPushButton::clicked, this,
            [this] { chooseEntry(ShortcutItems::Entry::Characters); });
    connect(m_picture, &QPushButton::clicked, this,
            [this] { chooseEntry(ShortcutItems::Entry::PictureNumber); });
    // Has to follow the creation of both mode buttons, since it sets their fonts as well as the
    // first prompt.
    chooseEntry(ShortcutItems::Entry::Characters);
}

void ShortcutPanel::setAddressingSource(std::function<link::AddressingChoice()> source)
{
    m_addressing = std::move(source);
}

// Changes only the background, so the box stays editable. Starting from the panel's palette means
// that passing false restores the normal colour.
void ShortcutPanel::setEntryGrey(bool grey)
{
    QPalette p = palette();
    if (grey)
        p.setColor(QPalette::Base, palette().color(QPalette::Inactive, QPalette::Window));
    m_entry->setPalette(p);
}

void ShortcutPanel::chooseEntry(ShortcutItems::Entry mode)
{
    m_mode = mode;
    m_entry->clear();
    setEntryGrey(false);
    const bool characters = mode == ShortcutItems::Entry::Characters;
    m_prompt->setText(characters ? QStringLiteral("输入要插入的字符：")
                                 : QStringLiteral("输入插入短信编号："));
    QFont bold = font();
    bold.setBold(true);
    m_characters->setFont(characters ? bold : font());
    m_picture->setFont(characters ? font() : bold);
}

void ShortcutPanel::showList()
{
    // The items keep CR LF, which buildShortcutPayload splits on; the replacement works on a copy,
    // leaving m_items untouched.
    m_list->setPlainText(
        QString(m_items.list()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_list->moveCursor(QTextCursor::End);
}

void ShortcutPanel::addItem()
{
    // The edit reports line breaks as LF, but ShortcutItems replaces CR LF; a lone LF would stay
    // inside the item.
    const QString entry = m_entry->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const ShortcutItems::Added added = m_items.add(m_mode, entry);
    if (!added.refusal.isEmpty()) {
        m_context.dialogs.showMessage(added.refusal, kErrorTitle, base::MessageIcon::Error);
        // The box gets back what add returned: nothing for a bad picture number, or the segment
        // with its breaks turned into spaces.
        m_entry->setPlainText(added.entryText);
        return;
    }
    showList();
    m_entry->clear();
    setEntryGrey(true);
}

void ShortcutPanel::undo()
{
    m_entry->clear();
    setEntryGrey(false);
    m_items.undo();
    showList();
}

void ShortcutPanel::clearAll()
{
    m_items.clear();
    showList();
}

void ShortcutPanel::save()
{
    // Lives until save returns, so it covers the send, the signal and the warning. If not
    // acquired, nothing is sent.
    link::OperationGuard guard(m_context.session);
    if (!guard.acquired())
        return;
    // With no addressing source set, a default choice is passed, because calling an empty
    // std::function throws.
    const std::optional<store::SlotList> list = saveShortcut(
        m_context, m_addressing ? m_addressing() : link::AddressingChoice{}, m_items.list(),
        m_size->currentIndex(), m_number->currentIndex() + 1, m_powerOn->isChecked());
    // A list means the writes went out, so listeners are told even if the record was not saved;
    // the warning comes afterwards.
    if (list)
        emit recorded(*list);
    if (list && !list->saved)
        base::warnNotRecorded(m_context.dialogs,
                              store::recordPath(m_context.paths, store::kShortcuts.name),
                              list->failure);
}

bool ShortcutPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The press is only observed and still reaches the edit. An overlong segment brings a message
    // here but stays as typed; add does the refusing. Both counts agree, as a line break is one
    // character here and one space there.
    if (watched == m_entry->viewport() && event->type() == QEvent::MouseButtonPress) {
        setEntryGrey(false);
        if (m_mode == ShortcutItems::Entry::Characters &&
            segmentCharacters(m_entry->toPlainText()) > kMaxSegmentCharacters)
            m_context.dialogs.showMessage(QStringLiteral("每段字符数不能大于510个，请分段插入"),
                                          kErrorTitle, base::MessageIcon::Error);
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace caption::publish
