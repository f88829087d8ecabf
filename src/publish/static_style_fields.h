#pragma once

#include "base/number_fields.h"
#include "convert/rasteriser.h"
#include "convert/text_layout.h"
#include "publish/send_modes.h"
#include "publish/static_settings.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace caption::base {
class Dialogs;
}

namespace caption::publish {

// The object names a panel gives the group's controls, which its tests and tools look up.
struct StaticStyleNames
{
    QString font;
    QString brightness;
    QString bold;
    QString horizontal;
    QString vertical;
    QString dotSize;
    QString lineSpacing;
    QString horizontalOffset;
    QString verticalPosition;
    QString verticalShift;
    QString extraHeight;
    QString background;
};

// How the entry box looks while it shows the text laid out vertically.
enum class VerticalEntryLook { Plain, Greyed };

// The font, dot size, spacing, offset, position, shift, height, brightness, background, bold
// and horizontal/vertical fields of static text and pictures, shared by the send panel and
// the static-picture panel. Each panel places the controls in its own frame; the group keeps
// their lists, defaults, checks and values.
class StaticStyleFields : public QObject
{
    Q_OBJECT

public:
    StaticStyleFields(const StaticStyleNames &names, base::DotSizeField dotSizeField,
                      base::PositionField positionField, base::Dialogs &dialogs,
                      QObject *parent = nullptr);

    // The box whose text "文字纵排" lays out vertically and "文字横排" brings back.
    void setEntry(QPlainTextEdit *entry, VerticalEntryLook look);
    // The horizontal text the next vertical layout starts from.
    void rememberEntryText(const QString &text);

    void setFontFamilies(const QStringList &families);
    // What a send mode uses: the text fields for drawn text, the spacing but for a picture.
    void showForMode(SendMode mode);

    StaticSettings values() const;
    void setValues(const StaticSettings &values);
    // The dot size and the vertical position through their field's checks, empty refused.
    base::FieldCheck checkedDotSize() const;
    base::FieldCheck checkedPosition() const;
    convert::BlockStyle blockStyle(int em) const;

    QComboBox *font() const { return m_font; }
    QComboBox *brightness() const { return m_brightness; }
    QCheckBox *bold() const { return m_bold; }
    QRadioButton *horizontal() const { return m_horizontal; }
    QRadioButton *vertical() const { return m_vertical; }
    QLineEdit *dotSize() const { return m_dotSize; }
    QComboBox *lineSpacing() const { return m_lineSpacing; }
    QComboBox *horizontalOffset() const { return m_horizontalOffset; }
    QLineEdit *verticalPosition() const { return m_verticalPosition; }
    QComboBox *verticalShift() const { return m_verticalShift; }
    QComboBox *extraHeight() const { return m_extraHeight; }
    QComboBox *background() const { return m_background; }

private:
    void chooseLayout(bool vertical);

    const base::DotSizeField m_dotSizeField;
    const base::PositionField m_positionField;
    QPlainTextEdit *m_entry = nullptr;
    VerticalEntryLook m_look = VerticalEntryLook::Plain;
    convert::VerticalEntry m_verticalEntry;

    QComboBox *m_font;
    QComboBox *m_brightness;
    QCheckBox *m_bold;
    QRadioButton *m_horizontal;
    QRadioButton *m_vertical;
    QLineEdit *m_dotSize;
    QComboBox *m_lineSpacing;
    QComboBox *m_horizontalOffset;
    QLineEdit *m_verticalPosition;
    QComboBox *m_verticalShift;
    QComboBox *m_extraHeight;
    QComboBox *m_background;
};

} // namespace caption::publish
