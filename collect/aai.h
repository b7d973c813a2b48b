// Directory expansion: the walk below a dropped folder.
#pragma once

#include <cstdint>
#include <string>

#include "collect/path_array.h"

namespace namvoro::AAI {

// Full paths of the files and directories found by the last expansion, in the order found;
// element 0 is never a result.
extern PathArray FoundFiles;
extern PathArray FoundDirs;

// Walks the tree below `Path` (with or without trailing separator) into FoundFiles and
// FoundDirs; folders it cannot read and names it cannot show go to DropNotes(). A non-zero
// `ResetResults` empties them first. With `IgnoreAccessErrors` non-zero an entry whose attributes
// fail with the access error is skipped; otherwise that error goes to the caller. Any other failure
// goes to the caller with the results so far kept. Names that begin with a dot are left out,
// with everything below them, unless `WithHidden` is set.
void ExpandDirectory(const std::string& Path, std::int16_t ResetResults,
                     std::int16_t IgnoreAccessErrors, bool WithHidden = false);

}  // namespace namvoro::AAI
