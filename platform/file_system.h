// The file system as the program reads it: attributes, and listings of directories one entry
// at a time or whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace namvoro::platform {

// The character that separates the parts of a path on this platform.
inline constexpr char kPathSeparator = '/';

// File attribute bits as the program reads them.
enum Attribute : int {
  kReadOnly = 1,
  kHidden = 2,
  kSystem = 4,
  kDirectory = 16,
  kArchive = 32,
};

// Identity of a directory, so that a walk can tell a directory it is already inside.
struct DirId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const DirId&, const DirId&) = default;
};

// What a list in a format with sizes and dates shows of an entry, read with links followed:
// a link shows its target's size and date.
struct EntryDetails {
  static constexpr std::int64_t kUnknown = -1;
  std::int64_t size = kUnknown;  // bytes; kUnknown where it could not be read
  std::int64_t modified = 0;     // last change, seconds since the epoch
  bool Known() const { return size != kUnknown; }
};

// One directory's listing read as a whole, with every entry's attributes, so that it can be
// read on another thread while the walk goes on with the listings before it.
struct Listing {
  // Set when the listing failed: it could not be opened (`opened` false, no entries), or
  // reading it failed after the entries it holds.
  std::optional<PlatformError> failure;
  bool opened = false;
  DirId id;
  std::string names;                // the entry names one after another, as stored on disk
  std::vector<std::uint32_t> ends;  // where each name ends in `names`
  std::vector<int> attrs;           // each entry's attributes; -1 where reading them failed
  std::vector<std::pair<std::size_t, PlatformError>> entry_failures;  // by entry index
  // Each entry's details, when they were asked for; otherwise empty.
  std::vector<EntryDetails> details;

  std::size_t size() const { return ends.size(); }
  std::string_view Name(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(names).substr(begin, ends[i] - begin);
  }
  void Add(std::string_view name, int attr) {
    names.append(name);
    ends.push_back(static_cast<std::uint32_t>(names.size()));
    attrs.push_back(attr);
  }
};

// Reads the whole listing of a directory (its path ending in the separator), with each
// entry's details when `with_details` is set. It may run on any thread, several at once, and
// outlive the file system that handed it out.
using ListingFunction = std::function<Listing(const std::string& path, bool with_details)>;

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Attributes of a path (links followed); throws PlatformError.
  virtual int GetAttr(const std::string& path) = 0;
  // Starts listing the directory `path` (ending in the separator), ending any listing that
  // was still open, and returns the first entry name matching `mask`, or "" when there is
  // none. Names are the bytes the file system stores, text or not. Throws PlatformError when
  // the directory cannot be listed. A returned name stays valid until the next call.
  virtual const std::string& Dir(const std::string& path, int mask) = 0;
  // Next entry name of the current listing, "" at its end.
  virtual const std::string& Dir() = 0;
  // Identity of the directory of the current listing.
  virtual DirId ListedDirId() = 0;
  // Attributes of the entry last returned by Dir(), whose full path is `full_path`; uses the
  // type the listing already gave where it gave one. Throws PlatformError.
  virtual int EntryAttr(const std::string& full_path) = 0;
  // Size and date of a path, links followed; unknown ones where they cannot be read (or
  // where the file system cannot tell them).
  virtual EntryDetails Details(const std::string& /*path*/) { return {}; }
  // Whole listings for reading ahead on other threads; null where the file system can only
  // be listed on the window's thread, through Dir() and EntryAttr().
  virtual ListingFunction ConcurrentLister() { return nullptr; }
};

}  // namespace namvoro::platform
