/*
 * Runs the send panel: lays out its controls, reshapes them for the chosen mode and turns a press
 * of a send button into a send. applySendMode sets m_mode, which nearly everything else consults
 * through the mode's traits, and fills the box from a text record or a slot list. A click in a
 * slot list fills the slot number that a later send reads. dispatchSend gathers the controls into
 * SendFields, hands them to the free function of the same name and applies the result: remembered
 * text, history, saved settings and the countdown that the timer then drives.
 */
#include "publish/send_panel.h"

#include "publish/dot_preview.h"

#include "base/dialogs.h"
#include "base/not_recorded.h"
#include "base/twips.h"
#include "convert/panel_lists.h"
#include "convert/selector_lists.h"
#include "convert/text_layout.h"
#include "link/port_errors.h"
#include "link/serial_session.h"
#include "publish/send_dispatch.h"
#include "publish/send_modes.h"
#include "publish/static_style_fields.h"
#include "store/slot_records.h"
#include "widgets/field_checks.h"
#include "widgets/popup_list.h"
#include "widgets/tab_order.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTimer>

namespace caption::publish {

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QColor kCountdownBackground(255, 128, 128);

// Places are given in the main window's twips; the panel stands at (120, 1260), below the
// addressing row, and its controls start under its caption.
QRect place(int left, int top, int width, int height)
{
    // The mode button's 7200, 1560 becomes 7080, 300 inside the panel.
    return base::twipsRect(left - 120, top - 1260, width, height);
}

// Matched by position, so the order here must follow that of StaticStyleNames.
const StaticStyleNames kStyleNames{
    QStringLiteral("Combo24"),        QStringLiteral("Combo26"),
    QStringLiteral("Check2"),         QStringLiteral("LayoutHorizontal"),
    QStringLiteral("LayoutVertical"), QStringLiteral("Text19"),
    QStringLiteral("Combo5"),         QStringLiteral("Combo25"),
    QStringLiteral("Text21"),         QStringLiteral("Combo22"),
    QStringLiteral("Combo23"),        QStringLiteral("Combo21")};

QLabel *label(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

} // namespace

SendPanel::SendPanel(const link::OperationContext &context, QWidget *parent)
    : QGroupBox(parent), m_context(context), m_compose(new QPlainTextEdit(this)),
      m_modeButton(new QPushButton(QStringLiteral("发送模式选择"), this)),
      m_modeList(new widgets::PopupList(QStringLiteral("Combo8"), sendModeNames(), this)),
      m_seconds(new QLineEdit(QStringLiteral("0"), this)),
      m_secondsLabel(new QLabel(QStringLiteral("秒后自动关闭"), this)),
      m_powerOn(new QCheckBox(QStringLiteral("并设为开机滚动"), this)),
      m_slotNumber(new QLineEdit(this)), m_slotContent(new QLineEdit(this)),
      m_send(new QPushButton(QStringLiteral("刷新发送"), this)),
      m_append(new QPushButton(QStringLiteral("追加发送"), this)), m_timer(new QTimer(this)),
      m_style(new StaticStyleFields(kStyleNames, base::DotSizeField::SendPanel,
                                    base::PositionField::SendPanel, context.dialogs, this))
{
    setObjectName(QStringLiteral("SendPanel"));
    m_compose->setObjectName(QStringLiteral("RichTextBox1"));
    // Tab moves on; a TAB would go on air as a full-width space.
    m_compose->setTabChangesFocus(true);
    // Mouse events of a text box arrive at its viewport and key events at the box itself, so
    // eventFilter has to watch both.
    m_compose->viewport()->installEventFilter(this);
    m_compose->installEventFilter(this);
    m_style->setEntry(m_compose, VerticalEntryLook::Greyed);
    m_modeButton->setObjectName(QStringLiteral("Command8"));
    m_modeButton->setGeometry(place(7200, 1560, 2100, 390));
    m_seconds->setObjectName(QStringLiteral("Text18"));
    m_seconds->setAlignment(Qt::AlignCenter);
    m_seconds->setGeometry(place(7200, 2010, 800, 360));
    m_seconds->setAutoFillBackground(true);
    m_secondsLabel->setGeometry(place(8040, 2040, 1260, 300));
    m_powerOn->setObjectName(QStringLiteral("Check8"));
    m_slotNumber->setObjectName(QStringLiteral("Text11"));
    m_slotNumber->setAlignment(Qt::AlignCenter);
    m_slotNumber->setReadOnly(true);
    m_slotNumber->setGeometry(place(7200, 2430, 600, 300));
    m_slotContent->setObjectName(QStringLiteral("Text10"));
    m_slotContent->setReadOnly(true);
    m_slotContent->setGeometry(place(7860, 2430, 1440, 300));
    m_send->setObjectName(QStringLiteral("SendButton0"));
    m_append->setObjectName(QStringLiteral("SendButton1"));
    m_timer->setObjectName(QStringLiteral("Timer4"));
    m_timer->setInterval(1000);
    buildStaticGroups();

    connect(m_modeButton, &QPushButton::clicked, this, [this] {
        m_modeList->popUpAt(m_modeButton->mapToGlobal(QPoint(0, m_modeButton->height())));
    });
    connect(m_modeList, &widgets::PopupList::chosen, this, &SendPanel::applySendMode);
    connect(m_send, &QPushButton::clicked, this, [this] { dispatchSend(SendButton::Send); });
    connect(m_append, &QPushButton::clicked, this, [this] { dispatchSend(SendButton::Second); });
    connect(m_seconds, &QLineEdit::textChanged, this, &SendPanel::checkSeconds);
    connect(m_timer, &QTimer::timeout, this, &SendPanel::countdownTick);
    m_modeList->setCurrentIndex(0);
}

// The style controls are made by StaticStyleFields and moved here into two containers, so that
// applySendMode can show or hide them all with two calls. Positions inside a container are
// relative to it, which is why they use twipsRect directly and not place().
void SendPanel::buildStaticGroups()
{
    m_fontGroup = new QWidget(this);
    m_fontGroup->setObjectName(QStringLiteral("FontGroup"));
    // Wide enough for the longest family names of a Debian desktop.
    m_fontGroup->setGeometry(place(4400, 1560, 2740, 1050));
    const auto put = [](QWidget *control, QWidget *group, const QRect &geometry) {
        control->setParent(group);
        control->setGeometry(geometry);
    };
    put(m_style->font(), m_fontGroup, base::twipsRect(0, 0, 2740, 330));
    put(m_style->brightness(), m_fontGroup, base::twipsRect(0, 360, 1600, 330));
    put(m_style->bold(), m_fontGroup, base::twipsRect(1700, 375, 1040, 300));
    put(m_style->horizontal(), m_fontGroup, base::twipsRect(0, 735, 1300, 300));
    put(m_style->vertical(), m_fontGroup, base::twipsRect(1400, 735, 1300, 300));

    m_parameterGroup = new QWidget(this);
    m_parameterGroup->setObjectName(QStringLiteral("ParameterGroup"));
    m_parameterGroup->setGeometry(place(240, 2640, 6900, 760));
    // Rows stand 390 twips apart and controls are 330 high, which leaves a gap of 60.
    const auto row = [](int r) { return r * 390; };
    label(m_parameterGroup, QStringLiteral("字符点阵"), base::twipsRect(0, row(0), 780, 330));
    put(m_style->dotSize(), m_parameterGroup, base::twipsRect(780, row(0), 600, 330));
    label(m_parameterGroup, QStringLiteral("行距"), base::twipsRect(1460, row(0), 420, 330));
    put(m_style->lineSpacing(), m_parameterGroup, base::twipsRect(1880, row(0), 800, 330));
    label(m_parameterGroup, QStringLiteral("水平偏移"), base::twipsRect(2760, row(0), 780, 330));
    put(m_style->horizontalOffset(), m_parameterGroup, base::twipsRect(3540, row(0), 800, 330));
    label(m_parameterGroup, QStringLiteral("垂直位置"), base::twipsRect(4420, row(0), 780, 330));
    put(m_style->verticalPosition(), m_parameterGroup, base::twipsRect(5200, row(0), 700, 330));

    label(m_parameterGroup, QStringLiteral("字符垂直调整"), base::twipsRect(0, row(1), 1100, 330));
    put(m_style->verticalShift(), m_parameterGroup, base::twipsRect(1100, row(1), 1000, 330));
    label(m_parameterGroup, QStringLiteral("显示增高"), base::twipsRect(2180, row(1), 780, 330));
    put(m_style->extraHeight(), m_parameterGroup, base::twipsRect(2960, row(1), 900, 330));
    label(m_parameterGroup, QStringLiteral("背景"), base::twipsRect(3940, row(1), 420, 330));
    put(m_style->background(), m_parameterGroup, base::twipsRect(4360, row(1), 2200, 330));
}

// The source is kept and asked again at every send and every load of a scrolling list, so the
// addressing is the one in force at that moment. Without a source, a default AddressingChoice is
// used.
void SendPanel::setAddressingSource(std::function<link::AddressingChoice()> source)
{
    m_addressing = std::move(source);
}

void SendPanel::setFontFamilies(const QStringList &families)
{
    m_style->setFontFamilies(families);
}

QString SendPanel::composeText() const
{
    // The box holds LF; the console's texts hold CR LF.
    return m_compose->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Forgets the texts of all modes, not just the first: the others fall back to their records when
// next chosen. The box changes only while the large scrolling mode is showing; otherwise the new
// text waits in m_remembered.
void SendPanel::setStartText(const QString &text)
{
    m_remembered.clear();
    m_remembered.insert(modeNumber(SendMode::ScrollLarge), text);
    if (m_mode == SendMode::ScrollLarge)
        m_compose->setPlainText(text);
}

// The text remembered in this run comes before the one on record. An empty remembered text counts
// as none, so the record is read again; an empty record is not remembered and simply clears the
// box.
void SendPanel::loadRememberedText(SendMode mode)
{
    QString text = m_remembered.value(modeNumber(mode));
    if (text.isEmpty()) {
        const QString recorded = store::readTextRecord(m_context.paths, textRecordOf(mode));
        if (!recorded.isEmpty()) {
            text = recorded;
            m_remembered.insert(modeNumber(mode), text);
        }
    }
    m_compose->setPlainText(text);
}

// The text and its lines must change together: selectSlotLine takes a line number from the box and
// looks up the content in m_slotLines.
void SendPanel::showList(const QString &listText, const QStringList &lines)
{
    m_compose->setPlainText(listText);
    m_slotLines = lines;
}

// Takes a list only if the panel is showing that list's mode. For another mode it is dropped, as
// choosing the mode later loads the list from its records.
void SendPanel::showRecordedList(SendMode listingMode, const QString &listText,
                                 const QStringList &lines)
{
    if (m_mode == listingMode)
        showList(listText, lines);
}

// Switches the panel to mode number m. An unknown number or a busy session leaves the old mode
// wholly in place, since both are tested before anything changes.
void SendPanel::applySendMode(int m)
{
    const std::optional<SendMode> chosen = sendModeOfNumber(m);
    // Loading a list opens the port: not while another operation holds it.
    if (!chosen || m_context.session.isBusy())
        return;
    // Set before the rest, because loadSlotList and placeSendButtons read m_mode and not an
    // argument.
    m_mode = *chosen;
    const SendModeTraits &traits = traitsOf(m_mode);
    m_modeList->setCurrentIndex(m);
    m_compose->setPalette(palette());
    m_send->show();
    m_append->show();
    m_powerOn->setVisible(traits.typedScroll);
    m_slotNumber->setVisible(callsSlot(m_mode));
    m_slotContent->setVisible(callsSlot(m_mode));

    const bool staticFields = traits.staticFields;
    m_fontGroup->setVisible(staticFields);
    m_parameterGroup->setVisible(staticFields);
    m_compose->setGeometry(staticFields ? place(240, 1560, 4100, 1050)
                                        : place(240, 1560, 6855, 1800));
    // A picture is picked from a file when sent, so there is nothing to type.
    m_compose->setEnabled(!traits.takesPicture);
    m_send->setText(QString::fromUtf8(traits.sendCaption));
    m_style->showForMode(m_mode);
    m_modeList->close();

    // List lines must not wrap: each slot is one displayed line.
    m_compose->setLineWrapMode(callsSlot(m_mode) ? QPlainTextEdit::NoWrap
                                                 : QPlainTextEdit::WidgetWidth);
    m_compose->setReadOnly(callsSlot(m_mode));
    m_append->setText(traits.second == SecondButton::PowerOn ? QStringLiteral("设为开机")
                                                             : QStringLiteral("追加"));
    m_append->setVisible(traits.second != SecondButton::Hidden);

    // In the mode table no mode has both a record and a slot list. The temporary picture has
    // neither, so the box, disabled for it, keeps the text of the mode before.
    if (traits.textRecord)
        loadRememberedText(m_mode);
    else if (traits.slotList)
        loadSlotList(*traits.slotList);
    // Has to follow the loading above, or the text handed over would be that of the previous mode.
    if (drawsText(m_mode))
        m_style->rememberEntryText(composeText());

    setTitle(QStringLiteral("当前发送模式 >> ") + sendModeNames().at(m));
    if (staticFields)
        setStaticSettings(loadStaticSettings(m_context.paths, m_mode, staticSettings(),
                                             m_style->font()->count()));
    placeSendButtons();
    widgets::setReadingTabOrder(this);
}

// Fills the box with the slot list of the current mode. Relies on m_mode being set already, as the
// choice between the two ways of loading hangs on whether that mode scrolls.
void SendPanel::loadSlotList(const store::SlotRecordFile &kind)
{
    // The lists of items that scroll are loaded for one device, as the port is opened for;
    // the stored pictures' list is the program's alone.
    if (!isScrolling(m_mode)) {
        const store::SlotList pictures = store::loadSlotList(m_context.paths, kind);
        showList(pictures.listText, pictures.lines);
        return;
    }
    const link::AddressingChoice addressing =
        m_addressing ? m_addressing() : link::AddressingChoice{};
    // 255 does not name a single device, so the list is refused before the port is opened.
    if (link::checkAddressField(addressing.addressField).value == 255) {
        m_context.dialogs.showMessage(QStringLiteral("这个操作只能制定特定设备"),
                                      base::emptyTitle(), base::MessageIcon::Error);
        return;
    }
    m_context.session.runOnOpenPort([&] {
        const store::SlotList records = store::loadSlotList(m_context.paths, kind);
        showList(records.listText, records.lines);
        // The step reads record files and does nothing on the port itself, so it has no port error
        // to report.
        return int(link::PortError::None);
    });
}

void SendPanel::placeSendButtons()
{
    // Taller buttons where no power-on box stands above them; below the slot fields.
    if (!traitsOf(m_mode).typedScroll) {
        // The slot fields end at 2430 + 300 = 2730, so a top of 2790 leaves 60 twips below them.
        m_append->setGeometry(place(7200, 2790, 1000, 600));
        m_send->setGeometry(place(8300, 2790, 1000, 600));
        return;
    }
    m_append->setGeometry(place(7200, 2800, 1000, 535));
    m_send->setGeometry(place(8300, 2800, 1000, 535));
    // The box spans 2390 to 2690, which keeps it clear of the buttons starting at 2800; moving
    // either means checking the other.
    m_powerOn->setGeometry(place(7200 + 300, 2040 + 350, 1800, 300));
}

StaticSettings SendPanel::staticSettings() const
{
    return m_style->values();
}

void SendPanel::setStaticSettings(const StaticSettings &s)
{
    m_style->setValues(s);
}

// Carries out a press of either send button. The guard lasts until the function returns, so the
// result is applied under it too; a press that cannot acquire it does nothing and shows no
// message.
void SendPanel::dispatchSend(SendButton button)
{
    link::OperationGuard guard(m_context.session);
    if (!guard.acquired())
        return;
    SendFields fields;
    fields.mode = m_mode;
    fields.button = button;
    fields.composeText = composeText();
    fields.powerOn = m_powerOn->isChecked();
    fields.secondsText = m_seconds->text();
    fields.slotText = m_slotNumber->text();
    const StaticSettings style = m_style->values();
    fields.staticParams.lineSpacing = style.lineSpacing;
    fields.staticParams.horizontalOffset = style.horizontalOffset;
    fields.staticParams.background = style.background;
    fields.staticParams.brightness = style.brightness;
    // Position and dot size travel as typed text, because the dispatcher checks them and shows the
    // refusals. The list positions above need no such check.
    fields.positionText = style.verticalPosition;
    fields.dotSizeText = style.dotSize;
    if (drawsText(m_mode)) {
        // Drawn as the box shows it, its lines split at 10000 twips.
        fields.renderLines =
            convert::boxLines(fields.composeText, m_compose->font(), base::px(10000));
        // The dot size is the dispatcher's, once its check passed.
        fields.blockStyle = m_style->blockStyle(fields.blockStyle.em);
        // Decides whether a custom-font text is kept: when this is false, the send leaves both the
        // remembered text and the record as they were.
        fields.horizontal = style.horizontal;
    }
    // The namespace is needed: inside the class the plain name finds this member function.
    const SendResult result = publish::dispatchSend(
        m_context, m_addressing ? m_addressing() : link::AddressingChoice{}, fields);
    // Tested apart from result.sent on purpose. If the text went out but the auto-close command
    // failed, sent is false while the text is still remembered and the static settings still
    // saved; the history, the countdown and the sent signal are skipped.
    if (result.rememberedText)
        m_remembered.insert(modeNumber(m_mode), *result.rememberedText);
    if (result.sent && traitsOf(fields.mode).textRecord)
        m_history.add(composeText());
    if (result.saveStaticSettings)
        (void)saveStaticSettings(m_context.paths, m_mode, staticSettings());
    if (result.countdownSeconds >= 1) {
        QPalette red = m_seconds->palette();
        red.setColor(QPalette::Base, kCountdownBackground);
        m_seconds->setPalette(red);
        m_countdown.start(result.countdownSeconds);
        // Starting a running timer restarts it, so a new send gets a full second before its first
        // tick.
        m_timer->start();
    }
    // Comes after the timer has started, so a warning left open does not delay the start of the
    // countdown.
    if (result.recordFailed)
        base::warnNotRecorded(m_context.dialogs,
                              store::recordPath(m_context.paths, textRecordOf(fields.mode)));
    if (result.sent)
        emit sent(result.target);
}

// Up on the box's first line brings back the caption sent before, Down on its last line the
// one after, as a shell recalls its commands; elsewhere the keys move the caret.
bool SendPanel::recallCaption(int key)
{
    // False hands the key back to the box; true means a caption was put in and the key is used up.
    // Slot lists and modes without a text record do not recall.
    if (!traitsOf(m_mode).textRecord || m_compose->isReadOnly())
        return false;
    // textCursor() returns a copy, so trying the move leaves the visible caret where it is. A move
    // that succeeds means there is another line that way, and the key belongs to the box.
    QTextCursor probe = m_compose->textCursor();
    const bool up = key == Qt::Key_Up;
    if (probe.movePosition(up ? QTextCursor::Up : QTextCursor::Down))
        return false;
    const std::optional<QString> recalled =
        up ? m_history.older(m_compose->toPlainText()) : m_history.newer();
    if (!recalled)
        return false;
    // The history holds the CR LF form made by composeText; the box works with LF.
    m_compose->setPlainText(
        QString(*recalled).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // With the caret at the end, Down can go straight on to the next caption. After a three-line
    // caption, two presses of Up walk to its first line and the third recalls an older one.
    m_compose->moveCursor(QTextCursor::End);
    return true;
}

// Runs once a second while the timer is on and writes the countdown's text into the seconds field,
// which also sets off checkSeconds. The last tick stops the timer and takes the red background
// away.
void SendPanel::countdownTick()
{
    m_seconds->setText(m_countdown.tick());
    if (!m_countdown.running()) {
        m_timer->stop();
        m_seconds->setPalette(palette());
    }
}

void SendPanel::checkSeconds()
{
    if (const std::optional<QString> message = checkSecondsField(m_seconds->text())) {
        m_context.dialogs.showMessage(*message, kErrorTitle, base::MessageIcon::Error);
        // This changes the text and so calls checkSeconds again from within itself. The
        // replacement must be a value the check accepts, or the message would come up without end.
        m_seconds->setText(QStringLiteral("0"));
    }
}

// Copies the clicked line into the slot fields. Blocks count from 0 and slots from 1: a click on
// the fourth line writes 4, from which the dispatcher makes slot byte 3.
void SendPanel::selectSlotLine()
{
    if (traitsOf(m_mode).typedScroll)
        return;
    const QTextBlock block = m_compose->textCursor().block();
    const int line = block.blockNumber() + 1;
    m_slotNumber->setText(QString::number(line));
    // The box may have more lines than the list, such as an empty last one; the bound keeps at()
    // within the list. The first five characters of a line are left out of the content field.
    if (callsSlot(m_mode) && line <= m_slotLines.size())
        m_slotContent->setText(m_slotLines.at(line - 1).mid(5));
    if (callsSlot(m_mode)) {
        // A cursor made from a block stands at its start, so moving to the end with the anchor
        // kept selects the whole line as a highlight.
        QTextCursor whole(block);
        whole.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_compose->setTextCursor(whole);
    }
}

bool SendPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_compose && event->type() == QEvent::KeyPress) {
        // Plain arrows alone are tried as a recall, so Shift+Up still extends a selection.
        // Returning true keeps the box from also acting on the key.
        const auto *press = static_cast<QKeyEvent *>(event);
        if ((press->key() == Qt::Key_Up || press->key() == Qt::Key_Down) &&
            press->modifiers() == Qt::NoModifier && recallCaption(press->key()))
            return true;
    }
    if (watched == m_compose->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Let the box place the caret first.
        QTimer::singleShot(0, this, &SendPanel::selectSlotLine);
    }
    return QGroupBox::eventFilter(watched, event);
}

// An empty result means the mode takes no picture, which differs from a preview that carries a
// refusal.
std::optional<DotPreview> SendPanel::picturePreview(const QString &path) const
{
    if (!traitsOf(m_mode).takesPicture)
        return std::nullopt;
    return pagePicturePreview(path, convert::PictureLimits::temporaryPicture());
}

// Gives a preview in the custom-font mode and nothing elsewhere. A refused dot size becomes the
// preview's message instead of a dialog. The vertical position is not checked here, so a preview
// can appear for a position that the send then refuses.
std::optional<DotPreview> SendPanel::preview() const
{
    if (!drawsText(m_mode))
        return std::nullopt;
    const base::FieldCheck em = m_style->checkedDotSize();
    if (em.refused())
        return refusedPreview(em.message);
    const convert::BlockStyle style = m_style->blockStyle(*em.value);
    // Drawn as the box shows it, its lines split at 10000 twips, as the send draws it.
    const QStringList lines = convert::boxLines(composeText(), m_compose->font(), base::px(10000));
    return previewOf(textPictureBlock(lines, style, TextBlockUse::SendMode6));
}

} // namespace caption::publish
