/*
 * Edits where each COM port leads, one row per port, and keeps the result in ports.txt in the save
 * folder. The constructor only builds empty rows; load() fills them from the file. Each edit goes
 * through check(), which words the note beside the row and enables the save button only while no
 * row is refused. save() merges the rows into the file's text, and only a successful write emits
 * saved() and closes the dialog.
 */
#include "app/port_map_window.h"

#include "base/dialogs.h"
#include "link/port_map.h"
#include "link/port_map_file.h"
#include "link/port_target.h"
#include "store/regular_files.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace caption::app {

namespace {
const QString kFile = QStringLiteral("ports.txt");
const QColor kRefusedText(176, 0, 0);
} // namespace

PortMapWindow::PortMapWindow(const store::AppPaths &paths, base::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_paths(paths), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("PortMapWindow"));
    setWindowTitle(caption());
    setWindowModality(Qt::WindowModal);

    auto *intro = new QLabel(
        QStringLiteral("每个串口可接到设备路径（如 /dev/ttyUSB0）、tcp://主机:端口（原始 TCP）"
                       "或 rfc2217://主机:端口（串口服务器）。留空即用默认设备。"),
        this);
    intro->setWordWrap(true);

    auto *grid = new QGridLayout;
    const link::PortMap defaults;
    // Ports count from 1 and rows from 0, so COM1 is row 0. m_targets and m_notes grow together,
    // and one row number indexes both.
    for (int port = 1; port <= link::kMappedPorts; ++port) {
        const int row = port - 1;
        auto *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("PortTarget%1").arg(port));
        // An empty field shows the path of a default PortMap, the device that is used when nothing
        // is typed.
        field->setPlaceholderText(defaults.devicePath(port));
        field->setMinimumWidth(300);
        auto *name = new QLabel(QStringLiteral("COM%1").arg(port), this);
        name->setBuddy(field);
        auto *note = new QLabel(this);
        note->setObjectName(QStringLiteral("PortNote%1").arg(port));
        note->setMinimumWidth(300);
        grid->addWidget(name, row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(note, row, 2);
        m_targets << field;
        m_notes << note;
        // check() uses m_save, which is created only after this loop, so no field's text may be
        // set before then.
        connect(field, &QLineEdit::textChanged, this, [this, row] { check(row); });
    }
    grid->setColumnStretch(1, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("PortMapSave"));
    auto *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("PortMapCancel"));
    // Connected to save() and not straight to accept(), so that a failed write can keep the dialog
    // open.
    connect(m_save, &QPushButton::clicked, this, &PortMapWindow::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

const QString &PortMapWindow::caption()
{
    static const QString text = QStringLiteral("串口映射");
    return text;
}

QString PortMapWindow::filePath() const
{
    return m_paths.saveFile(kFile);
}

void PortMapWindow::load()
{
    const QString text =
        QString::fromUtf8(store::readRegularFile(filePath(), store::kTextFileCap).bytes);
    const QStringList targets = link::mappedTargets(text);
    // value() gives an empty string for a row beyond the end of the list, which clears that field.
    for (int row = 0; row < m_targets.size(); ++row)
        m_targets.at(row)->setText(targets.value(row));
    // setText emits textChanged only when the text differs. A field that was empty and stays empty
    // would get no note, so every row is checked once more here.
    for (int row = 0; row < m_targets.size(); ++row)
        check(row);
    m_targets.first()->setFocus();
}

void PortMapWindow::check(int row)
{
    const QString typed = m_targets.at(row)->text();
    const QString refusal = link::targetRefusal(typed);
    QLabel *note = m_notes.at(row);
    QPalette colours = note->palette();
    // An accepted row takes the dialog's own text colour again, which undoes the red of an earlier
    // refusal.
    colours.setColor(QPalette::WindowText,
                     refusal.isEmpty() ? palette().color(QPalette::WindowText) : kRefusedText);
    note->setPalette(colours);
    if (!refusal.isEmpty()) {
        note->setText(refusal);
    } else if (typed.trimmed().isEmpty()) {
        note->setText(QStringLiteral("默认设备"));
    } else {
        const std::optional<link::PortTarget> target = link::parsePortTarget(typed.trimmed());
        note->setText(target && target->kind == link::PortTarget::Kind::RawTcp
                          ? QStringLiteral("原始 TCP：波特率由服务器设定")
                      : target && target->kind == link::PortTarget::Kind::Rfc2217
                          ? QStringLiteral("串口服务器（RFC 2217）")
                          : QStringLiteral("设备"));
    }
    // Saving writes all rows together, so one refused row blocks it. If COM2 is refused, a valid
    // edit of COM5 leaves the button disabled until COM2 is corrected.
    bool allAccepted = true;
    for (const QLineEdit *field : std::as_const(m_targets))
        allAccepted = allAccepted && link::targetRefusal(field->text()).isEmpty();
    m_save->setEnabled(allAccepted);
}

void PortMapWindow::save()
{
    QStringList targets;
    // Empty fields are kept in the list, because a target's position tells its port: index 0 is
    // COM1, index 4 is COM5.
    for (const QLineEdit *field : std::as_const(m_targets))
        targets << field->text().trimmed();
    // The file is read again so that the targets are merged into its text as it is now, not as it
    // was when load() ran.
    const QString text =
        QString::fromUtf8(store::readRegularFile(filePath(), store::kTextFileCap).bytes);
    m_paths.ensureSaveFolder();
    if (!link::writePortMapFile(filePath(), link::withMappedTargets(text, targets))) {
        m_dialogs.showMessage(QStringLiteral("串口映射无法保存到 ") + filePath(),
                              QStringLiteral("错误"), base::MessageIcon::Error);
        // The dialog stays open with everything typed still in place, so the user can try again.
        return;
    }
    // The file is already written when saved() goes out, so a receiver can read the new mapping
    // from it.
    emit saved();
    accept();
}

} // namespace caption::app
