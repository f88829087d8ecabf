/*
 * Builds the panel's fields and buttons and hands their values to the static picture functions.
 * Each sending operation first takes an OperationGuard and then reads the fields through
 * download(), and stops if either gives nothing. Text goes through renderLines() for both the
 * download and the preview, so both draw the same lines. The result of a download passes to
 * warnIfNotRecorded(), which tells listeners about a new page record. The addressing source must
 * be set for the operations to use anything but a default choice.
 */
#include "publish/static_picture_panel.h"

#include "base/dialogs.h"
#include "base/not_recorded.h"
#include "convert/text_layout.h"
#include "link/serial_session.h"
#include "publish/dot_preview.h"
#include "publish/static_picture.h"
#include "publish/static_style_fields.h"
#include "widgets/named_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace caption::publish {

namespace {

const QString kErrorTitle = QStringLiteral("错误");

// The position in this list is the location number that is sent: 0 the logo, 1 the temporary
// display, then page 1 at 2 up to page 12 at 13. Reordering the items would send pictures to the
// wrong place.
QStringList locationItems()
{
    QStringList items{QStringLiteral("台标/角标"), QStringLiteral("临时显示")};
    for (int page = 1; page <= 12; ++page)
        items << QStringLiteral("图文%1").arg(page);
    return items;
}

// The names are matched to the members of StaticStyleNames by position, so the order here must
// follow that struct.
const StaticStyleNames kStyleNames{QStringLiteral("StaticFont"),
                                   QStringLiteral("StaticBrightness"),
                                   QStringLiteral("StaticBold"),
                                   QStringLiteral("StaticHorizontal"),
                                   QStringLiteral("StaticVertical"),
                                   QStringLiteral("StaticDotSize"),
                                   QStringLiteral("StaticLineSpacing"),
                                   QStringLiteral("StaticHorizontalOffset"),
                                   QStringLiteral("StaticVerticalPosition"),
                                   QStringLiteral("StaticVerticalShift"),
                                   QStringLiteral("StaticExtraHeight"),
                                   QStringLiteral("StaticBackground")};

} // namespace

