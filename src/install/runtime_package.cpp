/*
 * Runs a program in its own process and reports the outcome at most once per start. Two QProcess
 * signals can lead to that report; m_reported, cleared by start(), lets the first one through.
 */
#include "install/runtime_package.h"

#include <QFileInfo>

namespace caption::install {

RuntimePackage::RuntimePackage(QObject *parent) : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    connect(&m_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                if (std::exchange(m_reported, true))
                    return;
                emit finished(status == QProcess::NormalExit ? exitCode : -1);
            });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A failed start brings no finished signal from QProcess, whereas a crash does, so other
        // errors are left to the handler above.
        if (error == QProcess::FailedToStart && !std::exchange(m_reported, true))
            emit finished(-1);
    });
}

void RuntimePackage::start(const QString &program)
{
    m_reported = false;
    m_process.setWorkingDirectory(QFileInfo(program).absolutePath());
    m_process.start(program, {});
}

} // namespace caption::install
