#pragma once

#include <functional>

namespace namvoro::testing {

// Waits until `done` holds, asking it again every few milliseconds; false when it still does
// not hold after `timeout_ms`. A test that needs Qt's events to run while it waits processes
// them inside `done`.
bool WaitFor(const std::function<bool()>& done, int timeout_ms = 10000);

}  // namespace namvoro::testing
