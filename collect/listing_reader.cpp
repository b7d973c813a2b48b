#include "collect/listing_reader.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "collect/dir_id_set.h"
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
// How far a worker lowers its priority once reads come from the disk: to the lowest nice
// value, at which all kReadsInFlight workers together weigh less with the scheduler than the
// window's thread alone (64 x 15 against 1024), so that as the disk answers and they all wake
// at once, the window's thread still gets a core within a frame. At nice 10 they weighed
// seven times as much, and the window waited up to 21 ms in a cold walk.
constexpr int kGivenWay = 19;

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

// Levels of a directory's place in the walk's order that reading ahead looks at.
constexpr std::size_t kKeyLevels = 64;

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

// A listing through the one-at-a-time interface of the file system, on the calling thread.
platform::Listing ReadThrough(platform::FileSystem& files, const std::string& path,
                              bool with_details) {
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
      if (with_details) listing.details.push_back(files.Details(full));
      name = files.Dir();
    }
  } catch (const platform::PlatformError& e) {
    listing.failure = e;
  }
  return listing;
}

// A value reached only with its mutex held. A Hold is a lock on the mutex, to be locked and
// unlocked (and waited with, on a condition variable) as a std::unique_lock is, and the one
// way to the value, while it holds the lock.
template <typename T>
class Guarded {
 public:
  class Hold {
   public:
    explicit Hold(Guarded& guarded) : guarded_(guarded), lock_(guarded.mutex_) {}
    Hold(Guarded& guarded, std::defer_lock_t)
        : guarded_(guarded), lock_(guarded.mutex_, std::defer_lock) {}
    void lock() { lock_.lock(); }
    bool try_lock() { return lock_.try_lock(); }
    void unlock() { lock_.unlock(); }
    bool owns_lock() const { return lock_.owns_lock(); }
    T& operator*() const {
      assert(lock_.owns_lock());
      return guarded_.value_;
    }
    T* operator->() const { return &**this; }

   private:
    Guarded& guarded_;
    std::unique_lock<SpinningMutex> lock_;
  };

 private:
  SpinningMutex mutex_;
  T value_;
};

enum class ReadState { kWaiting, kReading, kRead };

// Where a directory comes in the walk's order: the positions from the last subdirectory on
// each level down to it, compared level by level (the walk takes the last subdirectory found
// first). Cut after kKeyLevels levels, which keeps it small in a tree thousands of levels
// deep; below that, the order of reading ahead is only rough.
using Key = std::vector<std::uint32_t>;

struct Waiting {
  Key key;
  std::string path;
};
bool Later(const Waiting& a, const Waiting& b) {
  return a.key > b.key;
}

struct DirState {
  ReadState state = ReadState::kWaiting;
  Key key;
};
using DirStates = std::unordered_map<std::string, DirState>;

struct Result {
  platform::Listing listing;
  std::exception_ptr error;  // what the read threw (out of memory), rethrown when taken
  bool ahead = false;        // read ahead of the walk, and counted in ahead_held
};
using Results = std::unordered_map<std::string, Result>;

// A directory to read, one the walk waits for or one ahead of it.
struct Job {
  std::string path;
  Key key;
  bool for_the_walk = false;
};

// What is to be read, in which order, and how far the read of each directory has come.
struct ReadQueue {
  // Directories to read: those the walk waits for first, the last one next; then those ahead
  // of it, the one that comes first in the walk's order next (a heap by Later). A path whose
  // state is no longer kWaiting is skipped.
  std::vector<std::string> demanded;
  std::vector<Waiting> ahead;
  DirStates states;            // of every path not yet taken
  DirIdSet expanded;           // read ahead below, once each
  std::size_t ahead_held = 0;  // read ahead (or being read) and not yet taken

  bool HasWork() const { return !demanded.empty() || (!ahead.empty() && ahead_held < kMostAhead); }
};

