#include "collect/aai.h"

#include <vector>

#include "collect/walk_notes.h"
#include "platform/names.h"
#include "platform/platform.h"

namespace namvoro::AAI {

PathArray FoundFiles;
PathArray FoundDirs;

namespace {

// Entries of one listing between two yields: a folder of a million files must not stop the
// window for as long as its listing takes. The results keep their order.
constexpr std::size_t kEntriesBetweenYields = 8192;

// The all-entries mask: read-only, hidden, system, directory and archive.
constexpr int kAllEntries = platform::kReadOnly | platform::kHidden | platform::kSystem |
                            platform::kDirectory | platform::kArchive;

// Lists one directory into FoundFiles and FoundDirs and appends its subdirectories to
// `pending`, in the order found. Returns false when the directory is one of `open_dirs` (a
// link back to a directory the walk is inside) and was therefore not listed.
bool ListDirectory(const std::string& path, std::int16_t ignore_access_errors,
                   std::vector<platform::DirId>& open_dirs, PathArray& pending,
                   std::vector<std::size_t>& pending_depth, std::size_t depth) {
  platform::FileSystem& fs = *platform::Current().files;
  std::string dir = path;
  if (dir.empty() || dir.back() != platform::kPathSeparator)
    dir.push_back(platform::kPathSeparator);

  std::string name;
  platform::DirId id;
  try {
    name = fs.Dir(dir, kAllEntries);
    id = fs.ListedDirId();
  } catch (const platform::PlatformError& e) {
    // A folder the user may not read yields no entries; the drop reports it at its end.
    if (e.Number() != platform::kErrPathFileAccess) throw;
    DropNotes().unreadable_dirs.Add(path);
    name.clear();
  }
  for (const auto& open : open_dirs) {
    if (!name.empty() && open == id) return false;
  }
  open_dirs.push_back(id);

  std::string full;
  std::size_t listed = 0;
  while (!name.empty()) {
    if (name.front() == '.') {
      // Hidden, like everything below it.
    } else if (!platform::ShowableName(name)) {
      // It would break the one-name-per-line text; the user learns of it after the drop.
      full.assign(dir).append(name);
      DropNotes().unshowable_names.Add(platform::EscapedName(full));
    } else {
      full.assign(dir).append(name);
      int attr = -1;
      try {
        attr = fs.EntryAttr(full);
      } catch (const platform::PlatformError& e) {
        if (e.Number() != platform::kErrPathFileAccess || ignore_access_errors == 0) throw;
      }
      if (attr >= 0) {
        if (attr & platform::kDirectory) {
          pending.Append(full);
          pending_depth.push_back(depth + 1);
          FoundDirs.Append(full);
        } else {
          FoundFiles.Append(full);
        }
      }
    }
    name = fs.Dir();
    if (++listed % kEntriesBetweenYields == 0) platform::DoEvents();
  }
  return true;
}

}  // namespace

// The walk is depth first: a directory is listed to its end, then its subdirectories are
// walked from the last found to the first. It keeps its own stack of directories still to
// walk rather than calling itself, so that a tree thousands of levels deep cannot exhaust
// the program's stack.
void ExpandDirectory(const std::string& Path, std::int16_t ResetResults,
                     std::int16_t IgnoreAccessErrors) {
  if (ResetResults != 0) {
    FoundFiles.Reset();
    FoundDirs.Reset();
  }
  PathArray pending;                          // directories still to walk; the last one next
  std::vector<std::size_t> pending_depth{0};  // their depth below Path, element 0 unused
  // The directories from Path down to the one being listed. A link back to one of them is
  // recorded as found but not entered again, so no cycle recurses.
  std::vector<platform::DirId> open_dirs;

  std::string next = Path;
  std::size_t depth = 0;
  for (;;) {
    open_dirs.resize(depth);
    if (ListDirectory(next, IgnoreAccessErrors, open_dirs, pending, pending_depth, depth)) {
      platform::DoEvents();
    }
    if (pending.UBound() == 0) break;
    next.assign(pending[pending.UBound()]);
    depth = pending_depth.back();
    pending.RemoveLast();
    pending_depth.pop_back();
  }
}

}  // namespace namvoro::AAI
