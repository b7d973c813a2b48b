#include "collect/aai.h"

#include <unordered_set>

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

struct DirIdHash {
  std::size_t operator()(const platform::DirId& id) const {
    return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};
using DirIdSet = std::unordered_set<platform::DirId, DirIdHash>;

// Lists one directory into FoundFiles and FoundDirs and appends its subdirectories to
// `pending`, in the order found. Returns false when the walk has entered the directory
// already (reached again through a link) and therefore did not list it.
bool ListDirectory(const std::string& path, std::int16_t ignore_access_errors, bool top,
                   DirIdSet& entered, PathArray& pending) {
  platform::FileSystem& fs = *platform::Current().files;
  std::string dir = path;
  if (dir.empty() || dir.back() != platform::kPathSeparator)
    dir.push_back(platform::kPathSeparator);

  std::string name;
  try {
    name = fs.Dir(dir, kAllEntries);
  } catch (const platform::PlatformError& e) {
    // A folder the user may not read yields no entries, and one deleted since it was
    // listed is skipped; the drop reports both at its end.
    if (e.Number() == platform::kErrPathFileAccess) {
      DropNotes().unreadable_dirs.Add(path);
      return true;
    }
    if (e.Number() == platform::kErrFileNotFound && !top) {
      DropNotes().vanished.Add(path);
      return true;
    }
    throw;
  }
  // Each real directory is entered once per walk: however many links lead to it, the walk
  // stays as large as what is really there, and no cycle of links recurses.
  if (!entered.insert(fs.ListedDirId()).second) return false;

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
        if (e.Number() == platform::kErrFileNotFound) {
          DropNotes().vanished.Add(full);
        } else if (e.Number() != platform::kErrPathFileAccess || ignore_access_errors == 0) {
          throw;
        }
      }
      if (attr >= 0) {
        if (attr & platform::kDirectory) {
          pending.Append(full);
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
  PathArray pending;  // directories still to walk; the last one next
  DirIdSet entered;

  std::string next = Path;
  bool top = true;
  for (;;) {
    if (ListDirectory(next, IgnoreAccessErrors, top, entered, pending)) platform::DoEvents();
    top = false;
    if (pending.UBound() == 0) break;
    next.assign(pending[pending.UBound()]);
    pending.RemoveLast();
  }
}

}  // namespace namvoro::AAI
