/*
 * Lays out the scroll settings at fixed places and moves their values between the widgets and a
 * ScrollParams through params and setParams. Files and sending are left to the free functions of
 * the same names as its methods. The two text boxes are checked at every change of their text,
 * whether typed or set by code. The constructor leaves the labels blank, so loadScrollParams must
 * run before the panel is shown to a user.
 */
#include "settings/scroll_params_panel.h"

#include "base/dialogs.h"
#include "base/not_recorded.h"
#include "base/twips.h"
#include "link/serial_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace caption::settings {

namespace {

// Field f's column: six in the upper row, four in the lower one. The background effect and
// the video choice are wider, so their longest entries show whole.
QRect labelPlace(int field)
{
    struct Column
    {
        int left;
        int width;
    };
    static constexpr Column kColumns[10] = {{120, 1380},  {1560, 1380}, {3000, 1380}, {4440, 1740},
                                            {6240, 1440}, {7740, 1440}, {120, 1440},  {1620, 1440},
                                            {3120, 1560}, {4740, 1440}};
    const int row = field < 6 ? 0 : 1;
    // Field 6 opens the lower row: left 120, top 1300.
    return base::twipsRect(kColumns[field].left, 300 + row * 1000, kColumns[field].width, 300);
}

QRect controlPlace(int field)
{
    // Starts from the label's own place: 330 below its top, which clears its height of 300, and 60
    // taller.
    return labelPlace(field).translated(0, base::px(330)).adjusted(0, 0, 0, base::px(60));
}

// The list controls by field number: fields 1 and 9 are the two text boxes.
constexpr int kListField[ListCount] = {0, 2, 3, 4, 5, 6, 7, 8};

} // namespace

ScrollParamsPanel::ScrollParamsPanel(const link::OperationContext &context, QWidget *parent)
    : QGroupBox(QStringLiteral("滚动参数设置"), parent), m_context(context),
      m_verticalPosition(new QLineEdit(QStringLiteral("400"), this)),
      m_cycleInterval(new QLineEdit(QStringLiteral("30"), this)),
      m_save(new QCheckBox(QStringLiteral("保存"), this))
{
    setObjectName(QStringLiteral("Panel1"));
    for (int field = 0; field < 10; ++field) {
        auto *label = new QLabel(this);
        label->setGeometry(labelPlace(field));
        m_labels << label;
    }
    for (int list = Repetitions; list < ListCount; ++list) {
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("Combo7_%1").arg(list));
        box->addItems(scrollListItems(ScrollList(list)));
        // List and field numbers differ because the vertical position is field 1: brightness is
        // list 1 but field 2.
        box->setGeometry(controlPlace(kListField[list]));
        m_lists[list] = box;
    }
    m_verticalPosition->setObjectName(QStringLiteral("Text16"));
    m_verticalPosition->setGeometry(controlPlace(1));
    m_cycleInterval->setObjectName(QStringLiteral("Text17"));
    m_cycleInterval->setGeometry(controlPlace(9));
    m_save->setObjectName(QStringLiteral("Check6"));
    m_save->setChecked(true);
    m_save->setGeometry(base::twipsRect(6240, 1630, 900, 330));
    auto *apply = new QPushButton(QStringLiteral("设置参数"), this);
    apply->setObjectName(QStringLiteral("Command45"));
    apply->setGeometry(base::twipsRect(7260, 1560, 1800, 480));

    connect(apply, &QPushButton::clicked, this, &ScrollParamsPanel::applyScrollParams);
    connect(m_verticalPosition, &QLineEdit::textChanged, this, [this] {
        checkField(m_verticalPosition, &checkVerticalPosition, QStringLiteral("70"));
    });
    connect(m_cycleInterval, &QLineEdit::textChanged, this,
            [this] { checkField(m_cycleInterval, &checkCycleInterval, QStringLiteral("0")); });
    setParams(ScrollParams{});
}

void ScrollParamsPanel::setAddressingSource(std::function<link::AddressingChoice()> source)
{
    m_addressing = std::move(source);
}

// setText raises textChanged and so comes back here once more. `reset` must therefore be a text
// that `check` accepts, or a second message would follow the first.
void ScrollParamsPanel::checkField(QLineEdit *field,
                                   std::optional<QString> (*check)(const QString &),
                                   const QString &reset)
{
    if (const std::optional<QString> message = check(field->text())) {
        m_context.dialogs.showMessage(*message, QStringLiteral("错误"), base::MessageIcon::Error);
        field->setText(reset);
    }
}

ScrollParams ScrollParamsPanel::params() const
{
    ScrollParams p;
    for (int list = Repetitions; list < ListCount; ++list)
        p.lists[list] = m_lists[list]->currentIndex();
    p.verticalPosition = m_verticalPosition->text();
    p.cycleInterval = m_cycleInterval->text();
    p.save = m_save->isChecked();
    return p;
}

// The save box is left as it is; p.save is not applied. List indexes are expected to be in range,
// which parseGdcs ensures for those read from GDCS.txt.
void ScrollParamsPanel::setParams(const ScrollParams &p)
{
    for (int list = Repetitions; list < ListCount; ++list)
        m_lists[list]->setCurrentIndex(p.lists[list]);
    m_verticalPosition->setText(p.verticalPosition);
    m_cycleInterval->setText(p.cycleInterval);
}

void ScrollParamsPanel::loadScrollParams()
{
    const QStringList labels = scrollFieldLabels();
    for (int field = 0; field < labels.size(); ++field)
        m_labels.at(field)->setText(labels.at(field));
    // Passing the present params() is what lets the text boxes keep their contents. The settings::
    // prefix is needed, as this method hides the free function of the same name.
    setParams(settings::loadScrollParams(m_context.paths, params()));
}

void ScrollParamsPanel::applyScrollParams()
{
    // Held until the method returns. When the session cannot be acquired, the click does nothing.
    link::OperationGuard guard(m_context.session);
    if (!guard.acquired())
        return;
    // Taken once, so the sending and the steps after it work on the same values.
    const ScrollParams p = params();
    bool saved = true;
    // Without an addressing source, a default AddressingChoice is used.
    if (!settings::applyScrollParams(
            m_context, m_addressing ? m_addressing() : link::AddressingChoice{}, p, &saved))
        return;
    if (!saved)
        base::warnNotRecorded(m_context.dialogs, scrollParamsFile(m_context.paths));
    // Yellow went out on background 13 whatever the list said, so the list is moved to match. The
    // number must stay equal to kYellowBackground in scroll_params.cpp.
    if (p.lists[Brightness] == kYellowCharacters)
        m_lists[Background]->setCurrentIndex(13);
}

} // namespace caption::settings
