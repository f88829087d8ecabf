#pragma once

#include "link/operation_context.h"
#include "link/serial_port_line.h"
#include "link/serial_session.h"
#include "scripted_dialogs.h"
#include "sim/in_process_line.h"
#include "store/app_paths.h"

#include <QTemporaryDir>

#include <memory>

namespace caption::test {

// A temporary program folder whose COM1 leads to a virtual device line, and a session on it.
struct LineFixture
{
    explicit LineFixture(sim::LineOptions options = defaultOptions());

    static sim::LineOptions defaultOptions();
    // Maps COMn to a path in savefiles/ports.txt.
    void mapPort(int number, const QString &path);
    // What the console's operations work with here.
    link::OperationContext context() { return {*session, dialogs, paths}; }

    QTemporaryDir folder;
    store::AppPaths paths;
    ScriptedDialogs dialogs;
    link::SerialPortLine serialLine;
    std::unique_ptr<link::SerialSession> session;
    std::unique_ptr<sim::InProcessLine> line;
    bool started = false;
};

} // namespace caption::test
