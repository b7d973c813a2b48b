// The program-wide state of a run, put back in one place.
#pragma once

namespace namvoro {

// Puts every program-wide value back as a run starts with it: the option flags and the
// choices, OptionsLoading and ListIndex, the walk's results and its notes for the message
// after a drop, a stop the user asked for, and whether the user was told that no window can
// stay on top. The program starts that way; each test starts and ends that way.
void ResetProgramState();

}  // namespace namvoro
