#include "install/widget_install_host.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace caption::install {

namespace {

// Message boxes draw line feeds; a carriage return would show as a stray mark.
QString shownText(QString text)
{
    return text.remove(u'\r');
}

} // namespace

bool WidgetInstallHost::askYesNo(const QString &text)
{
    return QMessageBox::question(m_parent, QString(), shownText(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void WidgetInstallHost::inform(const QString &text)
{
    QMessageBox::information(m_parent, QString(), shownText(text));
}

QString WidgetInstallHost::chooseProgramFile(const QString &startFolder)
{
    // Every file is listed: with QDir::Executable in its filter the dialog listed nothing at
    // all. The installer checks the choice itself.
    QFileDialog dialog(m_parent, QString(), startFolder, QStringLiteral("All files (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void WidgetInstallHost::markTrusted(const QString &launcherPath)
{
    // GNOME starts a desktop launcher only once it is marked trusted; other desktops ignore it.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return;
    QProcess::execute(gio,
                      {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"),
                       launcherPath, QStringLiteral("metadata::trusted"), QStringLiteral("true")});
}

void WidgetInstallHost::startProgram(const QString &program, const QString &workingFolder)
{
    QProcess::startDetached(program, {}, workingFolder);
}

} // namespace caption::install
