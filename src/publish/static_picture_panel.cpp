#include "publish/static_picture_panel.h"

#include "base/dialogs.h"
#include "base/not_recorded.h"
#include "convert/panel_lists.h"
#include "convert/selector_lists.h"
#include "link/serial_session.h"
#include "publish/dot_preview.h"
#include "publish/static_picture.h"
#include "widgets/field_checks.h"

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

QStringList locationItems()
{
    QStringList items{QStringLiteral("台标/角标"), QStringLiteral("临时显示")};
    for (int page = 1; page <= 12; ++page)
        items << QStringLiteral("图文%1").arg(page);
    return items;
}

QComboBox *list(const QString &name, const QStringList &items, int current)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(current);
    return box;
}

} // namespace

StaticPicturePanel::StaticPicturePanel(link::SerialSession &session, base::Dialogs &dialogs,
                                       const store::AppPaths &paths, QWidget *parent)
    : QGroupBox(QStringLiteral("编辑静止图文台标"), parent), m_session(session), m_dialogs(dialogs),
      m_paths(paths), m_entry(new QPlainTextEdit),
      m_horizontal(new QRadioButton(QStringLiteral("文字横排"))),
      m_vertical(new QRadioButton(QStringLiteral("文字纵排"))),
      m_dotSize(new QLineEdit(QStringLiteral("32"))),
      m_lineSpacing(list(QStringLiteral("StaticLineSpacing"), convert::lineSpacingItems(),
                         convert::kDefaultLineSpacing)),
      m_font(list(QStringLiteral("StaticFont"), {}, -1)),
      m_horizontalOffset(list(QStringLiteral("StaticHorizontalOffset"),
                              convert::horizontalOffsetItems(), convert::kDefaultHorizontalOffset)),
      m_verticalPosition(new QLineEdit(QStringLiteral("150"))),
      m_background(list(QStringLiteral("StaticBackground"), convert::backgroundItems(),
                        convert::kDefaultBackground)),
      m_location(list(QStringLiteral("StaticLocation"), locationItems(), 1)),
      m_verticalShift(list(QStringLiteral("StaticVerticalShift"), convert::verticalShiftItems(),
                           convert::kShiftOrigin)),
      m_extraHeight(list(QStringLiteral("StaticExtraHeight"), convert::extraHeightItems(), 0)),
      m_brightness(list(QStringLiteral("StaticBrightness"), convert::brightnessItems(),
                        convert::kDefaultBrightness)),
      m_bold(new QCheckBox(QStringLiteral("粗体"))), m_startUp(new QCheckBox),
      m_save(new QCheckBox(QStringLiteral("保存")))
{
    setObjectName(QStringLiteral("Panel2"));
    m_entry->setObjectName(QStringLiteral("StaticEntry"));
    m_entry->setTabChangesFocus(true);
    m_dotSize->setObjectName(QStringLiteral("StaticDotSize"));
    m_verticalPosition->setObjectName(QStringLiteral("StaticVerticalPosition"));
    m_horizontal->setObjectName(QStringLiteral("StaticHorizontal"));
    m_vertical->setObjectName(QStringLiteral("StaticVertical"));
    m_horizontal->setChecked(true);
    m_bold->setObjectName(QStringLiteral("StaticBold"));
    m_startUp->setObjectName(QStringLiteral("StaticStartUp"));
    m_startUp->setMinimumHeight(30); // its caption takes two lines
    m_save->setObjectName(QStringLiteral("StaticSave"));
    // The grid gives the background list room for its longest entry.
    m_background->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_background->setMinimumWidth(m_background->sizeHint().width());
    m_save->setChecked(true);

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

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    // The entry over two rows and the font list below it; the two-line power-on box over
    // two rows beside them, so nothing is squeezed into a row too low for it.
    grid->addWidget(m_entry, 0, 0, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("字体")), 2, 0);
    grid->addWidget(m_font, 2, 1, 1, 3);
    grid->addWidget(clear, 0, 4);
    grid->addWidget(m_horizontal, 0, 5);
    grid->addWidget(m_vertical, 0, 6);
    grid->addWidget(text, 0, 7);
    grid->addWidget(m_startUp, 1, 4, 2, 1);
    grid->addWidget(m_bold, 1, 5);
    grid->addWidget(m_save, 1, 6);
    grid->addWidget(picture, 1, 7);
    grid->addWidget(new QLabel(QStringLiteral("保存位置")), 2, 5);
    grid->addWidget(m_location, 2, 6);
    grid->addWidget(params, 2, 7);
    const QList<std::pair<QString, QWidget *>> fields{
        {QStringLiteral("字符点阵"), m_dotSize},
        {QStringLiteral("行距"), m_lineSpacing},
        {QStringLiteral("水平偏移"), m_horizontalOffset},
        {QStringLiteral("垂直位移"), m_verticalPosition},
        {QStringLiteral("字符垂直调整"), m_verticalShift},
        {QStringLiteral("增高"), m_extraHeight},
        {QStringLiteral("亮度"), m_brightness},
        {QStringLiteral("背景"), m_background}};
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
    connect(m_horizontal, &QRadioButton::clicked, this, [this] { chooseLayout(false); });
    connect(m_vertical, &QRadioButton::clicked, this, [this] { chooseLayout(true); });
    connect(m_dotSize, &QLineEdit::textChanged, this, [this] {
        widgets::checkNumberField(
            m_dotSize,
            [](const QString &t) { return base::checkDotSize(t, base::DotSizeField::StaticPanel); },
            base::FieldResets::DotSize, m_dialogs);
    });
    connect(m_verticalPosition, &QLineEdit::textChanged, this, [this] {
        widgets::checkNumberField(
            m_verticalPosition,
            [](const QString &t) {
                return base::checkVerticalPosition(t, base::PositionField::StaticPanel);
            },
            base::FieldResets::VerticalPosition, m_dialogs);
    });
}