// How many reads go at once: as many as there are cores while reads come from the cache,
// where more threads only take turns on them; all of kReadsInFlight once reads have had to
// wait for a disk or a share.
struct Pacing {
  std::size_t most_reading = platform::CoreCount();
  std::size_t reads = 0;          // recently
  std::size_t waiting_reads = 0;  // of them
  std::size_t long_waits = 0;     // of them

  bool FromTheDisk() const { return most_reading == ListingReader::kReadsInFlight; }
  // Counts a read that has ended; true when it is the one that shows the reads come from a
  // disk or a share.
  bool Count(bool waited, bool waited_long) {
    if (++reads > kRecentReads) {
      reads /= 2;
      waiting_reads /= 2;
      long_waits /= 2;
    }
    if (waited) ++waiting_reads;
    if (waited_long) ++long_waits;
    if (most_reading < ListingReader::kReadsInFlight &&
        ((waiting_reads >= kWaitingReads && waiting_reads * kReadsPerWaitingRead >= reads) ||
         (long_waits >= kLongWaits && long_waits * kReadsPerLongWait >= reads))) {
      most_reading = ListingReader::kReadsInFlight;
      return true;
    }
    return false;
  }
};

// The worker threads.
struct Crew {
  std::condition_variable_any work;  // something to read, or the end
  std::size_t workers = 0;
  // Workers at most: as many as reads may use, until the system refuses a thread.
  std::size_t most_workers = ListingReader::kReadsInFlight;
  std::size_t idle = 0;
  std::size_t waking = 0;  // idle workers notified and not yet awake
  std::size_t reading = 0;
};

// The listings read and not yet handed over to the walk, and what the walk waits for, if it
// waits: how many listings were read since it began to, and whether it has been read.
struct Handover {
  Results read;
  std::string awaited;
  std::size_t read_while_awaited = 0;
  bool awaited_read = false;
};

// What the workers and the walk share under the lock.
struct Locked {
  ReadQueue queue;
  Pacing pacing;
  Crew crew;
  Handover handover;
  bool cancelled = false;

  bool MayRead() const { return queue.HasWork() && crew.reading < pacing.most_reading; }

  // Marks the job's directory as being read. False when it has been read or is being read
  // already: a path stays in the queues until its turn comes.
  bool Begin(Job& job) {
    const auto state = queue.states.find(job.path);
    if (state == queue.states.end() || state->second.state != ReadState::kWaiting) return false;
    state->second.state = ReadState::kReading;
    job.key = std::move(state->second.key);
    if (!job.for_the_walk) ++queue.ahead_held;
    ++crew.reading;
    return true;
  }

  // The next directory to read, those the walk waits for first.
  bool TakeJob(Job& job) {
    job.for_the_walk = !queue.demanded.empty();
    if (job.for_the_walk) {
      job.path = std::move(queue.demanded.back());
      queue.demanded.pop_back();
    } else {
      std::pop_heap(queue.ahead.begin(), queue.ahead.end(), Later);
      job.path = std::move(queue.ahead.back().path);
      queue.ahead.pop_back();
    }
    return Begin(job);
  }

  // A read that has no listing to hand over leaves its directory waiting again, so that the
  // walk asks for it anew and it is never waited for in vain.
  void GiveBack(Job& job) {
    if (!job.for_the_walk) --queue.ahead_held;
    const auto state = queue.states.find(job.path);
    if (state != queue.states.end() && state->second.state == ReadState::kReading) {
      state->second.state = ReadState::kWaiting;
      state->second.key = std::move(job.key);
    }
  }
};

using Hold = Guarded<Locked>::Hold;

}  // namespace

// The walk's own side, which its thread alone touches, and so without the lock; the workers
// cannot reach it. The listings handed over to the walk, and those it has taken since it last
// settled with the workers (the map's nodes, which still hold the paths).
struct ListingReader::WalkSide {
  Results received;
  std::vector<Results::node_type> taken;
  std::size_t taken_ahead = 0;
  // What the last settling let go of, freed once the lock is released.
  std::vector<Results::node_type> settled;
  std::vector<DirStates::node_type> settled_states;
};

