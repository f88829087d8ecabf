/*
 * Creates the style controls that a panel places in its own layout, and carries their values to
 * and from StaticSettings and BlockStyle. The two number fields are checked at each change of
 * text, and again through the checked functions when a value is needed. The layout buttons rewrite
 * the entry box given to setEntry(), with m_verticalEntry holding what is needed to go back to
 * horizontal text.
 */
#include "publish/static_style_fields.h"

#include "convert/panel_lists.h"
#include "convert/selector_lists.h"
#include "widgets/field_checks.h"
#include "widgets/font_list.h"
#include "widgets/named_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace caption::publish {

using widgets::namedList;

namespace {

// Returns the control with its own type, so it can be created and named within the constructor's
// initialiser list.
template <typename Control> Control *named(Control *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

} // namespace

// The controls are made without a parent: each panel puts them into its own frame.
StaticStyleFields::StaticStyleFields(const StaticStyleNames &names, base::DotSizeField dotSizeField,
                                     base::PositionField positionField, base::Dialogs &dialogs,
                                     QObject *parent)
    : QObject(parent), m_dotSizeField(dotSizeField), m_positionField(positionField),
      m_font(namedList(names.font, {}, -1)),
      m_brightness(
          namedList(names.brightness, convert::brightnessItems(), convert::kDefaultBrightness)),
      m_bold(named(new QCheckBox(QStringLiteral("粗体")), names.bold)),
      m_horizontal(named(new QRadioButton(QStringLiteral("文字横排")), names.horizontal)),
      m_vertical(named(new QRadioButton(QStringLiteral("文字纵排")), names.vertical)),
      m_dotSize(named(new QLineEdit(QStringLiteral("32")), names.dotSize)),
      m_lineSpacing(
          namedList(names.lineSpacing, convert::lineSpacingItems(), convert::kDefaultLineSpacing)),
      m_horizontalOffset(namedList(names.horizontalOffset, convert::horizontalOffsetItems(),
                                   convert::kDefaultHorizontalOffset)),
      m_verticalPosition(named(new QLineEdit(QStringLiteral("150")), names.verticalPosition)),
      m_verticalShift(
          namedList(names.verticalShift, convert::verticalShiftItems(), convert::kShiftOrigin)),
      m_extraHeight(namedList(names.extraHeight, convert::extraHeightItems(), 0)),
      m_background(
          namedList(names.background, convert::backgroundItems(), convert::kDefaultBackground))
{
    // The layout code hangs on clicked, which setChecked does not emit, so this first choice
    // leaves the entry alone.
    m_horizontal->setChecked(true);
    connect(m_horizontal, &QRadioButton::clicked, this, [this] { chooseLayout(false); });
    connect(m_vertical, &QRadioButton::clicked, this, [this] { chooseLayout(true); });
    // The dialogs are captured by reference and must outlive this object. The starting text was
    // set before this connection, so it raises no check.
    connect(m_dotSize, &QLineEdit::textChanged, this, [this, &dialogs] {
        widgets::checkNumberField(
            m_dotSize, [this](const QString &t) { return base::checkDotSize(t, m_dotSizeField); },
            base::FieldResets::DotSize, dialogs);
    });
    connect(m_verticalPosition, &QLineEdit::textChanged, this, [this, &dialogs] {
        widgets::checkNumberField(
            m_verticalPosition,
            [this](const QString &t) { return base::checkVerticalPosition(t, m_positionField); },
            base::FieldResets::VerticalPosition, dialogs);
    });
}

// The entry is not owned and must stay alive while the layout buttons can be used.
void StaticStyleFields::setEntry(QPlainTextEdit *entry, VerticalEntryLook look)
{
    m_entry = entry;
    m_look = look;
}

void StaticStyleFields::rememberEntryText(const QString &text)
{
    m_verticalEntry.remember(text);
}

void StaticStyleFields::setFontFamilies(const QStringList &families)
{
    widgets::fillFontList(m_font, families, convert::firstChineseFamily(families));
}

// Modes that draw no text hide the bold and layout controls and disable the other text fields.
// Hidden and disabled controls keep their values, and values() still reads them. Line spacing
// depends on another trait, whether the mode takes a picture.
void StaticStyleFields::showForMode(SendMode mode)
{
    const bool drawn = drawsText(mode);
    m_bold->setVisible(drawn);
    m_horizontal->setVisible(drawn);
    m_vertical->setVisible(drawn);
    m_font->setEnabled(drawn);
    m_dotSize->setEnabled(drawn);
    m_verticalShift->setEnabled(drawn);
    m_extraHeight->setEnabled(drawn);
    m_lineSpacing->setEnabled(!traitsOf(mode).takesPicture);
}

// The two number fields are returned as raw text, not checked. The font is -1 while its list has
// no selection.
StaticSettings StaticStyleFields::values() const
{
    StaticSettings s;
    s.horizontal = m_horizontal->isChecked();
    s.font = m_font->currentIndex();
    s.brightness = m_brightness->currentIndex();
    s.dotSize = m_dotSize->text();
    s.lineSpacing = m_lineSpacing->currentIndex();
    s.horizontalOffset = m_horizontalOffset->currentIndex();
    s.verticalPosition = m_verticalPosition->text();
    s.verticalAdjust = m_verticalShift->currentIndex();
    s.extraHeight = m_extraHeight->currentIndex();
    s.background = m_background->currentIndex();
    s.bold = m_bold->isChecked();
    return s;
}

// The layout is not applied: the box's text is laid out as it stands.
void StaticStyleFields::setValues(const StaticSettings &s)
{
    m_font->setCurrentIndex(s.font);
    m_brightness->setCurrentIndex(s.brightness);
    // A changed text emits textChanged, so the number check runs on loaded values just as on typed
    // ones and may show its dialog. The same holds for the vertical position.
    m_dotSize->setText(s.dotSize);
    m_lineSpacing->setCurrentIndex(s.lineSpacing);
    m_horizontalOffset->setCurrentIndex(s.horizontalOffset);
    m_verticalPosition->setText(s.verticalPosition);
    m_verticalShift->setCurrentIndex(s.verticalAdjust);
    m_extraHeight->setCurrentIndex(s.extraHeight);
    m_background->setCurrentIndex(s.background);
    m_bold->setChecked(s.bold);
}

// Adds a demand the check during typing does not make: a value must be present. A field may thus
// be empty while it is edited, but not when its value is used.
base::FieldCheck StaticStyleFields::checkedDotSize() const
{
    return base::requireValue(base::checkDotSize(m_dotSize->text(), m_dotSizeField),
                              base::FieldMessages::DotSizeRequired);
}

// The position field's kind, chosen by the panel at construction, goes into this check and the one
// during typing alike.
base::FieldCheck StaticStyleFields::checkedPosition() const
{
    return base::requireValue(
        base::checkVerticalPosition(m_verticalPosition->text(), m_positionField),
        base::FieldMessages::PositionRequired);
}

// The dot size is passed in because its field holds text; the caller must have it from a check
// that was not refused. Line spacing and extra height use their list positions as values, while
// the vertical shift position has to be converted.
convert::BlockStyle StaticStyleFields::blockStyle(int em) const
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

void StaticStyleFields::chooseLayout(bool vertical)
{
    if (!m_entry)
        return;
    // The box holds LF; the layout reads the console's CR LF.
    const QString boxText =
        m_entry->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // For the greyed look the entry must already sit in a panel, because the parent's palette is
    // read below.
    const QWidget *panel = m_entry->parentWidget();
    if (vertical) {
        // The lines are taken from the box as it wraps now, before its text is replaced.
        const QStringList lines =
            convert::boxLines(boxText, m_entry->font(), m_entry->viewport()->width());
        m_entry->setPlainText(m_verticalEntry.showVertical(boxText, lines));
        // The vertical text is for display and cannot be edited; choosing horizontal makes the box
        // writable again.
        m_entry->setReadOnly(true);
        if (m_look == VerticalEntryLook::Greyed) {
            QPalette grey = m_entry->palette();
            grey.setColor(QPalette::Base,
                          panel->palette().color(QPalette::Inactive, QPalette::Window));
            m_entry->setPalette(grey);
        }
        // Disabled so that a second click cannot lay out text that is already vertical.
        m_vertical->setEnabled(false);
        return;
    }
    m_entry->setReadOnly(false);
    // Undoes the grey by taking the panel's palette as a whole, so colours set on the entry alone
    // are not kept.
    if (m_look == VerticalEntryLook::Greyed)
        m_entry->setPalette(panel->palette());
    m_entry->setPlainText(m_verticalEntry.showHorizontal());
    // Vertical can be chosen again only once the horizontal text is back in the box.
    m_vertical->setEnabled(true);
}

} // namespace caption::publish
