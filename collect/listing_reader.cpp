#include "collect/listing_reader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "options/program_state.h"

namespace namvoro {
namespace {

// The all-entries mask: read-only, hidden, system, directory and archive.
constexpr int kAllEntries = platform::kReadOnly | platform::kHidden | platform::kSystem |
                            platform::kDirectory | platform::kArchive;

// A read that takes longer than this has waited on a disk or a share.
constexpr std::chrono::milliseconds kWaitedOnTheDisk{2};

std::size_t Cores() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// Levels of a directory's place in the walk's order that reading ahead looks at.
constexpr std::size_t kKeyLevels = 64;

// How long the window's thread waits for a listing before it yields again.
constexpr std::chrono::milliseconds kWaitBetweenYields{10};

// Listings read ahead and not yet taken, at most; the walk's own demands do not count.
constexpr std::size_t kMostAhead = 512;
// Directories waiting to be read ahead, at most: a folder of a million subfolders is read
// ahead in part, the rest when the walk gets there.
constexpr std::size_t kMostWaiting = 16384;

struct DirIdHash {
  std::size_t operator()(const platform::DirId& id) const {
    return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};

// A listing through the one-at-a-time interface of the file system, on the calling thread.
platform::Listing ReadThrough(platform::FileSystem& files, const std::string& path) {
  platform::Listing listing;
  std::string name;
  try {
    name = files.Dir(path, kAllEntries);
  } catch (const platform::PlatformError& e) {
    listing.failure = e;
    return listing;
  }
  listing.opened = true;
  listing.id = files.ListedDirId();
  std::string full;
  try {
    while (!name.empty()) {
      int attr = -1;
      try {
        attr = files.EntryAttr(full.assign(path).append(name));
      } catch (const platform::PlatformError& e) {
        listing.entry_failures.emplace_back(listing.size(), e);
      }
      listing.Add(name, attr);
      name = files.Dir();
    }
  } catch (const platform::PlatformError& e) {
    listing.failure = e;
  }
  return listing;
}

}  // namespace

struct ListingReader::Shared {
  enum class State { kWaiting, kReading, kRead };
  struct Result {
    platform::Listing listing;
    std::exception_ptr error;  // what the read threw (out of memory), rethrown when taken
    bool ahead = false;        // read ahead of the walk, and counted in ahead_held
  };

  platform::ListingFunction lister;
  std::function<bool(std::string_view)> walks_into;

  std::mutex mutex;
  std::condition_variable work;   // for the workers: something to read, or the end
  std::condition_variable ready;  // for the walk: a listing was read
  // Where a directory comes in the walk's order: the positions from the last subdirectory
  // on each level down to it, compared level by level (the walk takes the last subdirectory
  // found first). Cut after kKeyLevels levels, which keeps it small in a tree thousands of
  // levels deep; below that, the order of reading ahead is only rough.
  using Key = std::vector<std::uint32_t>;
  struct Waiting {
    Key key;
    std::string path;
  };
  static bool Later(const Waiting& a, const Waiting& b) { return a.key > b.key; }

  // Directories to read: those the walk waits for first, the last one next; then those
  // ahead of it, the one that comes first in the walk's order next (a heap by Later). A
  // path whose state is no longer kWaiting is skipped.
  std::vector<std::string> demanded;
  std::vector<Waiting> ahead;
  struct Entry {
    State state = State::kWaiting;
    Key key;
  };
  std::unordered_map<std::string, Entry> states;  // of every path not yet taken
  std::unordered_map<std::string, Result> read;
  std::unordered_set<platform::DirId, DirIdHash> expanded;  // read ahead below, once each
  std::string awaited;         // the listing the walk waits for, if it waits
  std::size_t ahead_held = 0;  // read ahead (or being read) and not yet taken
  std::size_t workers = 0;
  std::size_t idle = 0;
  std::size_t reading = 0;
  // Reads at once: as many as there are cores while reads come from the cache, where more
  // threads only take turns on them; all of kReadsInFlight once a read has had to wait.
  std::size_t most_reading = Cores();
  std::size_t waking = 0;  // idle workers notified and not yet awake
  bool cancelled = false;

  bool HasWork() const { return !demanded.empty() || (!ahead.empty() && ahead_held < kMostAhead); }
  bool MayRead() const { return HasWork() && reading < most_reading; }

  // Puts `n` more workers to work: idle ones first, then new ones, up to the most in flight.
  // Each wakeup costs a switch of threads, so none is woken that would find nothing to do.
  static void Wake(const std::shared_ptr<Shared>& shared, std::size_t n) {
    for (; n > 0 && shared->idle > shared->waking; --n) {
      ++shared->waking;
      shared->work.notify_one();
    }
    for (; n > 0 && shared->workers < shared->most_reading; --n) {
      ++shared->workers;
      std::thread([shared] { Work(shared); }).detach();
    }
  }

