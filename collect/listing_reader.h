// Directory listings for the walk. Where the file system allows it, they are read ahead on
// worker threads, several at once, so that a walk over a cold disk or a network share waits
// for many folders at a time instead of one after the other. The window's thread never
// waits on the disk: while a listing it needs is not there yet, it yields to the event loop.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace namvoro {

class ListingReader {
 public:
  // Folder reads in flight at once: sized for waiting on a disk or a share, not for the
  // number of cores.
  static constexpr std::size_t kReadsInFlight = 12;

  explicit ListingReader(platform::FileSystem& files);
  // Reads still running are left to finish on their own; their results are dropped.
  ~ListingReader();
  ListingReader(const ListingReader&) = delete;
  ListingReader& operator=(const ListingReader&) = delete;

  // Whether listings can be read ahead at all.
  bool ReadsAhead() const { return lister_ != nullptr; }
  // Asks for the directory `path` (ending in the separator) to be read ahead; of the
  // directories asked for, the one asked for last is read first.
  void Request(const std::string& path);
  // Listings asked for and not yet taken.
  std::size_t Outstanding() const;
  // The listing of `path`, asked for before or not. Yields to the event loop while it is
  // not there yet, so it throws WorkStopped when the user stops the work.
  platform::Listing Take(const std::string& path);

 private:
  struct Shared;

  platform::FileSystem& files_;
  platform::ListingFunction lister_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace namvoro
