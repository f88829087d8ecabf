#pragma once

namespace caption::base {
class Dialogs;
}
namespace caption::store {
class AppPaths;
}

namespace caption::link {

class SerialSession;

// What an operation works with: the port, the dialogs, the program folder, and what this run
// may do with them.
struct OperationContext
{
    SerialSession &session;
    base::Dialogs &dialogs;
    const store::AppPaths &paths;
    // A rehearsal: nothing is recorded in the program folder.
    bool dryRun = false;
    // Whether a file dialog may be shown to choose what to send.
    bool canPickFiles = true;
};

} // namespace caption::link
