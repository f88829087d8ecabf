#pragma once

#include "link/addressing.h"
#include "link/operation_context.h"
#include "store/slot_records.h"

#include <QGroupBox>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace caption::base {
class Dialogs;
}
namespace caption::link {
class SerialSession;
}
namespace caption::store {
class AppPaths;
}

namespace caption::publish {

struct DotPreview;
struct PictureDownload;
class StaticStyleFields;

// "编辑静止图文台标": static pages, the logo and the temporary page, from text or a picture.
class StaticPicturePanel : public QGroupBox
{
    Q_OBJECT

public:
    StaticPicturePanel(const link::OperationContext &context, QWidget *parent = nullptr);

    void setAddressingSource(std::function<link::AddressingChoice()> source);
    void setFontFamilies(const QStringList &families);

    void open();
    void downloadText();
    void downloadPicture();
    void changeParams();
    // The dots "字符下载" would send for the fields as they are now; nothing is sent.
    DotPreview preview() const;
    // The dots "下载图片" would send for this picture file.
    DotPreview picturePreview(const QString &path) const;

signals:
    // A page was recorded: the JzPic list, for send mode 5.
    void recorded(const caption::store::SlotList &list);

private:
    // Tells the recorded list, and warns when it could not be written.
    void warnIfNotRecorded(const std::optional<store::SlotList> &list);
    // The fields as a download reads them, or nothing when a number field refuses its text
    // (the message is shown).
    std::optional<PictureDownload> download();
    std::optional<int> dotSize();
    QStringList renderLines(const QString &text) const;
    link::AddressingChoice addressing() const;

    const link::OperationContext m_context;
    std::function<link::AddressingChoice()> m_addressing;

    QPlainTextEdit *m_entry;
    StaticStyleFields *m_style;
    QComboBox *m_location;
    QCheckBox *m_startUp;
    QCheckBox *m_save;
};

} // namespace caption::publish