void StaticPicturePanel::setAddressingSource(std::function<link::AddressingChoice()> source)
{
    m_addressing = std::move(source);
}

void StaticPicturePanel::setFontFamilies(const QStringList &families)
{
    m_font->clear();
    m_font->addItems(families);
    m_font->setCurrentIndex(convert::firstChineseFamily(families));
}

void StaticPicturePanel::open()
{
    m_startUp->setText(QStringLiteral("并设为\n 开机"));
    m_verticalEntry.remember(m_entry->toPlainText());
}

void StaticPicturePanel::chooseLayout(bool vertical)
{
    const QString boxText =
        m_entry->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (vertical) {
        const QStringList lines =
            convert::boxLines(boxText, m_entry->font(), m_entry->viewport()->width());
        m_entry->setPlainText(m_verticalEntry.showVertical(boxText, lines));
        m_entry->setReadOnly(true);
        m_vertical->setEnabled(false);
        return;
    }
    m_entry->setReadOnly(false);
    m_entry->setPlainText(m_verticalEntry.showHorizontal());
    m_vertical->setEnabled(true);
}

link::AddressingChoice StaticPicturePanel::addressing() const
{
    return m_addressing ? m_addressing() : link::AddressingChoice{};
}

std::optional<int> StaticPicturePanel::dotSize()
{
    const base::FieldCheck check =
        base::requireValue(base::checkDotSize(m_dotSize->text(), base::DotSizeField::StaticPanel),
                           base::FieldMessages::DotSizeRequired);
    if (check.refused())
        m_dialogs.showMessage(check.message, base::FieldMessages::ErrorTitle,
                              base::MessageIcon::Error);
    return check.value;
}

std::optional<PictureDownload> StaticPicturePanel::download()
{
    const base::FieldCheck position = base::requireValue(
        base::checkVerticalPosition(m_verticalPosition->text(), base::PositionField::StaticPanel),
        base::FieldMessages::PositionRequired);
    if (position.refused()) {
        m_dialogs.showMessage(position.message, base::FieldMessages::ErrorTitle,
                              base::MessageIcon::Error);
        return std::nullopt;
    }
    PictureDownload d;
    d.params = {m_lineSpacing->currentIndex(), m_horizontalOffset->currentIndex(), *position.value,
                m_background->currentIndex(), m_brightness->currentIndex()};
    d.location = m_location->currentIndex();
    d.startUp = m_startUp->isChecked();
    d.save = m_save->isChecked();
    return d;
}

void StaticPicturePanel::downloadText()
{
    link::OperationGuard guard(m_session);
    if (!guard.acquired())
        return;
    const std::optional<PictureDownload> fields = download();
    if (!fields)
        return;
    const std::optional<int> em = dotSize();
    if (!em)
        return;
    const QString text = m_entry->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    warnIfNotRecorded(downloadTextPicture(m_session, m_dialogs, m_paths, addressing(), text,
                                          renderLines(text), blockStyle(*em), *fields));
}

convert::BlockStyle StaticPicturePanel::blockStyle(int em) const
{
    convert::BlockStyle style;
    style.fontName = m_font->currentText();
    style.em = em;
    style.bold = m_bold->isChecked();
    style.lineSpacing = m_lineSpacing->currentIndex();
    style.extraHeight = m_extraHeight->currentIndex();
    style.verticalShift = convert::shiftValue(m_verticalShift->currentIndex());
    return style;
}

QStringList StaticPicturePanel::renderLines(const QString &text) const
{
    return convert::boxLines(text, m_entry->font(), m_entry->viewport()->width());
}

DotPreview StaticPicturePanel::picturePreview(const QString &path) const
{
    return pagePicturePreview(path, convert::PictureLimits::staticPanel());
}

DotPreview StaticPicturePanel::preview() const
{
    const base::FieldCheck em =
        base::requireValue(base::checkDotSize(m_dotSize->text(), base::DotSizeField::StaticPanel),
                           base::FieldMessages::DotSizeRequired);
    if (em.refused())
        return refusedPreview(em.message);
    const QString text = m_entry->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return previewOf(
        textPictureBlock(renderLines(text), blockStyle(*em.value), TextBlockUse::StaticPanel));
}

void StaticPicturePanel::downloadPicture()
{
    link::OperationGuard guard(m_session);
    if (!guard.acquired())
        return;
    const std::optional<PictureDownload> fields = download();
    if (!fields)
        return;
    warnIfNotRecorded(downloadPictureFile(m_session, m_dialogs, m_paths, addressing(), *fields));
}

void StaticPicturePanel::warnIfNotRecorded(const std::optional<store::SlotList> &list)
{
    if (!list)
        return;
    emit recorded(*list);
    if (!list->saved)
        base::warnNotRecorded(m_dialogs, store::recordPath(m_paths, store::kStaticPictures.name));
}

void StaticPicturePanel::changeParams()
{
    link::OperationGuard guard(m_session);
    if (!guard.acquired())
        return;
    if (const std::optional<PictureDownload> fields = download())
        changeDisplayParams(m_session, m_dialogs, addressing(), *fields);
}

} // namespace caption::publish
