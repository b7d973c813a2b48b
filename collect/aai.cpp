#include "collect/aai.h"

#include <unordered_set>
#include <vector>

#include "collect/listing_reader.h"
#include "collect/walk_notes.h"
#include "platform/names.h"
#include "platform/platform.h"
#include "work/stop.h"

namespace namvoro::AAI {

PathArray FoundFiles;
PathArray FoundDirs;

namespace {

// Entries of one listing between two yields: a folder of a million files must not stop the
// window for as long as its entries take. The results keep their order.
constexpr std::size_t kEntriesBetweenYields = 8192;

using DirIdSet = std::unordered_set<platform::DirId, platform::DirIdHash>;

std::string AsDirectory(std::string_view path) {
  std::string dir(path);
  if (dir.empty() || dir.back() != platform::kPathSeparator)
    dir.push_back(platform::kPathSeparator);
  return dir;
}

// Whether the walk leaves `name` out as hidden, with everything below it: a name that begins
// with a dot, unless hidden names are asked for.
bool Hidden(std::string_view name, bool with_hidden) {
  return !with_hidden && name.front() == '.';
}

// Goes through one directory's listing into FoundFiles and FoundDirs and pushes its
// subdirectories onto `pending`, in the order found. Returns false when the walk has
// entered the directory already (reached again through a link) and therefore did not list
// it again.
bool ListDirectory(const std::string& path, const std::string& dir,
                   const platform::Listing& listing, std::int16_t ignore_access_errors,
                   bool with_hidden, DirIdSet& entered, PathArray& pending) {
  if (!listing.opened) {
    const platform::PlatformError& e = *listing.failure;
    // One deleted (or made something else) since it was listed is gone; any other folder
    // that cannot be listed yields no entries. The walk goes on, and the drop names them at
    // its end.
    if (e.Number() == platform::kErrFileNotFound || e.Number() == platform::kErrPathNotFound) {
      DropNotes().vanished.Add(path);
    } else {
      DropNotes().unreadable_dirs.Add(e.Reason(), path);
    }
    return true;
  }
  // Each real directory is entered once per walk: however many links lead to it, the walk
  // stays as large as what is really there, and no cycle of links recurses.
  if (!entered.insert(listing.id).second) return false;

  std::string full;
  std::size_t next_failure = 0;
  for (std::size_t i = 0; i < listing.size(); ++i) {
    const std::string_view name = listing.Name(i);
    if (Hidden(name, with_hidden)) {
      // Left out, like everything below it.
    } else if (!platform::ShowableName(name)) {
      // It would break the one-name-per-line text; the user learns of it after the drop.
      full.assign(dir).append(name);
      DropNotes().unshowable_names.Add(platform::EscapedName(full));
    } else {
      full.assign(dir).append(name);
      const int attr = listing.attrs[i];
      if (attr < 0) {
        // Like a walker on the command line, the walk warns of an entry it cannot read and
        // goes on: one bad entry (a failing sector, a process of /proc that just ended, a
        // stale handle of a share) must not cost the whole list.
        while (listing.entry_failures[next_failure].first < i) ++next_failure;
        const platform::PlatformError& e = listing.entry_failures[next_failure].second;
        if (e.Number() == platform::kErrFileNotFound) {
          DropNotes().vanished.Add(full);
        } else if (e.Number() != platform::kErrPathFileAccess || ignore_access_errors == 0) {
          DropNotes().failed_entries.Add(e.Reason(), full);
        }
      } else if (attr & platform::kDirectory) {
        pending.Append(full);
        FoundDirs.Append(full);
      } else {
        FoundFiles.Append(full);
      }
    }
    if ((i + 1) % kEntriesBetweenYields == 0) DoEvents();
  }
  // Reading the listing failed after the entries it gave: those arrive, the rest is
  // missing, as with a folder that cannot be read at all.
  if (listing.failure) DropNotes().unreadable_dirs.Add(listing.failure->Reason(), path);
  return true;
}

}  // namespace

// The walk is depth first: a directory is listed to its end, then its subdirectories are
// walked from the last found to the first. It keeps its own stack of directories still to
// walk rather than calling itself, so that a tree thousands of levels deep cannot exhaust
// the program's stack. Listings are read ahead in that order where the file system allows
// it; the walk takes them in its own order, so what it finds and what it reports are the
// same either way.
void ExpandDirectory(const std::string& Path, std::int16_t ResetResults,
                     std::int16_t IgnoreAccessErrors, bool WithHidden) {
  if (ResetResults != 0) {
    FoundFiles.Reset();
    FoundDirs.Reset();
  }
  ListingReader reader(*platform::Current().files, [WithHidden](std::string_view name) {
    return !Hidden(name, WithHidden) && platform::ShowableName(name);
  });
  PathArray pending;  // directories still to walk; the last one next
  DirIdSet entered;

  std::string next = Path;
  for (;;) {
    const std::string dir = AsDirectory(next);
    const platform::Listing listing = reader.Take(dir);
    if (ListDirectory(next, dir, listing, IgnoreAccessErrors, WithHidden, entered, pending)) {
      DoEvents();
    }
    if (pending.UBound() == 0) break;
    next.assign(pending[pending.UBound()]);
    pending.RemoveLast();
  }
}

}  // namespace namvoro::AAI
