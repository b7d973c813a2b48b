// Directory listings for the walk. Where the file system allows it, they are read ahead on
// worker threads, several at once and in the order the walk will want them, so that a walk
// over a cold disk or a network share waits for many folders at a time instead of one after
// the other. The window's thread never waits on the disk: while a listing it needs is not
// there yet, it yields to the event loop.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace namvoro {

class ListingReader {
 public:
  // Folder reads in flight at once: sized for waiting on a disk or a share, not for the
  // number of cores.
  static constexpr std::size_t kReadsInFlight = 64;

  // Which entries the walk descends into when they are directories: `walks_into` is asked
  // with the path of the directory that lists them (ending in the separator) and their name,
  // on the worker threads. With `with_details`, each listing holds its entries' details.
  using WalksInto = std::function<bool(std::string_view dir, std::string_view name)>;
  ListingReader(platform::FileSystem& files, WalksInto walks_into, bool with_details = false);
  // Reads still running are left to finish on their own; their results are dropped.
  ~ListingReader();
  ListingReader(const ListingReader&) = delete;
  ListingReader& operator=(const ListingReader&) = delete;

  // The listing of the directory `path` (ending in the separator). Reading ahead starts
  // with the first one taken and goes on below each listing read, the last subdirectory
  // first, as the walk goes. Yields to the event loop while the listing is not there yet,
  // so it throws WorkStopped when the user stops the work. Where the system gives no worker
  // thread, it reads the listing on the calling thread.
  platform::Listing Take(const std::string& path);

 private:
  // What the walk's thread alone touches, without a lock; the workers cannot reach it.
  struct WalkSide;
  // What the workers share with the walk; they keep it alive while they run.
  struct Shared;

  platform::FileSystem& files_;
  bool with_details_;
  std::unique_ptr<WalkSide> walk_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace namvoro
