/*
 * Puts each program-wide value back by assigning or clearing it in place, one statement per value.
 */
#include "run/program_state.h"

#include "collect/aai.h"
#include "collect/walk_notes.h"
#include "options/choices.h"
#include "options/module1.h"
#include "options/output.h"
#include "shell/placement.h"
#include "work/stop.h"

namespace namvoro {

void ResetProgramState() {
  Module1::OptionFlags.fill(0);
  ChoiceFlags.fill(false);
  // A default-constructed OutputChoices gives every output choice its initial value at once.
  Output = OutputChoices{};
  Module1::OptionsLoading = 0;
  Module1::ListIndex = 0;
  AAI::FoundFiles.Reset();
  AAI::FoundDirs.Reset();
  DropNotes().Clear();
  ClearStop();
  ToldNoTopmost = false;
}

}  // namespace namvoro
