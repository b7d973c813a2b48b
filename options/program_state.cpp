/*
 * Resets the program-wide values in one place and keeps the stop request in g_stop, which
 * RequestStop sets, ClearStop clears and DoEvents checks after handling pending events.
 */
#include "options/program_state.h"

#include "collect/aai.h"
#include "collect/walk_notes.h"
#include "options/choices.h"
#include "options/module1.h"
#include "platform/platform.h"
#include "shell/placement.h"

namespace namvoro {
namespace {
bool g_stop = false;
}  // namespace

void ResetProgramState() {
  Module1::OptionFlags.fill(0);
  ChoiceFlags.fill(false);
  Module1::OptionsLoading = 0;
  Module1::ListIndex = 0;
  AAI::FoundFiles.Reset();
  AAI::FoundDirs.Reset();
  DropNotes().Clear();
  ClearStop();
  ToldNoTopmost = false;
}

void DoEvents() {
  platform::Current().events->ProcessPendingEvents();
  // The flag stays set, so each later yield throws again until ClearStop.
  if (g_stop) throw WorkStopped();
}

void RequestStop() {
  g_stop = true;
}

void ClearStop() {
  g_stop = false;
}

bool StopRequested() {
  return g_stop;
}

}  // namespace namvoro
