/*
 * Builds the form for picture messages and turns its fields into downloads or previews. Both
 * downloads take the session guard, pass the fields and the addressing choice to the download
 * functions, then announce a recorded slot and warn if its record was not saved. Previews use the
 * same style and size limits as the downloads but do not touch the session. The size list decides
 * the cell size, the record file named in a warning and the send mode announced, so these agree as
 * long as size() is their one source.
 */
#include "publish/picture_message_panel.h"

#include "base/not_recorded.h"
#include "publish/dot_preview.h"

#include "base/twips.h"
#include "convert/selector_lists.h"
#include "link/serial_session.h"
#include "publish/picture_messages.h"
#include "widgets/font_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace caption::publish {

namespace {

QComboBox *labelled(QWidget *parent, const QString &name, const QString &label, int left, int top)
{
    auto *caption = new QLabel(label, parent);
    caption->setGeometry(base::twipsRect(left, top, 1500, 300));
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    // Positions are in twips. The label takes the first 300 and the box starts right beneath it,
    // so a top of 240 puts the box at 540.
    box->setGeometry(base::twipsRect(left, top + 300, 1500, 360));
    return box;
}

} // namespace

PictureMessagePanel::PictureMessagePanel(const link::OperationContext &context, QWidget *parent)
    : QGroupBox(QStringLiteral("编辑滚动图文短信"), parent), m_context(context),
      m_text(new QPlainTextEdit(QStringLiteral("编辑滚动图文短信\n"), this))
{
    setObjectName(QStringLiteral("Panel4"));
    m_text->setObjectName(QStringLiteral("Text7"));
    m_text->setTabChangesFocus(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setGeometry(base::twipsRect(120, 300, 4300, 2000));

    m_size = labelled(this, QStringLiteral("Combo10_0"), QStringLiteral("字符大小"), 4560, 240);
    // The order matters: size() reads index 1 as small and anything else as large.
    m_size->addItems({QStringLiteral("大号"), QStringLiteral("小号")});
    m_verticalAdjust =
        labelled(this, QStringLiteral("Combo10_1"), QStringLiteral("字符垂直调整"), 6120, 240);
    m_zoom = labelled(this, QStringLiteral("Combo10_2"), QStringLiteral("缩放"), 7680, 240);
    m_slot = labelled(this, QStringLiteral("Combo10_3"), QStringLiteral("保存位置"), 4560, 960);
    m_font = labelled(this, QStringLiteral("Combo11"), QStringLiteral("字体"), 6120, 960);
    // Replaces the helper's box position to make the list about two columns wide; 1260 is the same
    // 960 + 300 the helper used.
    m_font->setGeometry(base::twipsRect(6120, 1260, 3060, 360));

    m_bold = new QCheckBox(QStringLiteral("粗体"), this);
    m_bold->setObjectName(QStringLiteral("Check1"));
    m_bold->setGeometry(base::twipsRect(4560, 1670, 900, 300));
    m_show = new QCheckBox(QStringLiteral("下载完毕立即显示"), this);
    m_show->setObjectName(QStringLiteral("Check3"));
    m_show->setChecked(true);
    m_show->setGeometry(base::twipsRect(5520, 1670, 2400, 300));
    auto *text = new QPushButton(QStringLiteral("下载字符"), this);
    text->setObjectName(QStringLiteral("Command2"));
    text->setGeometry(base::twipsRect(4560, 2000, 1500, 400));
    auto *picture = new QPushButton(QStringLiteral("下载图片"), this);
    picture->setObjectName(QStringLiteral("Command24"));
    picture->setGeometry(base::twipsRect(6180, 2000, 1500, 400));

    connect(text, &QPushButton::clicked, this, &PictureMessagePanel::downloadText);
    connect(picture, &QPushButton::clicked, this, &PictureMessagePanel::downloadPicture);
    // Comes last because it fills lists and sets indexes on widgets created above.
    open();
}

void PictureMessagePanel::setAddressingSource(std::function<link::AddressingChoice()> source)
{
    // Stored as a function and called at each download, so the choice is the one current at that
    // moment. With no source set, a default AddressingChoice is used.
    m_addressing = std::move(source);
}

void PictureMessagePanel::setFontFamilies(const QStringList &families)
{
    widgets::fillFontList(m_font, families, convert::messageFontFamily(families));
}

void PictureMessagePanel::setAdjustListsEnabled(bool enabled)
{
    m_verticalAdjust->setEnabled(enabled);
    m_zoom->setEnabled(enabled);
    // stripStyle() reads both lists even while they are disabled, so they go back to the origin
    // entry; otherwise an earlier adjustment would still shape the dots.
    if (!enabled) {
        m_verticalAdjust->setCurrentIndex(convert::kShiftOrigin);
        m_zoom->setCurrentIndex(convert::kShiftOrigin);
    }
}

void PictureMessagePanel::open()
{
    // Until a text has fitted, the box keeps what it holds; afterwards each opening brings that
    // text back and drops later typing.
    if (!m_lastDownloaded.isEmpty())
        m_text->setPlainText(m_lastDownloaded);
    m_verticalAdjust->clear();
    m_verticalAdjust->addItems(convert::verticalShiftItems());
    m_verticalAdjust->setCurrentIndex(convert::kShiftOrigin);
    m_zoom->clear();
    m_zoom->addItems(convert::zoomItems());
    m_zoom->setCurrentIndex(convert::kShiftOrigin);
    // The slot numbers are added on the first opening only, while the two adjustment lists are
    // rebuilt each time.
    if (m_slot->count() == 0) {
        for (int n = 1; n <= 30; ++n)
            m_slot->addItem(QString::number(n));
    }
    m_slot->setCurrentIndex(0);
}

int PictureMessagePanel::size() const
{
    return m_size->currentIndex() == 1 ? 1 : 0;
}

SendMode PictureMessagePanel::listingMode() const
{
    return size() == 0 ? SendMode::ScrollLargeMessage : SendMode::ScrollSmallMessage;
}

void PictureMessagePanel::downloadText()
{
    // Held until the method returns, so the whole download runs under it; when it cannot be
    // acquired, nothing is read or sent.
    link::OperationGuard guard(m_context.session);
    if (!guard.acquired())
        return;
    const convert::StripStyle style = stripStyle();
    // The box separates lines with a single line feed and the renderer is given CR LF, so "a\nb"
    // goes in as "a\r\nb" and the result is turned back before it is shown.
    const QString typed = m_text->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const TextMessageResult result = downloadTextMessage(
        m_context, m_addressing ? m_addressing() : link::AddressingChoice{}, typed, style,
        {size(), m_slot->currentIndex() + 1, m_show->isChecked()});
    // Done for refused texts too, since the result carries the renderer's box text in either case.
    m_text->setPlainText(
        QString(result.boxText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Remembered once the text is within the cell limit, even if addressing or sending then fails.
    // It is taken from the box after the replacement above, in the form open() puts back.
    if (result.fitted)
        m_lastDownloaded = m_text->toPlainText();
    // Emitted even when the record could not be written, and before the warning, so listeners get
    // the new list first.
    if (result.recorded)
        emit recorded(listingMode(), *result.recorded);
    warnIfNotRecorded(result.recorded);
}

convert::StripStyle PictureMessagePanel::stripStyle() const
{
    convert::StripStyle style;
    style.fontName = m_font->currentText();
    style.cell = size() == 0 ? kLargeCell : kSmallCell;
    // List positions become signed adjustments through shiftValue(), the counterpart of the origin
    // index set in open().
    style.zoom = convert::shiftValue(m_zoom->currentIndex());
    style.verticalShift = convert::shiftValue(m_verticalAdjust->currentIndex());
    style.bold = m_bold->isChecked();
    return style;
}

DotPreview PictureMessagePanel::preview() const
{
    // The same line-end conversion and style as downloadText(), without which the preview could
    // differ from what is sent.
    const QString typed = m_text->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return previewOf(textMessageBlock(typed, stripStyle()));
}

DotPreview PictureMessagePanel::picturePreview(const QString &path) const
{
    return messagePicturePreview(path, pictureMessageLimits(size()));
}

void PictureMessagePanel::downloadPicture()
{
    link::OperationGuard guard(m_context.session);
    if (!guard.acquired())
        return;
    const std::optional<store::SlotList> list =
        downloadPictureMessage(m_context, m_addressing ? m_addressing() : link::AddressingChoice{},
                               {size(), m_slot->currentIndex() + 1, m_show->isChecked()});
    // An empty result covers no picture, a refusal, no target and a failed send; in those cases
    // nothing is announced or warned about.
    if (list)
        emit recorded(listingMode(), *list);
    warnIfNotRecorded(list);
}

void PictureMessagePanel::warnIfNotRecorded(const std::optional<store::SlotList> &list)
{
    // No list means no record was attempted, so the warning is kept for a list whose saving
    // failed.
    if (list && !list->saved) {
        const store::SlotRecordFile &file =
            size() == 0 ? store::kLargeMessages : store::kSmallMessages;
        base::warnNotRecorded(m_context.dialogs, store::recordPath(m_context.paths, file.name),
                              list->failure);
    }
}

} // namespace caption::publish
