// The user's options and the program-wide state that goes with them.
#pragma once

#include <array>
#include <cstdint>

namespace namvoro {

// Flag indices, one per option button of the options dialog.
enum Flag : int {
  kNoSort = 0,
  kSorted = 1,
  kFullPath = 2,
  kWithoutPath = 3,
  kDirNamesOnly = 4,
  kFileNamesOnly = 5,
  kFilesAndDirs = 6,
  kCaseKept = 7,
  kUpperCase = 8,
  kLowerCase = 9,
  kAlwaysOnTop = 10,
  kNormalStacking = 11,
  kExpandDirs = 12,
  kDirsAsNames = 13,
};
inline constexpr int kFlagCount = 14;

}  // namespace namvoro

namespace namvoro::Module1 {

// 0 is off, any other value on.
extern std::array<std::int16_t, kFlagCount> OptionFlags;
// True (-1) only while the options dialog's buttons are filled from OptionFlags.
extern std::int16_t OptionsLoading;
// The list member that collects the current drop: 0 in order of addition, 1 sorted.
extern std::int16_t ListIndex;

}  // namespace namvoro::Module1
