#include "collect/aai.h"

#include <algorithm>
#include <vector>

#include "collect/dir_id_set.h"
#include "collect/listing_reader.h"
#include "collect/name_list.h"
#include "collect/walk_notes.h"
#include "platform/names.h"
#include "platform/platform.h"
#include "work/stop.h"

namespace namvoro::AAI {

PathArray FoundFiles;
PathArray FoundDirs;
RawVector<platform::EntryDetails> FoundFileDetails;
RawVector<platform::EntryDetails> FoundDirDetails;
std::size_t FilteredOut = 0;

namespace {

// Entries of one listing between two yields: a folder of a million files must not stop the
// window for as long as its entries take. The results keep their order.
constexpr std::size_t kEntriesBetweenYields = 8192;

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

// What one walk keeps to itself: its choices, the directories it has entered, and those still
// to walk (the last one next) with their levels below the dropped folder.
struct Walk {
  std::int16_t ignore_access_errors;
  bool with_hidden;
  const WalkFilter* filter;
  bool with_details;
  NameList* files_into;
  DirIdSet entered;
  PathArray pending;
  RawVector<std::uint32_t> pending_depth;
};

// Whether the walk enters a directory at `depth` levels below the dropped folder.
bool Enters(const WalkFilter* filter, std::size_t depth) {
  return filter == nullptr || filter->Enters(depth);
}

void AddFound(PathArray& found, RawVector<platform::EntryDetails>& details, const std::string& full,
              const platform::Listing& listing, std::size_t i, bool with_details) {
  found.Append(full);
  if (!with_details) return;
  const platform::EntryDetails entry =
      i < listing.details.size() ? listing.details[i] : platform::EntryDetails{};
  // The entry is listed all the same, with empty fields.
  if (!entry.Known()) DropNotes().undetailed.Add(full);
  details.push_back(entry);
}

// Goes through one directory's listing, `depth` levels below the dropped folder, into
// FoundFiles and FoundDirs and pushes its subdirectories onto the walk's pending ones, in
// the order found. Returns false when the walk has entered the directory already (reached
// again through a link) and therefore did not list it again.
bool ListDirectory(const std::string& path, const std::string& dir,
                   const platform::Listing& listing, std::size_t depth, Walk& walk) {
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
  if (!walk.entered.Insert(listing.id)) return false;
  const WalkFilter* filter = walk.filter;
  const bool enters_below = Enters(filter, depth + 1);

  std::string full;
  std::size_t next_failure = 0;
  for (std::size_t i = 0; i < listing.size(); ++i) {
    const std::string_view name = listing.Name(i);
    if (Hidden(name, walk.with_hidden)) {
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
        } else if (e.Number() != platform::kErrPathFileAccess || walk.ignore_access_errors == 0) {
          DropNotes().failed_entries.Add(e.Reason(), full);
        }
      } else if (filter != nullptr && filter->LeavesOut(name, (attr & platform::kDirectory) != 0)) {
        ++FilteredOut;
      } else if (attr & platform::kDirectory) {
        if (enters_below) {
          walk.pending.Append(full);
          walk.pending_depth.push_back(static_cast<std::uint32_t>(depth + 1));
        }
        AddFound(FoundDirs, FoundDirDetails, full, listing, i, walk.with_details);
      } else if (walk.files_into != nullptr) {
        walk.files_into->AddPending(full);
      } else {
        AddFound(FoundFiles, FoundFileDetails, full, listing, i, walk.with_details);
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
                     std::int16_t IgnoreAccessErrors, bool WithHidden, const WalkFilter* filter,
                     bool WithDetails, NameList* FilesInto) {
  if (ResetResults != 0) {
    FoundFiles.Reset();
    FoundDirs.Reset();
    FoundFileDetails.Release();
    FoundDirDetails.Release();
    FilteredOut = 0;
  }
  Walk walk{IgnoreAccessErrors, WithHidden, filter, WithDetails, FilesInto, {}, {}, {}};
  const std::size_t root_length = AsDirectory(Path).size();
  // Reading ahead goes where the walk will go, and no further.
  ListingReader reader(
      *platform::Current().files,
      [WithHidden, filter, root_length](std::string_view dir, std::string_view name) {
        if (Hidden(name, WithHidden) || !platform::ShowableName(name)) return false;
        if (filter == nullptr) return true;
        if (filter->LeavesOut(name, true)) return false;
        const std::size_t depth = dir.size() <= root_length
                                      ? 0
                                      : static_cast<std::size_t>(std::count(
                                            dir.begin() + static_cast<std::ptrdiff_t>(root_length),
                                            dir.end(), platform::kPathSeparator));
        return Enters(filter, depth + 1);
      },
      WithDetails);

  std::string next = Path;
  std::size_t depth = 0;
  for (;;) {
    const std::string dir = AsDirectory(next);
    const platform::Listing listing = reader.Take(dir);
    if (ListDirectory(next, dir, listing, depth, walk)) DoEvents();
    if (walk.pending.UBound() == 0) break;
    next.assign(walk.pending[walk.pending.UBound()]);
    walk.pending.RemoveLast();
    depth = walk.pending_depth.back();
    walk.pending_depth.Resize(walk.pending_depth.size() - 1);
  }
}

}  // namespace namvoro::AAI