struct ListingReader::Shared {
  Shared(platform::ListingFunction lister, ListingReader::WalksInto walks_into, bool with_details,
         platform::ThreadStarter& threads)
      : lister(std::move(lister)),
        walks_into(std::move(walks_into)),
        with_details(with_details),
        threads(threads) {}

  // Set before the first worker starts and never changed: read without the lock.
  const platform::ListingFunction lister;
  const ListingReader::WalksInto walks_into;
  const bool with_details;
  platform::ThreadStarter& threads;

  // The window's thread never waits long for the lock: a worker that holds it can lose its
  // core to the many others that read, for longer than the window may stand still. So the
  // walk only tries to take it and yields now and then between tries, and learns that what
  // it waits for was read through this semaphore, which it waits on without the lock.
  std::counting_semaphore<> ready{0};
  Guarded<Locked> locked;

  // Puts `n` more workers to work: idle ones first, then new ones, up to the most in flight.
  // Each wakeup costs a switch of threads, so none is woken that would find nothing to do.
  static void Wake(const std::shared_ptr<Shared>& shared, Locked& s, std::size_t n) {
    Crew& crew = s.crew;
    for (; n > 0 && crew.idle > crew.waking; --n) {
      ++crew.waking;
      crew.work.notify_one();
    }
    for (; n > 0 && crew.workers < std::min(s.pacing.most_reading, crew.most_workers); --n) {
      ++crew.workers;
      try {
        shared->threads.Start([shared] { Work(shared); }).detach();
      } catch (...) {
        // No thread to be had (a limit on threads, processes or address space), or no memory
        // for one: the walk goes on with the workers there are, on its own thread while there
        // are none, and this reader asks for no more.
        --crew.workers;
        crew.most_workers = crew.workers;
        return;
      }
    }
  }

  // Under the lock: a listing read. The walk learns of it when it waits for it. While reads
  // come from the cache, it is woken only once a batch more has been read, or nothing more
  // will be soon.
  void Publish(Locked& s, Results& done) {
    Handover& handover = s.handover;
    const bool is_awaited = !handover.awaited.empty() && done.count(handover.awaited) != 0;
    handover.read.merge(done);
    if (handover.awaited.empty()) return;
    ++handover.read_while_awaited;
    if (is_awaited) handover.awaited_read = true;
    if (handover.awaited_read && (handover.read_while_awaited >= kReadsPerWakeup ||
                                  s.pacing.FromTheDisk() || !s.MayRead())) {
      handover.awaited.clear();
      ready.release();
    }
  }

  // Under the lock, on the walk's thread: tells the workers what the walk has taken, and
  // takes over what they have read since.
  static void Settle(const std::shared_ptr<Shared>& shared, Locked& s, WalkSide& walk) {
    walk.settled.reserve(walk.settled.size() + walk.taken.size());
    walk.settled_states.reserve(walk.settled_states.size() + walk.taken.size());
    for (auto& node : walk.taken) {
      walk.settled_states.push_back(s.queue.states.extract(node.key()));
      walk.settled.push_back(std::move(node));
    }
    walk.taken.clear();
    const std::size_t held = s.queue.ahead_held;
    s.queue.ahead_held -= walk.taken_ahead;
    walk.taken_ahead = 0;
    // Workers that stopped because enough was read ahead start again once the walk has
    // taken half of it, all at once rather than one per listing taken.
    if (held >= kMostAhead / 2 && s.queue.ahead_held < kMostAhead / 2 && s.queue.HasWork()) {
      Wake(shared, s, kReadsInFlight);
    }
    walk.received.merge(s.handover.read);
  }

