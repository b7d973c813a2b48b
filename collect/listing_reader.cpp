#include "collect/listing_reader.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <semaphore>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "work/stop.h"

namespace namvoro {
namespace {

// The all-entries mask: read-only, hidden, system, directory and archive.
constexpr int kAllEntries = platform::kReadOnly | platform::kHidden | platform::kSystem |
                            platform::kDirectory | platform::kArchive;

// When reads count as coming from a disk or a share rather than from the cache: a read
// during which the reading thread slept has waited for the device, as one from the cache
// never sleeps; time alone does not tell, as on a busy machine a read from the cache can
// take long too, waiting for a core. The reads count as the disk's once at least a quarter
// of the recent ones have waited (a whole tree not in the cache), or a few in a hundred
// have waited long (part of a tree not in the cache).
constexpr std::size_t kWaitingReads = 8;
constexpr std::size_t kReadsPerWaitingRead = 4;
constexpr std::size_t kLongWaits = 4;
constexpr std::size_t kReadsPerLongWait = 32;
constexpr std::chrono::milliseconds kLongWait{2};
// The recent reads: past this many, the counts are halved, the older reads fading out.
constexpr std::size_t kRecentReads = 512;
// How far a worker lowers its priority once reads come from the disk.
constexpr int kGivenWay = 10;

// Lowers the calling thread's claim on a core below the window's: with many reads in
// flight, many threads wake at once as the disk answers, and the window's thread must not
// queue behind them for its turn. Their reads wait for the disk, not for a core, so they
// lose next to nothing.
void GiveWayToTheWindow() {
#if defined(__linux__)
  // On Linux the nice value is the thread's own.
  const auto thread = static_cast<id_t>(gettid());
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(nice + kGivenWay, 19));
#endif
}

// How many times the calling thread has gone to sleep.
long SleepsOfThisThread() {
#if defined(RUSAGE_THREAD)
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) == 0) return usage.ru_nvcsw;
#endif
  return 0;
}

std::size_t Cores() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// Levels of a directory's place in the walk's order that reading ahead looks at.
constexpr std::size_t kKeyLevels = 64;

// How long the window's thread waits for a listing before it yields again.
constexpr std::chrono::milliseconds kWaitBetweenYields{10};
// How long the window's thread tries for the lock before it yields, and how long it sleeps
// between two tries.
constexpr std::chrono::milliseconds kWaitForTheLock{2};
constexpr std::chrono::microseconds kBetweenTries{100};

// Listings read from the cache that the walk waits for, at least, once it has had to wait:
// each wait costs two switches of threads, and the walk goes through a listing much faster
// than a worker reads one, so it would otherwise wait for every folder.
constexpr std::size_t kReadsPerWakeup = 32;
// Listings the walk takes before it settles with the workers what it has taken.
constexpr std::size_t kTakenPerSettling = 64;

// Listings read ahead and not yet taken, at most; the walk's own demands do not count.
constexpr std::size_t kMostAhead = 2048;
// Directories waiting to be read ahead, at most: a folder of a million subfolders is read
// ahead in part, the rest when the walk gets there.
constexpr std::size_t kMostWaiting = 16384;

