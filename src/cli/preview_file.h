#pragma once

namespace caption::publish {
struct DotPreview;
}

namespace caption::cli {

struct CommandContext;

// --preview FILE.png: the dots a download would send, written as a picture (never half-written)
// with their summary on standard output; a refusal is said as the panel says it. The port is
// never opened. Returns the exit status.
int writePreviewFile(const CommandContext &c, const publish::DotPreview &preview);

} // namespace caption::cli
