#pragma once

#include "link/addressing.h"
#include "link/operation_context.h"
#include "settings/scroll_params.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace caption::settings {

// "滚动参数设置": the ten scroll settings, "保存" and "设置参数".
class ScrollParamsPanel : public QGroupBox
{
    Q_OBJECT

public:
    ScrollParamsPanel(const link::OperationContext &context, QWidget *parent = nullptr);

    void setAddressingSource(std::function<link::AddressingChoice()> source);

    // Opening the panel: the labels, and the lists from GDCS.txt or the built-in choices.
    void loadScrollParams();
    void applyScrollParams();

    ScrollParams params() const;
    void setParams(const ScrollParams &params);

private:
    void checkField(QLineEdit *field, std::optional<QString> (*check)(const QString &),
                    const QString &reset);

    const link::OperationContext m_context;
    std::function<link::AddressingChoice()> m_addressing;
    QList<QLabel *> m_labels;
    std::array<QComboBox *, ListCount> m_lists{};
    QLineEdit *m_verticalPosition;
    QLineEdit *m_cycleInterval;
    QCheckBox *m_save;
};

} // namespace caption::settings