// A mutex that spins a moment before it sleeps. The workers and the walk take it for a few
// microseconds at a time, once a folder; one that finds it taken is better off waiting for
// the holder on the other core than going to sleep and being woken, two switches of threads
// (a drop of a warm tree takes 3 to 4 percent less time).
class SpinningMutex {
 public:
  SpinningMutex() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
#if defined(__GLIBC__)
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
#endif
    pthread_mutex_init(&mutex_, &attr);
    pthread_mutexattr_destroy(&attr);
  }
  ~SpinningMutex() {
    pthread_mutex_destroy(&mutex_);
  }
  SpinningMutex(const SpinningMutex&) = delete;
  SpinningMutex& operator=(const SpinningMutex&) = delete;
  void lock() {
    pthread_mutex_lock(&mutex_);
  }
  void unlock() {
    pthread_mutex_unlock(&mutex_);
  }
  bool try_lock() {
    return pthread_mutex_trylock(&mutex_) == 0;
  }

 private:
  pthread_mutex_t mutex_;
};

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
  using Results = std::unordered_map<std::string, Result>;

  platform::ListingFunction lister;
  std::function<bool(std::string_view)> walks_into;
  platform::ThreadStarter* threads = nullptr;

  // The window's thread never waits long for the lock: a worker that holds it can lose its
  // core to the many others that read, for longer than the window may stand still. So the
  // walk only tries to take it and yields now and then between tries, and learns that what
  // it waits for was read through a semaphore, which it waits on without the lock.
  SpinningMutex mutex;
  std::condition_variable_any work;    // for the workers: something to read, or the end
  std::counting_semaphore<> ready{0};  // for the walk: what it waits for was read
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
  std::unordered_map<std::string, Entry> states;            // of every path not yet taken
  Results read;                                             // read and not yet handed to the walk
  std::unordered_set<platform::DirId, DirIdHash> expanded;  // read ahead below, once each
  // What the walk waits for, if it waits; how many listings were read since it began to;
  // whether it has been read.
  std::string awaited;
  std::size_t read_while_awaited = 0;
  bool awaited_read = false;
  std::size_t ahead_held = 0;  // read ahead (or being read) and not yet taken
  std::size_t workers = 0;
  // Workers at most: as many as reads may use, until the system refuses a thread.
  std::size_t most_workers = kReadsInFlight;
  std::size_t idle = 0;
  std::size_t reading = 0;
  // Reads at once: as many as there are cores while reads come from the cache, where more
  // threads only take turns on them; all of kReadsInFlight once reads have had to wait.
  std::size_t most_reading = Cores();
  std::size_t reads = 0;          // recently
  std::size_t waiting_reads = 0;  // of them
  std::size_t long_waits = 0;     // of them
  std::size_t waking = 0;         // idle workers notified and not yet awake
  bool cancelled = false;

  // The walk's own side, touched by its thread alone and so without the lock: the listings
  // handed over to it, and those it has taken since it last settled with the workers (the
  // map's nodes, which still hold the paths).
  Results received;
  std::vector<Results::node_type> taken;
  std::size_t taken_ahead = 0;
  // What the last settling let go of, freed once the lock is released.
  std::vector<Results::node_type> settled;
  std::vector<std::unordered_map<std::string, Entry>::node_type> settled_states;

  bool HasWork() const { return !demanded.empty() || (!ahead.empty() && ahead_held < kMostAhead); }
  bool MayRead() const { return HasWork() && reading < most_reading; }

  // Puts `n` more workers to work: idle ones first, then new ones, up to the most in flight.
  // Each wakeup costs a switch of threads, so none is woken that would find nothing to do.
  static void Wake(const std::shared_ptr<Shared>& shared, std::size_t n) {
    for (; n > 0 && shared->idle > shared->waking; --n) {
      ++shared->waking;
      shared->work.notify_one();
    }
    for (; n > 0 && shared->workers < std::min(shared->most_reading, shared->most_workers); --n) {
      ++shared->workers;
      try {
        shared->threads->Start([shared] { Work(shared); }).detach();
      } catch (...) {
        // No thread to be had (a limit on threads, processes or address space), or no memory
        // for one: the walk goes on with the workers there are, on its own thread while there
        // are none, and this reader asks for no more.
        --shared->workers;
        shared->most_workers = shared->workers;
        return;
      }
    }
  }

  // A listing read: the walk learns of it when it waits for it. While reads come from the
  // cache, it is woken only once a batch more has been read, or nothing more will be soon.
  void Publish(Results& done) {
    const bool is_awaited = !awaited.empty() && done.count(awaited) != 0;
    read.merge(done);
    if (awaited.empty()) return;
    ++read_while_awaited;
    if (is_awaited) awaited_read = true;
    if (awaited_read &&
        (read_while_awaited >= kReadsPerWakeup || most_reading == kReadsInFlight || !MayRead())) {
      awaited.clear();
      ready.release();
    }
  }

  // Under the lock, on the walk's thread: tells the workers what the walk has taken, and
  // takes over what they have read since.
  void Settle(const std::shared_ptr<Shared>& shared) {
    settled.reserve(settled.size() + taken.size());
    settled_states.reserve(settled_states.size() + taken.size());
    for (auto& node : taken) {
      settled_states.push_back(states.extract(node.key()));
      settled.push_back(std::move(node));
    }
    taken.clear();
    const std::size_t held = ahead_held;
    ahead_held -= taken_ahead;
    taken_ahead = 0;
    // Workers that stopped because enough was read ahead start again once the walk has
    // taken half of it, all at once rather than one per listing taken.
    if (held >= kMostAhead / 2 && ahead_held < kMostAhead / 2 && HasWork()) {
      Wake(shared, kReadsInFlight);
    }
    received.merge(read);
  }

  // Under the lock, on the walk's thread: sees to it that `path` is read, unless it is being
  // read or has been. False when no worker is left to read it and none can be started.
  bool Demand(const std::shared_ptr<Shared>& shared, const std::string& path) {
    if (states.try_emplace(path).first->second.state != State::kWaiting) return true;
    if (std::find(demanded.begin(), demanded.end(), path) == demanded.end()) {
      // Needed now: read before everything that is only ahead.
      demanded.push_back(path);
      Wake(shared, 1);
    }
    return workers > 0;
  }

  // A directory to read, one the walk waits for or one ahead of it.
  struct Job {
    std::string path;
    Key key;
    bool for_the_walk = false;
  };

  // Under the lock: marks the job's directory as being read. False when it has been read or
  // is being read already: a path stays in the queues until its turn comes.
  bool Begin(Job& job) {
    const auto state = states.find(job.path);
    if (state == states.end() || state->second.state != State::kWaiting) return false;
    state->second.state = State::kReading;
    job.key = std::move(state->second.key);
    if (!job.for_the_walk) ++ahead_held;
    ++reading;
    return true;
  }

  // Under the lock: the next directory to read, those the walk waits for first.
  bool TakeJob(Job& job) {
    job.for_the_walk = !demanded.empty();
    if (job.for_the_walk) {
      job.path = std::move(demanded.back());
      demanded.pop_back();
    } else {
      std::pop_heap(ahead.begin(), ahead.end(), Later);
      job.path = std::move(ahead.back().path);
      ahead.pop_back();
    }
    return Begin(job);
  }

  // Under the lock: a read that has no listing to hand over leaves its directory waiting
  // again, so that the walk asks for it anew and it is never waited for in vain.
  void GiveBack(Job& job) {
    if (!job.for_the_walk) --ahead_held;
    const auto state = states.find(job.path);
    if (state != states.end() && state->second.state == State::kReading) {
      state->second.state = State::kWaiting;
      state->second.key = std::move(job.key);
    }
  }

  // Reads the job's directory without the lock and links its listing in under it; called
  // and returns with the lock held, false when the reader has ended meanwhile. What the
  // read throws (out of memory) goes to the walk with the listing; a failure that leaves no
  // listing to hand over gives the directory back and goes on to the caller.
  static bool Read(const std::shared_ptr<Shared>& shared, std::unique_lock<SpinningMutex>& lock,
                   Job& job) {
    const std::size_t room =
        kMostWaiting - std::min(kMostWaiting, shared->ahead.size() + shared->demanded.size());
    lock.unlock();
    const long sleeps = SleepsOfThisThread();
    const auto started = std::chrono::steady_clock::now();

    // Everything that goes into the shared state is made ready here, without the lock, so
    // that the lock is held only to link it in: a worker that loses its core while it
    // holds the lock holds up the walk, and the window with it.
    Results done;
    std::unordered_map<std::string, Entry> below_states;
    std::vector<Waiting> below;
    std::unordered_set<platform::DirId, DirIdHash> id;
    try {
      const auto result = done.try_emplace(job.path).first;
      result->second.ahead = !job.for_the_walk;
      try {
        result->second.listing = shared->lister(job.path);
        const platform::Listing& listing = result->second.listing;
        std::vector<std::size_t> subdirs;
        for (std::size_t i = 0; i < listing.size(); ++i) {
          if (listing.attrs[i] >= 0 && (listing.attrs[i] & platform::kDirectory) &&
              shared->walks_into(listing.Name(i))) {
            subdirs.push_back(i);
          }
        }
        // In the walk's order: it walks the last subdirectory found first.
        for (std::size_t k = 0; k < subdirs.size() && k < room; ++k) {
          std::string child_path = job.path;
          child_path.append(listing.Name(subdirs[k])).push_back(platform::kPathSeparator);
          Key child = job.key;
          if (child.size() < kKeyLevels) {
            child.push_back(static_cast<std::uint32_t>(subdirs.size() - 1 - k));
          }
          below_states.try_emplace(child_path, Entry{State::kWaiting, child});
          below.push_back({std::move(child), std::move(child_path)});
        }
        if (listing.opened) id.insert(listing.id);
      } catch (...) {
        below.clear();
        result->second.error = std::current_exception();
      }
    } catch (...) {
      lock.lock();
      --shared->reading;
      shared->GiveBack(job);
      throw;
    }

    const bool waited = SleepsOfThisThread() != sleeps;
    const bool waited_long = waited && std::chrono::steady_clock::now() - started >= kLongWait;
    lock.lock();
    --shared->reading;
    if (shared->cancelled) return false;
    if (++shared->reads > kRecentReads) {
      shared->reads /= 2;
      shared->waiting_reads /= 2;
      shared->long_waits /= 2;
    }
    if (waited) ++shared->waiting_reads;
    if (waited_long) ++shared->long_waits;
    if (shared->most_reading < kReadsInFlight &&
        ((shared->waiting_reads >= kWaitingReads &&
          shared->waiting_reads * kReadsPerWaitingRead >= shared->reads) ||
         (shared->long_waits >= kLongWaits &&
          shared->long_waits * kReadsPerLongWait >= shared->reads))) {
      shared->most_reading = kReadsInFlight;
      Wake(shared, kReadsInFlight);
    }
    try {
      // Below a directory read for the first time; one reached again through a link is not
      // read ahead below again. A path that is known already keeps its place.
      bool first_time = false;
      if (!id.empty()) {
        shared->expanded.merge(id);
        first_time = id.empty();
      }
      if (first_time && !below.empty()) {
        shared->states.merge(below_states);
        for (Waiting& waiting : below) {
          shared->ahead.push_back(std::move(waiting));
          std::push_heap(shared->ahead.begin(), shared->ahead.end(), Later);
        }
        // This worker goes on with one of them itself.
        if (below.size() > 1 && shared->ahead_held < kMostAhead) Wake(shared, below.size() - 1);
      }
    } catch (...) {
      // Reading ahead only helps: what found no room in the queues is read when the walk
      // gets there.
    }
    try {
      shared->Publish(done);
    } catch (...) {
      shared->GiveBack(job);
      throw;
    }
    if (const auto read = shared->states.find(job.path); read != shared->states.end()) {
      read->second.state = State::kRead;
    }
    return true;
  }

  // A worker holds the shared state, not the reader: a read that hangs (a dead network
  // share) keeps only its own thread and this state alive, and ends on its own.
  //
  // Nothing may leave a thread's body, or the process ends. A read's own failures go to the
  // walk with its listing; a worker that fails outside a read (no memory for the read's
  // bookkeeping) ends, and the walk goes on without it.
  static void Work(const std::shared_ptr<Shared>& shared) noexcept {
    std::unique_lock lock(shared->mutex, std::defer_lock);
    try {
      lock.lock();
      bool given_way = false;
      Job job;
      for (;;) {
        if (!given_way && shared->most_reading == kReadsInFlight) {
          given_way = true;
          lock.unlock();
          GiveWayToTheWindow();
          lock.lock();
        }
        if (!shared->cancelled && !shared->MayRead()) {
          ++shared->idle;
          // Counted out however the wait ends: it holds the lock again even when it throws.
          struct Awake {
            Shared& shared;
            ~Awake() {
              --shared.idle;
              if (shared.waking > 0) --shared.waking;
            }
          } awake{*shared};
          shared->work.wait(lock, [&] { return shared->cancelled || shared->MayRead(); });
        }
        if (shared->cancelled) break;
        if (shared->TakeJob(job) && !Read(shared, lock, job)) break;
      }
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      shared->most_workers = shared->workers - 1;
    }
    --shared->workers;
  }
};

