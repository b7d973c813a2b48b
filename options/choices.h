// The user's choices beyond the fourteen option flags: each is stored under a key of its own
// next to the option string, saved when it is clicked, and off unless stored as on, so that
// nobody who never chose one gets other lists than before.
#pragma once

#include <array>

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

// A choice's settings key and the values it stores when off and on.
struct ChoiceKey {
  const char* key;
  const char* off;
  const char* on;
};

inline constexpr std::array<ChoiceKey, kChoiceCount> kChoiceKeys{{
    {"NaturalOrder", "0", "1"},
    {"LineBreak", "CRLF", "LF"},
    {"RelativePaths", "0", "1"},
    {"HiddenNames", "0", "1"},
    {"WithoutExtension", "0", "1"},
    {"ShellQuoting", "0", "1"},
}};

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