  // Under the lock, on the walk's thread: sees to it that `path` is read, unless it is being
  // read or has been. False when no worker is left to read it and none can be started.
  static bool Demand(const std::shared_ptr<Shared>& shared, Locked& s, const std::string& path) {
    if (s.queue.states.try_emplace(path).first->second.state != ReadState::kWaiting) return true;
    if (std::find(s.queue.demanded.begin(), s.queue.demanded.end(), path) ==
        s.queue.demanded.end()) {
      // Needed now: read before everything that is only ahead.
      s.queue.demanded.push_back(path);
      Wake(shared, s, 1);
    }
    return s.crew.workers > 0;
  }

  // Reads the job's directory without the lock and links its listing in under it; called
  // and returns with the lock held, false when the reader has ended meanwhile. What the
  // read throws (out of memory) goes to the walk with the listing; a failure that leaves no
  // listing to hand over gives the directory back and goes on to the caller.
  static bool Read(const std::shared_ptr<Shared>& shared, Hold& hold, Job& job) {
    const std::size_t room = kMostWaiting - std::min(kMostWaiting, hold->queue.ahead.size() +
                                                                       hold->queue.demanded.size());
    hold.unlock();
    const long sleeps = SleepsOfThisThread();
    const auto started = std::chrono::steady_clock::now();

    // Everything that goes into the shared state is made ready here, without the lock, so
    // that the lock is held only to link it in: a worker that loses its core while it
    // holds the lock holds up the walk, and the window with it.
    Results done;
    DirStates below_states;
    std::vector<Waiting> below;
    try {
      const auto result = done.try_emplace(job.path).first;
      result->second.ahead = !job.for_the_walk;
      try {
        result->second.listing = shared->lister(job.path, shared->with_details);
        const platform::Listing& listing = result->second.listing;
        std::vector<std::size_t> subdirs;
        for (std::size_t i = 0; i < listing.size(); ++i) {
          if (listing.attrs[i] >= 0 && (listing.attrs[i] & platform::kDirectory) &&
              shared->walks_into(job.path, listing.Name(i))) {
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
          below_states.try_emplace(child_path, DirState{ReadState::kWaiting, child});
          below.push_back({std::move(child), std::move(child_path)});
        }
      } catch (...) {
        below.clear();
        result->second.error = std::current_exception();
      }
    } catch (...) {
      hold.lock();
      --hold->crew.reading;
      hold->GiveBack(job);
      throw;
    }

    const bool waited = SleepsOfThisThread() != sleeps;
    const bool waited_long = waited && std::chrono::steady_clock::now() - started >= kLongWait;
    hold.lock();
    Locked& s = *hold;
    --s.crew.reading;
    if (s.cancelled) return false;
    if (s.pacing.Count(waited, waited_long)) Wake(shared, s, kReadsInFlight);
    try {
      // Below a directory read for the first time; one reached again through a link is not
      // read ahead below again. A path that is known already keeps its place.
      const platform::Listing& listing = done.begin()->second.listing;
      const bool first_time = listing.opened && s.queue.expanded.Insert(listing.id);
      if (first_time && !below.empty()) {
        s.queue.states.merge(below_states);
        for (Waiting& waiting : below) {
          s.queue.ahead.push_back(std::move(waiting));
          std::push_heap(s.queue.ahead.begin(), s.queue.ahead.end(), Later);
        }
        // This worker goes on with one of them itself.
        if (below.size() > 1 && s.queue.ahead_held < kMostAhead) Wake(shared, s, below.size() - 1);
      }
    } catch (...) {
      // Reading ahead only helps: what found no room in the queues is read when the walk
      // gets there.
    }
    try {
      shared->Publish(s, done);
    } catch (...) {
      s.GiveBack(job);
      throw;
    }
    if (const auto read = s.queue.states.find(job.path); read != s.queue.states.end()) {
      read->second.state = ReadState::kRead;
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
    Hold hold(shared->locked, std::defer_lock);
    try {
      hold.lock();
      bool given_way = false;
      Job job;
      for (;;) {
        if (!given_way && hold->pacing.FromTheDisk()) {
          given_way = true;
          hold.unlock();
          GiveWayToTheWindow();
          hold.lock();
        }
        if (!hold->cancelled && !hold->MayRead()) {
          ++hold->crew.idle;
          // Counted out however the wait ends: it holds the lock again even when it throws.
          struct Awake {
            Crew& crew;
            ~Awake() {
              --crew.idle;
              if (crew.waking > 0) --crew.waking;
            }
          } awake{hold->crew};
          hold->crew.work.wait(hold, [&] { return hold->cancelled || hold->MayRead(); });
        }
        if (hold->cancelled) break;
        if (hold->TakeJob(job) && !Read(shared, hold, job)) break;
      }
    } catch (...) {
      if (!hold.owns_lock()) hold.lock();
      hold->crew.most_workers = hold->crew.workers - 1;
    }
    --hold->crew.workers;
  }
};

ListingReader::ListingReader(platform::FileSystem& files, WalksInto walks_into, bool with_details)
    : files_(files),
      with_details_(with_details),
      walk_(std::make_unique<WalkSide>()),
      shared_(std::make_shared<Shared>(files.ConcurrentLister(), std::move(walks_into),
                                       with_details, *platform::Current().threads)) {}

ListingReader::~ListingReader() {
  const Hold hold(shared_->locked);
  hold->cancelled = true;
  hold->queue.demanded.clear();
  hold->queue.ahead.clear();
  hold->queue.states.clear();
  hold->handover.read.clear();
  hold->crew.work.notify_all();
}

platform::Listing ListingReader::Take(const std::string& path) {
  if (!shared_->lister) return ReadThrough(files_, path, with_details_);
  Shared& shared = *shared_;
  WalkSide& walk = *walk_;
  auto found = walk.received.find(path);
  if (found == walk.received.end() || walk.taken.size() >= kTakenPerSettling) {
    Hold hold(shared.locked, std::defer_lock);
    const auto lock_yielding = [&] {
      for (auto since = std::chrono::steady_clock::now(); !hold.try_lock();) {
        std::this_thread::sleep_for(kBetweenTries);
        if (std::chrono::steady_clock::now() - since >= kWaitForTheLock) {
          DoEvents();
          since = std::chrono::steady_clock::now();
        }
      }
    };
    // Returns with the lock held once the listing is there; without it, waiting for it.
    WaitYielding([&](std::chrono::milliseconds wait) {
      if (wait == wait.zero()) {
        lock_yielding();
      } else {
        shared.ready.try_acquire_for(wait);
        lock_yielding();
        hold->handover.awaited.clear();
      }
      Shared::Settle(shared_, *hold, walk);
      found = walk.received.find(path);
      while (found == walk.received.end()) {
        if (Shared::Demand(shared_, *hold, path)) {
          // A wakeup left over from an earlier wait.
          while (shared.ready.try_acquire()) {
          }
          Handover& handover = hold->handover;
          handover.awaited = path;
          handover.read_while_awaited = 0;
          handover.awaited_read = false;
          hold.unlock();
          walk.settled.clear();
          walk.settled_states.clear();
          return false;
        }
        // No worker is left to read it, and none can be started: the walk reads it on its
        // own thread, as a worker would.
        Job job{path, {}, true};
        std::erase(hold->queue.demanded, path);
        if (hold->Begin(job)) Shared::Read(shared_, hold, job);
        Shared::Settle(shared_, *hold, walk);
        found = walk.received.find(path);
      }
      return true;
    });
    hold.unlock();
    walk.settled.clear();
    walk.settled_states.clear();
  }
  Result result = std::move(found->second);
  walk.taken.push_back(walk.received.extract(found));
  if (result.ahead) ++walk.taken_ahead;
  if (result.error) std::rethrow_exception(result.error);
  return std::move(result.listing);
}

}  // namespace namvoro
