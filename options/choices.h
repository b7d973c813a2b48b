// The user's choices beyond the fourteen option flags: each is stored under a key of its own
// next to the option string, saved when it is clicked, and off unless stored as on, so that
// nobody who never chose one gets other lists than before.
#pragma once

#include <array>

#include "settings/keys.h"

namespace namvoro {

enum Choice : int {
  kNaturalOrder = 0,      // sorted lists compare numbers in names by their value
  kLinuxLineEnd = 1,      // lines end in LF instead of CR LF
  kRelativePaths = 2,     // full paths start behind the dropped folder
  kHiddenNames = 3,       // names that begin with a dot are collected too
  kWithoutExtension = 4,  // files are written without their last extension
  kShellQuoting = 5,      // names a shell would not take as they stand are quoted
};
inline constexpr int kChoiceCount = 6;

// Where a choice is stored: the choices' keys follow each other in the settings table, in
// the order above.
constexpr Setting ChoiceSetting(Choice choice) {
  return static_cast<Setting>(kFirstChoiceSetting + choice);
}
static_assert(kFirstChoiceSetting + kChoiceCount == kFirstOutputSetting);

// The choices of this run, as loaded and clicked.
extern std::array<bool, kChoiceCount> ChoiceFlags;

inline bool Chosen(Choice choice) {
  return ChoiceFlags[static_cast<std::size_t>(choice)];
}

// Reads every choice from the settings; a missing or unknown value reads as off.
void LoadChoices();
// Stores one choice as the user clicked it. Does nothing while OptionsLoading is set.
void SaveChoice(Choice choice, bool on);

}  // namespace namvoro
