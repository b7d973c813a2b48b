#include "collect/listing_reader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace namvoro {
namespace {

// The all-entries mask: read-only, hidden, system, directory and archive.
constexpr int kAllEntries = platform::kReadOnly | platform::kHidden | platform::kSystem |
                            platform::kDirectory | platform::kArchive;

// How long the window's thread waits for a listing before it yields again.
constexpr std::chrono::milliseconds kWaitBetweenYields{10};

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
  struct Result {
    platform::Listing listing;
    std::exception_ptr error;  // what the read threw (out of memory), rethrown when taken
  };

  std::mutex mutex;
  std::condition_variable work;    // for the workers: something to read, or the end
  std::condition_variable ready;   // for the walk: a listing was read
  std::vector<std::string> queue;  // the last one is read next
  std::unordered_map<std::string, Result> done;
  std::unordered_set<std::string> requested;  // queued, being read or done, not taken
  std::size_t workers = 0;
  std::size_t idle = 0;
  bool cancelled = false;
  platform::ListingFunction lister;

  // A worker holds the shared state, not the reader: a read that hangs (a dead network
  // share) keeps only its own thread and this state alive, and ends on its own.
  static void Work(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
      ++shared->idle;
      shared->work.wait(lock, [&] { return shared->cancelled || !shared->queue.empty(); });
      --shared->idle;
      if (shared->cancelled) break;
      const std::string path = std::move(shared->queue.back());
      shared->queue.pop_back();
      lock.unlock();
      Result result;
      try {
        result.listing = shared->lister(path);
      } catch (...) {
        result.error = std::current_exception();
      }
      lock.lock();
      if (shared->cancelled) break;
      shared->done.insert_or_assign(path, std::move(result));
      shared->ready.notify_all();
    }
    --shared->workers;
  }
};

ListingReader::ListingReader(platform::FileSystem& files)
    : files_(files), lister_(files.ConcurrentLister()), shared_(std::make_shared<Shared>()) {
  shared_->lister = lister_;
}

ListingReader::~ListingReader() {
  const std::lock_guard lock(shared_->mutex);
  shared_->cancelled = true;
  shared_->queue.clear();
  shared_->done.clear();
  shared_->work.notify_all();
}

void ListingReader::Request(const std::string& path) {
  if (!lister_) return;
  const std::lock_guard lock(shared_->mutex);
  if (!shared_->requested.insert(path).second) return;
  shared_->queue.push_back(path);
  if (shared_->idle < shared_->queue.size() && shared_->workers < kReadsInFlight) {
    ++shared_->workers;
    std::thread([shared = shared_] { Shared::Work(shared); }).detach();
  } else {
    shared_->work.notify_one();
  }
}

std::size_t ListingReader::Outstanding() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->requested.size();
}

platform::Listing ListingReader::Take(const std::string& path) {
  if (!lister_) return ReadThrough(files_, path);
  Request(path);
  std::unique_lock lock(shared_->mutex);
  // Needed now: read before everything else that waits.
  auto queued = std::find(shared_->queue.begin(), shared_->queue.end(), path);
  if (queued != shared_->queue.end()) std::rotate(queued, queued + 1, shared_->queue.end());
  for (;;) {
    const auto found = shared_->done.find(path);
    if (found != shared_->done.end()) {
      Shared::Result result = std::move(found->second);
      shared_->done.erase(found);
      shared_->requested.erase(path);
      lock.unlock();
      if (result.error) std::rethrow_exception(result.error);
      return std::move(result.listing);
    }
    lock.unlock();
    platform::DoEvents();
    lock.lock();
    if (shared_->done.count(path) == 0) shared_->ready.wait_for(lock, kWaitBetweenYields);
  }
}

}  // namespace namvoro
