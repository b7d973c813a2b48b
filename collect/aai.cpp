#include "collect/aai.h"

#include <vector>

#include "platform/platform.h"

namespace namvoro::AAI {

PathArray FoundFiles;
PathArray FoundDirs;
PathArray UnreadableDirs;

namespace {

// The all-entries mask: read-only, hidden, system, directory and archive.
constexpr int kAllEntries = platform::kReadOnly | platform::kHidden | platform::kSystem |
                            platform::kDirectory | platform::kArchive;

// Directories on the path from the top of the walk to the one being listed. A link back to
// one of them is recorded as found but not entered again, so no cycle recurses.
std::vector<platform::DirId> g_open_dirs;

class OpenDirGuard {
 public:
  explicit OpenDirGuard(const platform::DirId& id) { g_open_dirs.push_back(id); }
  ~OpenDirGuard() { g_open_dirs.pop_back(); }
  OpenDirGuard(const OpenDirGuard&) = delete;
  OpenDirGuard& operator=(const OpenDirGuard&) = delete;
};

bool IsOpen(const platform::DirId& id) {
  for (const auto& open : g_open_dirs) {
    if (open == id) return true;
  }
  return false;
}

}  // namespace

void ExpandDirectory(const std::string& Path, std::int16_t ResetResults,
                     std::int16_t IgnoreAccessErrors) {
  platform::FileSystem& fs = *platform::Current().files;
  PathArray SubDirs;
  if (ResetResults != 0) {
    FoundFiles.Reset();
    FoundDirs.Reset();
    UnreadableDirs.Reset();
  }
  std::string dir = Path;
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
    UnreadableDirs.Append(Path);
    name.clear();
  }
  if (!name.empty() && IsOpen(id)) return;
  OpenDirGuard guard(id);

  std::string full;
  while (!name.empty()) {
    if (name.front() != '.' && name.find('?') == std::string::npos) {
      full.assign(dir).append(name);
      int attr = -1;
      try {
        attr = fs.EntryAttr(full);
      } catch (const platform::PlatformError& e) {
        if (e.Number() != platform::kErrPathFileAccess || IgnoreAccessErrors == 0) throw;
      }
      if (attr >= 0) {
        if (attr & platform::kDirectory) {
          SubDirs.Append(full);
          FoundDirs.Append(full);
        } else {
          FoundFiles.Append(full);
        }
      }
    }
    name = fs.Dir();
  }
  platform::DoEvents();
  while (SubDirs.UBound() != 0) {
    ExpandDirectory(std::string(SubDirs[SubDirs.UBound()]), 0, IgnoreAccessErrors);
    SubDirs.RemoveLast();
  }
}

}  // namespace namvoro::AAI
