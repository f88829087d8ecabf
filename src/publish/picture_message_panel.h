#pragma once

#include "convert/rasteriser.h"
#include "link/addressing.h"
#include "link/operation_context.h"
#include "publish/send_modes.h"
#include "store/slot_records.h"

#include "link/addressing.h"
#include "publish/send_modes.h"
#include "store/slot_records.h"

#include <QGroupBox>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace caption::publish {

struct DotPreview;

// "编辑滚动图文短信": text or a picture file downloaded as a picture message.
class PictureMessagePanel : public QGroupBox
{
    Q_OBJECT

public:
    PictureMessagePanel(const link::OperationContext &context, QWidget *parent = nullptr);

    void setAddressingSource(std::function<link::AddressingChoice()> source);
    // Start-up: the font list, its 51st entry chosen when there is one.
    void setFontFamilies(const QStringList &families);
    // The vertical-adjust and zoom lists are for the VX32 model only.
    void setAdjustListsEnabled(bool enabled);

    void open();
    void downloadText();
    void downloadPicture();
    // The dots "下载字符" would send for the fields as they are now; nothing is sent.
    DotPreview preview() const;
    // The dots "下载图片" would send for this picture file at the current size.
    DotPreview picturePreview(const QString &path) const;

signals:
    // A slot was recorded: the send mode that lists it and the list.
    void recorded(caption::publish::SendMode listingMode, const caption::store::SlotList &list);

private:
    // The warning after a download whose record could not be written.
    void warnIfNotRecorded(const std::optional<store::SlotList> &list);
    int size() const;
    convert::StripStyle stripStyle() const;
    // The send mode that lists this size's slots.
    SendMode listingMode() const;

    const link::OperationContext m_context;
    std::function<link::AddressingChoice()> m_addressing;
    QString m_lastDownloaded;

    QPlainTextEdit *m_text;
    QComboBox *m_size;
    QComboBox *m_verticalAdjust;
    QComboBox *m_zoom;
    QComboBox *m_slot;
    QComboBox *m_font;
    QCheckBox *m_bold;
    QCheckBox *m_show;
};

} // namespace caption::publish
