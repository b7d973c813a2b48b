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
// FoundDirs. A non-zero `ResetResults` empties them first. Whatever the walk cannot use goes
// to DropNotes() and the walk goes on: folders it cannot list, entries whose attributes fail
// (with the reason), names it cannot show, entries that vanish meanwhile. With
// `IgnoreAccessErrors` non-zero an entry whose attributes fail with the access error is
// skipped without a note. Only a stop (WorkStopped) or a lack of memory ends the walk early.
// Names that begin with a dot are left out, with everything below them, unless `WithHidden`
// is set.
void ExpandDirectory(const std::string& Path, std::int16_t ResetResults,
                     std::int16_t IgnoreAccessErrors, bool WithHidden = false);

}  // namespace namvoro::AAI
