#pragma once

#include <QObject>
#include <QProcess>

namespace caption::install {

// Runs the runtime package in its own process; the event loop runs on while it works.
class RuntimePackage : public QObject
{
    Q_OBJECT
public:
    explicit RuntimePackage(QObject *parent = nullptr);

    void start(const QString &program);

signals:
    // exitCode is 0 on success; -1 when it could not start or crashed.
    void finished(int exitCode);

private:
    QProcess m_process;
    bool m_reported = false;
};

} // namespace caption::install
