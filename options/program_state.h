// The program-wide state of a run, put back in one place, and the user's wish to stop the
// running work.
#pragma once

#include <exception>

namespace namvoro {

// Puts every program-wide value back as a run starts with it: the option flags,
// OptionsLoading and ListIndex, the walk's results and its notes for the message after a
// drop, a stop the user asked for, and whether the user was told that no window can stay
// on top. The program starts that way; each test starts and ends that way.
void ResetProgramState();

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