ListingReader::ListingReader(platform::FileSystem& files,
                             std::function<bool(std::string_view)> walks_into)
    : files_(files), shared_(std::make_shared<Shared>()) {
  shared_->lister = files.ConcurrentLister();
  shared_->walks_into = std::move(walks_into);
  shared_->threads = platform::Current().threads;
}

ListingReader::~ListingReader() {
  const std::lock_guard lock(shared_->mutex);
  shared_->cancelled = true;
  shared_->demanded.clear();
  shared_->ahead.clear();
  shared_->states.clear();
  shared_->read.clear();
  shared_->received.clear();
  shared_->taken.clear();
  shared_->work.notify_all();
}

platform::Listing ListingReader::Take(const std::string& path) {
  if (!shared_->lister) return ReadThrough(files_, path);
  Shared& shared = *shared_;
  auto found = shared.received.find(path);
  if (found == shared.received.end() || shared.taken.size() >= kTakenPerSettling) {
    std::unique_lock lock(shared.mutex, std::defer_lock);
    const auto lock_yielding = [&] {
      for (auto since = std::chrono::steady_clock::now(); !lock.try_lock();) {
        std::this_thread::sleep_for(kBetweenTries);
        if (std::chrono::steady_clock::now() - since >= kWaitForTheLock) {
          DoEvents();
          since = std::chrono::steady_clock::now();
        }
      }
    };
    lock_yielding();
    shared.Settle(shared_);
    found = shared.received.find(path);
    while (found == shared.received.end()) {
      if (!shared.Demand(shared_, path)) {
        // No worker is left to read it, and none can be started: the walk reads it on its
        // own thread, as a worker would.
        Shared::Job job{path, {}, true};
        std::erase(shared.demanded, path);
        if (shared.Begin(job)) Shared::Read(shared_, lock, job);
      } else {
        // A wakeup left over from an earlier wait.
        while (shared.ready.try_acquire()) {
        }
        shared.awaited = path;
        shared.read_while_awaited = 0;
        shared.awaited_read = false;
        lock.unlock();
        shared.settled.clear();
        shared.settled_states.clear();
        DoEvents();
        shared.ready.try_acquire_for(kWaitBetweenYields);
        lock_yielding();
        shared.awaited.clear();
      }
      shared.Settle(shared_);
      found = shared.received.find(path);
    }
    lock.unlock();
    shared.settled.clear();
    shared.settled_states.clear();
  }
  Shared::Result result = std::move(found->second);
  shared.taken.push_back(shared.received.extract(found));
  if (result.ahead) ++shared.taken_ahead;
  if (result.error) std::rethrow_exception(result.error);
  return std::move(result.listing);
}

}  // namespace namvoro
