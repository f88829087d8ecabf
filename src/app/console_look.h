#pragma once

namespace caption::app {

// The look the console is laid out for: the Fusion style and the project's CJK font, so the
// panels' fixed places fit their texts on every machine alike.
void applyConsoleLook();

} // namespace caption::app