  // A worker holds the shared state, not the reader: a read that hangs (a dead network
  // share) keeps only its own thread and this state alive, and ends on its own.
  static void Work(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
      if (!shared->cancelled && !shared->MayRead()) {
        ++shared->idle;
        shared->work.wait(lock, [&] { return shared->cancelled || shared->MayRead(); });
        --shared->idle;
        if (shared->waking > 0) --shared->waking;
      }
      if (shared->cancelled) break;
      const bool for_the_walk = !shared->demanded.empty();
      std::string path;
      if (for_the_walk) {
        path = std::move(shared->demanded.back());
        shared->demanded.pop_back();
      } else {
        std::pop_heap(shared->ahead.begin(), shared->ahead.end(), Later);
        path = std::move(shared->ahead.back().path);
        shared->ahead.pop_back();
      }
      const auto state = shared->states.find(path);
      if (state == shared->states.end() || state->second.state != State::kWaiting) continue;
      state->second.state = State::kReading;
      const Key key = state->second.key;
      if (!for_the_walk) ++shared->ahead_held;
      ++shared->reading;
      lock.unlock();
      const auto started = std::chrono::steady_clock::now();

      Result result;
      result.ahead = !for_the_walk;
      std::vector<std::string> below;
      try {
        result.listing = shared->lister(path);
        const platform::Listing& listing = result.listing;
        for (std::size_t i = 0; i < listing.size(); ++i) {
          if (listing.attrs[i] >= 0 && (listing.attrs[i] & platform::kDirectory) &&
              shared->walks_into(listing.Name(i))) {
            below.push_back(path + std::string(listing.Name(i)) + platform::kPathSeparator);
          }
        }
      } catch (...) {
        result.error = std::current_exception();
      }

      const bool waited = std::chrono::steady_clock::now() - started > kWaitedOnTheDisk;
      lock.lock();
      --shared->reading;
      if (shared->cancelled) break;
      if (waited && shared->most_reading < kReadsInFlight) {
        shared->most_reading = kReadsInFlight;
        Wake(shared, kReadsInFlight);
      }
      // Below a directory read for the first time, in the walk's order: it walks the last
      // subdirectory found first. A directory reached again through a link is not.
      if (result.listing.opened && shared->expanded.insert(result.listing.id).second) {
        std::size_t added = 0;
        for (std::size_t i = 0; i < below.size(); ++i) {
          if (shared->ahead.size() >= kMostWaiting) break;
          Key child = key;
          if (child.size() < kKeyLevels)
            child.push_back(static_cast<std::uint32_t>(below.size() - 1 - i));
          const auto [entry, is_new] =
              shared->states.try_emplace(below[i], Entry{State::kWaiting, child});
          if (!is_new) continue;
          shared->ahead.push_back({std::move(child), std::move(below[i])});
          std::push_heap(shared->ahead.begin(), shared->ahead.end(), Later);
          ++added;
        }
        // This worker goes on with one of them itself.
        if (added > 1 && shared->ahead_held < kMostAhead) Wake(shared, added - 1);
      }
      shared->states[path].state = State::kRead;
      shared->read.insert_or_assign(path, std::move(result));
      if (path == shared->awaited) shared->ready.notify_one();
    }
    --shared->workers;
  }
};

ListingReader::ListingReader(platform::FileSystem& files,
                             std::function<bool(std::string_view)> walks_into)
    : files_(files), shared_(std::make_shared<Shared>()) {
  shared_->lister = files.ConcurrentLister();
  shared_->walks_into = std::move(walks_into);
}

ListingReader::~ListingReader() {
  const std::lock_guard lock(shared_->mutex);
  shared_->cancelled = true;
  shared_->demanded.clear();
  shared_->ahead.clear();
  shared_->states.clear();
  shared_->read.clear();
  shared_->work.notify_all();
}

platform::Listing ListingReader::Take(const std::string& path) {
  if (!shared_->lister) return ReadThrough(files_, path);
  std::unique_lock lock(shared_->mutex);
  const auto [state, added] = shared_->states.try_emplace(path);
  if (state->second.state == Shared::State::kWaiting) {
    // Needed now: read before everything that is only ahead.
    shared_->demanded.push_back(path);
    Shared::Wake(shared_, 1);
  }
  for (;;) {
    const auto found = shared_->read.find(path);
    if (found != shared_->read.end()) {
      Shared::Result result = std::move(found->second);
      shared_->read.erase(found);
      shared_->states.erase(path);
      // Workers that stopped because enough was read ahead start again once the walk has
      // taken half of it, all at once rather than one per listing taken.
      if (result.ahead && --shared_->ahead_held == kMostAhead / 2 && shared_->HasWork()) {
        Shared::Wake(shared_, kReadsInFlight);
      }
      lock.unlock();
      if (result.error) std::rethrow_exception(result.error);
      return std::move(result.listing);
    }
    lock.unlock();
    DoEvents();
    lock.lock();
    if (shared_->read.count(path) == 0) {
      shared_->awaited = path;
      shared_->ready.wait_for(lock, kWaitBetweenYields);
      shared_->awaited.clear();
    }
  }
}

}  // namespace namvoro
