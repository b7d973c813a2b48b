// Directory expansion: the walk below a dropped folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "collect/name_filter.h"
#include "collect/path_array.h"
#include "platform/file_system.h"

namespace namvoro {

class NameList;

// What the user chose to leave out of a walk. Hidden names are left out before it is asked.
struct WalkFilter {
  NamePatterns include;  // when set, files whose names match none are left out
  NamePatterns exclude;  // files and folders left out, the folders not entered
  // Levels below the dropped folder that are listed: 1 lists its own entries only; 0 has no
  // limit.
  int max_depth = 0;

  // Whether a file or folder of this name is left out.
  bool LeavesOut(std::string_view name, bool folder) const {
    return exclude.Matches(name) || (!folder && !include.Empty() && !include.Matches(name));
  }
  // Whether the walk enters a folder `depth` levels below the dropped folder.
  bool Enters(std::size_t depth) const {
    return max_depth <= 0 || depth < static_cast<std::size_t>(max_depth);
  }
};

}  // namespace namvoro

namespace namvoro::AAI {

// Full paths of the files and directories found by the last expansion, in the order found;
// element 0 is never a result.
extern PathArray FoundFiles;
extern PathArray FoundDirs;
// With details asked for: the details of FoundFiles[k] and FoundDirs[k] at index k - 1.
extern RawVector<platform::EntryDetails> FoundFileDetails;
extern RawVector<platform::EntryDetails> FoundDirDetails;
// How many entries the last expansion's filter left out.
extern std::size_t FilteredOut;

// Walks the tree below `Path` (with or without trailing separator) into FoundFiles and
// FoundDirs. A non-zero `ResetResults` empties them first. Whatever the walk cannot use goes
// to DropNotes() and the walk goes on: folders it cannot list, entries whose attributes fail
// (with the reason), names it cannot show, entries that vanish meanwhile. With
// `IgnoreAccessErrors` non-zero an entry whose attributes fail with the access error is
// skipped without a note. Only a stop (WorkStopped) or a lack of memory ends the walk early.
// Names that begin with a dot are left out, with everything below them, unless `WithHidden`
// is set; then what `filter` leaves out. With `WithDetails`, every result's details are read.
// With `FilesInto`, the files found go there as pending paths (NameList::AddPending) instead
// of into FoundFiles.
void ExpandDirectory(const std::string& Path, std::int16_t ResetResults,
                     std::int16_t IgnoreAccessErrors, bool WithHidden = false,
                     const WalkFilter* filter = nullptr, bool WithDetails = false,
                     NameList* FilesInto = nullptr);

}  // namespace namvoro::AAI
