/*
 * Puts the program's questions and notices on screen as Qt message boxes and a file picker. Each
 * call builds its dialog on the stack over the current parent, runs it with exec() and returns
 * once it has closed. Events are still handled during that wait, so timers and signals can run
 * other code before the caller continues. Icons and titles pass through the two helpers first.
 */
#include "app/widget_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

namespace caption::app {

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a new icon left
// unmapped; None and stray values end at NoIcon.
QMessageBox::Icon toBoxIcon(base::MessageIcon icon)
{
    switch (icon) {
    case base::MessageIcon::Information:
        return QMessageBox::Information;
    case base::MessageIcon::Warning:
        return QMessageBox::Warning;
    case base::MessageIcon::Error:
        return QMessageBox::Critical;
    case base::MessageIcon::Question:
        return QMessageBox::Question;
    case base::MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Only a null QString gets the default; an empty but non-null title is passed on as it is.
QString boxTitle(const QString &title)
{
    // A null title means "whatever the toolkit shows by default": the application name.
    return title.isNull() ? QApplication::applicationDisplayName() : title;
}

} // namespace

void WidgetDialogs::showMessage(const QString &text, const QString &title, base::MessageIcon icon)
{
    QMessageBox box(toBoxIcon(icon), boxTitle(title), text, QMessageBox::Ok, m_parent);
    // Blocks input to all the program's windows, not just the parent, and holds even when the
    // parent is null.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void WidgetDialogs::showDetailedMessage(const QString &text, const QString &title,
                                        base::MessageIcon icon, const QString &informativeText)
{
    QMessageBox box(toBoxIcon(icon), boxTitle(title), text, QMessageBox::Ok, m_parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.setInformativeText(informativeText);
    box.exec();
}

bool WidgetDialogs::askYesNo(const QString &text, const QString &title, base::MessageIcon icon,
                             bool noIsDefault)
{
    QMessageBox box(toBoxIcon(icon), boxTitle(title), text, QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    box.setWindowModality(Qt::ApplicationModal);
    // Decides what a bare Enter answers. Esc or closing the box counts as No whichever button is
    // the default.
    box.setDefaultButton(noIsDefault ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void WidgetDialogs::showTimedNotice(const QString &text, const QString &title, int seconds)
{
    QMessageBox box(QMessageBox::Information, boxTitle(title), text, QMessageBox::Ok, m_parent);
    // The box is the timer's context object: if the user presses OK early, the box is destroyed on
    // return and the timer never fires on it. A value of 5 closes it after 5000 ms.
    QTimer::singleShot(seconds * 1000, &box, &QMessageBox::accept);
    box.exec();
}

QString WidgetDialogs::chooseOpenFile(const QString &caption, const QString &folder,
                                      const QList<base::FileFilter> &filters)
{
    // Qt reads the patterns from the last parenthesised group; hiding that group lets the
    // description read exactly as written, semicolons and all.
    QStringList qtFilters;
    // A description "Text (*.txt;*.log)" with patterns *.txt and *.log becomes "Text (*.txt;*.log)
    // (*.txt *.log)"; Qt filters by the last group and hides it.
    for (const base::FileFilter &filter : filters)
        qtFilters << filter.description + QStringLiteral(" (") +
                         filter.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    QFileDialog dialog(m_parent, caption, folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtFilters);
    // Cancelling gives a null string, which callers can tell by isEmpty().
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace caption::app
