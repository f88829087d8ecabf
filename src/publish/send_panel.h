#pragma once

#include "link/addressing.h"
#include "link/operation_context.h"
#include "publish/auto_close.h"
#include "publish/caption_history.h"
#include "publish/send_modes.h"
#include "publish/static_settings.h"

#include <QGroupBox>
#include <QHash>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace caption::base {
class Dialogs;
}
namespace caption::widgets {
class PopupList;
}
namespace caption::link {
class SerialSession;
}
namespace caption::store {
class AppPaths;
}

namespace caption::publish {

struct DotPreview;
class StaticStyleFields;

// The send panel: compose box, the ten send modes, the send buttons, the seconds field with
// its countdown, the power-on box, the slot fields and the static groups.
class SendPanel : public QGroupBox
{
    Q_OBJECT

public:
    SendPanel(const link::OperationContext &context, QWidget *parent = nullptr);

    // Where the addressing group and the address book are read from at each send.
    void setAddressingSource(std::function<link::AddressingChoice()> source);
    void setFontFamilies(const QStringList &families);

    void applySendMode(int mode);
    SendMode sendMode() const { return m_mode; }
    // Send mode 6: the dots "刷新发送" would send for the fields as they are now; nothing
    // otherwise. Nothing is sent.
    std::optional<DotPreview> preview() const;
    // Send mode 7: the dots this picture file would be sent as; nothing in other modes.
    std::optional<DotPreview> picturePreview(const QString &path) const;
    void dispatchSend(SendButton button);
    void selectSlotLine();

    QString composeText() const;
    // Start-up: the compose text and the remembered text of mode 0; the others empty.
    void setStartText(const QString &text);

    // A slot of the kind a mode lists was recorded: that mode shows the new list at once.
    void showRecordedList(SendMode listingMode, const QString &listText, const QStringList &lines);

    StaticSettings staticSettings() const;
    void setStaticSettings(const StaticSettings &settings);

    // The captions sent from the compose box, oldest first; Up on its first line and Down on
    // its last recall them.
    QStringList sentCaptions() const { return m_history.entries(); }

signals:
    // A send from this panel went out whole.
    void sent(const caption::link::AddressTarget &target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildStaticGroups();
    void checkSeconds();
    void countdownTick();
    void showList(const QString &listText, const QStringList &lines);
    void loadSlotList(const store::SlotRecordFile &kind);
    void loadRememberedText(SendMode mode);
    void placeSendButtons();
    bool recallCaption(int key);

    const link::OperationContext m_context;
    std::function<link::AddressingChoice()> m_addressing;
    SendMode m_mode = SendMode::ScrollLarge;
    QHash<int, QString> m_remembered;
    QStringList m_slotLines;
    AutoCloseCountdown m_countdown;
    CaptionHistory m_history;

    QPlainTextEdit *m_compose;
    QPushButton *m_modeButton;
    widgets::PopupList *m_modeList;
    QLineEdit *m_seconds;
    QLabel *m_secondsLabel;
    QCheckBox *m_powerOn;
    QLineEdit *m_slotNumber;
    QLineEdit *m_slotContent;
    QPushButton *m_send;   // index 0, right-hand
    QPushButton *m_append; // index 1, left-hand
    QTimer *m_timer;

    StaticStyleFields *m_style;
    QWidget *m_fontGroup = nullptr;
    QWidget *m_parameterGroup = nullptr;
};

} // namespace caption::publish
