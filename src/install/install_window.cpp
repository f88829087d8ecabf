/*
 * Leads the user through the installation, from the optional runtime package to the launcher.
 * start() either runs the package, whose finished signal reveals the open button, or asks whether
 * to go on without it. The button leads to onOpenClicked, which picks a file, and on to
 * makeLauncher, which writes the launchers and offers to start the program. Dialogs go through the
 * host and folders come from InstallPlaces, so the flow itself depends on neither. end() closes
 * the window and emits ended, on which main quits.
 */
#include "install/install_window.h"

#include "install/desktop_entry.h"
#include "install/program_name.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace caption::install {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The label draws line feeds; the texts keep their CR LF.
QString shownText(QString text)
{
    return text.remove(u'\r');
}

} // namespace

// The host is kept by reference and must outlive the window; texts and places are moved into
// members of its own.
InstallWindow::InstallWindow(InstallTexts texts, InstallPlaces places, InstallHost &host,
                             QWidget *parent)
    : QWidget(parent), m_texts(std::move(texts)), m_places(std::move(places)), m_host(host)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(m_texts.caption);
    setFixedSize(480, 300);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_openButton = new QPushButton(m_texts.button, this);
    m_openButton->setObjectName(QStringLiteral("openButton"));
    // Stays hidden until the package has finished or the user agrees to go on without it, so no
    // program can be chosen earlier.
    m_openButton->hide();

    auto *title = new QLabel(m_texts.caption, this);
    title->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = title->font();
    // Integer arithmetic rounds down: 9 points become 13, 10 become 15.
    titleFont.setPointSize(titleFont.pointSize() * 3 / 2);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status, 1);
    layout->addWidget(m_openButton, 0, Qt::AlignHCenter);
    layout->addWidget(title, 0, Qt::AlignLeft | Qt::AlignBottom);

    connect(m_openButton, &QPushButton::clicked, this, &InstallWindow::onOpenClicked);
    connect(&m_package, &RuntimePackage::finished, this, &InstallWindow::onPackageFinished);
}

QString InstallWindow::runtimePackagePath() const
{
    return QDir(m_places.installerFolder).filePath(QStringLiteral("bag/VBB"));
}

QString InstallWindow::programFolder() const
{
    return QDir(m_places.installerFolder).filePath(QStringLiteral("userfiles"));
}

void InstallWindow::start()
{
    m_status->clear();
    show();
    // A folder of that name counts as missing too.
    if (QFileInfo(runtimePackagePath()).isFile()) {
        m_status->setText(m_texts.waiting);
        // Returns while the package still runs; onPackageFinished carries on from there.
        m_package.start(runtimePackagePath());
        return;
    }
    if (m_host.askYesNo(m_texts.packageMissing))
        m_openButton->show();
    else
        end();
}

// A failed package does not stop the installation: the button appears either way. The code shown
// may be -1, which RuntimePackage reports for a crash or a failed start.
void InstallWindow::onPackageFinished(int exitCode)
{
    const QString outcome =
        exitCode == 0 ? m_texts.packageInstalled : m_texts.packageFailed.arg(exitCode);
    m_status->setText(shownText(outcome + kCrLf + kCrLf + m_texts.chooseProgram));
    m_openButton->show();
}

void InstallWindow::onOpenClicked()
{
    for (;;) {
        const QString chosen = m_host.chooseProgramFile(programFolder());
        // Cancelling leaves the window and its button in place, so the user can click again.
        if (chosen.isEmpty())
            return;
        // programBase has already upper-cased the name and removed ".EXE", so "vbb" and "VBB.exe"
        // are both refused, and the dialog opens again after the message.
        if (!isRuntimePackage(programBase(chosen))) {
            makeLauncher(chosen);
            return;
        }
        m_host.inform(m_texts.notProgram);
    }
}

void InstallWindow::makeLauncher(const QString &chosenFile)
{
    // Serves as the launcher's visible name and its file name: "setup.exe" gives SETUP and
    // SETUP.desktop.
    const QString base = programBase(chosenFile);
    const QString folder = programFolder();
    // Only the chosen name counts, and Linux names keep their case: the target is that name.
    const QString program = QDir(folder).filePath(QFileInfo(chosenFile).fileName());
    // The icon beside the program is used by absolute path; without it the launcher carries a
    // plain name for the desktop to look up in its icon theme.
    const QString iconFile = QDir(folder).filePath(QStringLiteral("caption-console.svg"));
    const Launcher launcher{
        .name = base,
        .program = program,
        .workingFolder = folder,
        .icon = QFileInfo(iconFile).isFile() ? iconFile : QStringLiteral("caption-console"),
    };
    const QString fileName = base + QStringLiteral(".desktop");

    // The desktop launcher where there is a desktop folder; the menu's in any case, so that
    // a desktop without that folder still finds the program.
    const QString desktop = m_places.desktopFolder;
    const bool onDesktop = !desktop.isEmpty() && QFileInfo(desktop).isDir();
    if (onDesktop) {
        const QString desktopFile = QDir(desktop).filePath(fileName);
        // Stops before the menu launcher is tried and keeps the window open, so the user can
        // choose again.
        if (!writeLauncherFile(desktopFile, launcher)) {
            m_host.inform(m_texts.launcherFailed.arg(desktopFile));
            return;
        }
        m_host.markTrusted(desktopFile);
    }
    const QString menuFile = m_places.applicationsFolder.isEmpty()
                                 ? QString()
                                 : QDir(m_places.applicationsFolder).filePath(fileName);
    // The order matters: QSaveFile creates no folders, so mkpath must succeed before the write. A
    // failure here goes unreported when the desktop launcher exists.
    const bool inMenu = !menuFile.isEmpty() && QDir().mkpath(m_places.applicationsFolder) &&
                        writeLauncherFile(menuFile, launcher);
    // Past this check at least one launcher exists, so without a desktop folder menuFile is a
    // written file and can be named in the question below.
    if (!onDesktop && !inMenu) {
        m_host.inform(m_texts.launcherFailed.arg(menuFile.isEmpty() ? desktop : menuFile));
        end();
        return;
    }

    hide();
    // The program starts before end(), because ended makes the application quit.
    if (m_host.askYesNo(onDesktop ? m_texts.installed : m_texts.installedInMenu.arg(menuFile)))
        m_host.startProgram(program, folder);
    end();
}

// The signal is needed besides close(): after makeLauncher has hidden the window, closing it would
// not end the event loop.
void InstallWindow::end()
{
    close();
    emit ended();
}

} // namespace caption::install