// The controls are made without a parent and become children of the panel when the grid takes them
// in. The style fields object is a child from the start, so the panel owns it too.
StaticPicturePanel::StaticPicturePanel(const link::OperationContext &context, QWidget *parent)
    : QGroupBox(QStringLiteral("编辑静止图文台标"), parent), m_context(context),
      m_entry(new QPlainTextEdit),
      m_style(new StaticStyleFields(kStyleNames, base::DotSizeField::StaticPanel,
                                    base::PositionField::StaticPanel, context.dialogs, this)),
      m_location(widgets::namedList(QStringLiteral("StaticLocation"), locationItems(), 1)),
      m_startUp(new QCheckBox), m_save(new QCheckBox(QStringLiteral("保存")))
{
    setObjectName(QStringLiteral("Panel2"));
    m_entry->setObjectName(QStringLiteral("StaticEntry"));
    m_entry->setTabChangesFocus(true);
    // The layout buttons do nothing until the style fields know their entry box. The plain look
    // leaves the box's colours alone when the text is shown vertically.
    m_style->setEntry(m_entry, VerticalEntryLook::Plain);
    m_startUp->setObjectName(QStringLiteral("StaticStartUp"));
    m_startUp->setMinimumHeight(30); // its caption takes two lines
    m_save->setObjectName(QStringLiteral("StaticSave"));
    // The grid gives the background list room for its longest entry.
    QComboBox *background = m_style->background();
    background->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    background->setMinimumWidth(background->sizeHint().width());
    m_save->setChecked(true);

    // The buttons have no parent yet; adding them to the grid gives them one.
    const auto button = [](const QString &name, const QString &text) {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        return b;
    };
    QPushButton *clear = button(QStringLiteral("StaticClear"), QStringLiteral("<< 清除"));
    QPushButton *params = button(QStringLiteral("StaticChangeParams"), QStringLiteral("修改参数"));
    QPushButton *text = button(QStringLiteral("StaticDownloadText"), QStringLiteral("字符下载"));
    QPushButton *picture =
        button(QStringLiteral("StaticDownloadPicture"), QStringLiteral("下载图片"));

    // Installed on the panel itself, so every widget added below becomes the panel's child and is
    // deleted with it.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    // The entry over two rows and the font list below it; the two-line power-on box over
    // two rows beside them, so nothing is squeezed into a row too low for it.
    grid->addWidget(m_entry, 0, 0, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("字体")), 2, 0);
    grid->addWidget(m_style->font(), 2, 1, 1, 3);
    grid->addWidget(clear, 0, 4);
    grid->addWidget(m_style->horizontal(), 0, 5);
    grid->addWidget(m_style->vertical(), 0, 6);
    grid->addWidget(text, 0, 7);
    grid->addWidget(m_startUp, 1, 4, 2, 1);
    grid->addWidget(m_style->bold(), 1, 5);
    grid->addWidget(m_save, 1, 6);
    grid->addWidget(picture, 1, 7);
    grid->addWidget(new QLabel(QStringLiteral("保存位置")), 2, 5);
    grid->addWidget(m_location, 2, 6);
    grid->addWidget(params, 2, 7);
    const QList<std::pair<QString, QWidget *>> fields{
        {QStringLiteral("字符点阵"), m_style->dotSize()},
        {QStringLiteral("行距"), m_style->lineSpacing()},
        {QStringLiteral("水平偏移"), m_style->horizontalOffset()},
        {QStringLiteral("垂直位移"), m_style->verticalPosition()},
        {QStringLiteral("字符垂直调整"), m_style->verticalShift()},
        {QStringLiteral("增高"), m_style->extraHeight()},
        {QStringLiteral("亮度"), m_style->brightness()},
        {QStringLiteral("背景"), background}};
    // Four pairs of label and field fill each row from row 3 on. Entry 5, for instance, has its
    // label in row 4, column 2, and its field in column 3.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int row = 3 + int(i) / 4;
        const int column = 2 * (int(i) % 4);
        grid->addWidget(new QLabel(fields.at(i).first), row, column);
        grid->addWidget(fields.at(i).second, row, column + 1);
    }

    connect(clear, &QPushButton::clicked, m_entry, &QPlainTextEdit::clear);
    connect(text, &QPushButton::clicked, this, &StaticPicturePanel::downloadText);
    connect(picture, &QPushButton::clicked, this, &StaticPicturePanel::downloadPicture);
    connect(params, &QPushButton::clicked, this, &StaticPicturePanel::changeParams);
}

// The source is kept and called anew for each operation, so an operation sees the addressing as it
// stands at that moment.
void StaticPicturePanel::setAddressingSource(std::function<link::AddressingChoice()> source)
{
    m_addressing = std::move(source);
}

void StaticPicturePanel::setFontFamilies(const QStringList &families)
{
    m_style->setFontFamilies(families);
}

// The start-up box has no caption until this has run. The style fields are also given the entry's
// present text to remember for the switch between layouts.
void StaticPicturePanel::open()
{
    m_startUp->setText(QStringLiteral("并设为\n 开机"));
    m_style->rememberEntryText(m_entry->toPlainText());
}

// Calling an empty std::function would throw, so a panel without a source uses a default choice.
link::AddressingChoice StaticPicturePanel::addressing() const
{
    return m_addressing ? m_addressing() : link::AddressingChoice{};
}

// Kept apart from download() because only drawn text needs a dot size; a picture file or a
// parameter change must not be stopped by this field.
std::optional<int> StaticPicturePanel::dotSize()
{
    const base::FieldCheck check = m_style->checkedDotSize();
    if (check.refused())
        m_context.dialogs.showMessage(check.message, base::FieldMessages::ErrorTitle,
                                      base::MessageIcon::Error);
    return check.value;
}

