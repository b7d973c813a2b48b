// The user's wish to stop the running work, and the yield at which the work sees it.
#pragma once

#include <exception>

namespace namvoro {

// Raised by DoEvents() when the user asked the running work to stop at its next yield.
class WorkStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "work stopped"; }
};

// Yields to the event loop; throws WorkStopped when RequestStop() was called since the last
// ClearStop().
void DoEvents();
void RequestStop();
void ClearStop();
bool StopRequested();

}  // namespace namvoro
