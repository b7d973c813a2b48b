#pragma once

#include <functional>

namespace namvoro::platform {

// SIGINT and SIGTERM call `on_signal` from the event loop instead of killing the program,
// so that it ends through the end of its event loop and a clipboard manager can take over
// the text it left on the clipboard.
void HandleTerminationSignals(std::function<void()> on_signal);

}  // namespace namvoro::platform