// Of the fields it reads, only the vertical position is typed text that can be refused; the others
// are list positions and check boxes.
std::optional<PictureDownload> StaticPicturePanel::download()
{
    const base::FieldCheck position = m_style->checkedPosition();
    if (position.refused()) {
        m_context.dialogs.showMessage(position.message, base::FieldMessages::ErrorTitle,
                                      base::MessageIcon::Error);
        return std::nullopt;
    }
    PictureDownload d;
    const StaticSettings style = m_style->values();
    // The values follow the member order of StaticTextParams, and list positions are used directly
    // as numbers. The position is dereferenced here, which is why its refusal is tested first.
    d.params = {style.lineSpacing, style.horizontalOffset, *position.value, style.background,
                style.brightness};
    // The list index is the location itself, so the entry for page 1 gives 2.
    d.location = m_location->currentIndex();
    // Both boxes are read whatever the location; the functions that send ignore them for anything
    // but a page.
    d.startUp = m_startUp->isChecked();
    d.save = m_save->isChecked();
    return d;
}

// The guard is a local and so is held until the function ends, including any dialogs shown on the
// way. When both number fields are wrong, the position is reported and the dot size is not
// reached.
void StaticPicturePanel::downloadText()
{
    link::OperationGuard guard(m_context.session);
    if (!guard.acquired())
        return;
    const std::optional<PictureDownload> fields = download();
    if (!fields)
        return;
    const std::optional<int> em = dotSize();
    if (!em)
        return;
    // The box gives LF line ends, while the line layout and the record text work with CR LF.
    const QString text = m_entry->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    warnIfNotRecorded(downloadTextPicture(m_context, addressing(), text, renderLines(text),
                                          m_style->blockStyle(*em), *fields));
}

// Lines break where the entry box wraps them, so its font and visible width shape the picture: a
// narrower box can yield more lines from the same text.
QStringList StaticPicturePanel::renderLines(const QString &text) const
{
    return convert::boxLines(text, m_entry->font(), m_entry->viewport()->width());
}

// Uses the same limits as the picture download, so the preview is fitted to the same bounds.
DotPreview StaticPicturePanel::picturePreview(const QString &path) const
{
    return pagePicturePreview(path, convert::PictureLimits::staticPanel());
}

// Takes no guard and shows no dialog; a refused dot size becomes the preview's own message. The
// vertical position is not checked because it does not affect the dots.
DotPreview StaticPicturePanel::preview() const
{
    const base::FieldCheck em = m_style->checkedDotSize();
    if (em.refused())
        return refusedPreview(em.message);
    const QString text = m_entry->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return previewOf(textPictureBlock(renderLines(text), m_style->blockStyle(*em.value),
                                      TextBlockUse::StaticPanel));
}

// The dot size is not read, since no text is drawn; a bad vertical position still stops the
// download.
void StaticPicturePanel::downloadPicture()
{
    link::OperationGuard guard(m_context.session);
    if (!guard.acquired())
        return;
    const std::optional<PictureDownload> fields = download();
    if (!fields)
        return;
    warnIfNotRecorded(downloadPictureFile(m_context, addressing(), *fields));
}

void StaticPicturePanel::warnIfNotRecorded(const std::optional<store::SlotList> &list)
{
    // No list means nothing was recorded, as for the logo, the temporary display or a failed
    // download, so there is neither a signal nor a warning.
    if (!list)
        return;
    // Sent before the saved flag is looked at, so listeners get the new list even when it could
    // not be written.
    emit recorded(*list);
    if (!list->saved)
        base::warnNotRecorded(m_context.dialogs,
                              store::recordPath(m_context.paths, store::kStaticPictures.name),
                              list->failure);
}

// Needs only the fields from download(); the entry's text and the dot size play no part.
void StaticPicturePanel::changeParams()
{
    link::OperationGuard guard(m_context.session);
    if (!guard.acquired())
        return;
    if (const std::optional<PictureDownload> fields = download())
        changeDisplayParams(m_context, addressing(), *fields);
}

} // namespace caption::publish
