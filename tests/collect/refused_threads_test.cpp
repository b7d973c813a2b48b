// The walk and the sorted list when the system gives fewer threads than they would start, or
// none: the list still comes whole and in its order, on the threads there are, at the least
// the window's own.
#include <grp.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "collect/aai.h"
#include "collect/name_list.h"
#include "platform/posix_file_system.h"
#include "tests/support/as_nobody.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

namespace namvoro {
namespace {

// Names beyond the walk's, so that the sorted list has several runs, and so helpers.
constexpr int kMoreNames = 40000;

// Starts the system's threads until it has started `allowed`, then refuses, as a system at
// its limit does.
class LimitedThreads final : public platform::ThreadStarter {
 public:
  explicit LimitedThreads(int allowed) : allowed_(allowed) {}
  std::thread Start(std::function<void()> body) override {
    {
      const std::lock_guard lock(mutex_);
      if (started_ >= allowed_) {
        ++refused_;
        throw std::system_error(EAGAIN, std::generic_category(), "pthread_create");
      }
      ++started_;
    }
    return std::thread(std::move(body));
  }
  int Started() {
    const std::lock_guard lock(mutex_);
    return started_;
  }
  int Refused() {
    const std::lock_guard lock(mutex_);
    return refused_;
  }

 private:
  std::mutex mutex_;
  const int allowed_;
  int started_ = 0;
  int refused_ = 0;
};

// The services with `threads` in place of the system's, while the object lives.
class StartingThreadsWith {
 public:
  explicit StartingThreadsWith(platform::ThreadStarter& threads) : previous_(platform::Current()) {
    platform::Services services = previous_;
    services.threads = &threads;
    platform::Install(services);
  }
  ~StartingThreadsWith() { platform::Install(previous_); }
  StartingThreadsWith(const StartingThreadsWith&) = delete;
  StartingThreadsWith& operator=(const StartingThreadsWith&) = delete;

 private:
  platform::Services previous_;
};

class RefusedThreads : public ::testing::Test {
 protected:
  RefusedThreads() {
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    fake.UseFiles(&real);
    // Three dropped folders, each walked by a reader of its own that starts its own
    // workers. The first folder has many entries, so that its listing takes a moment; below
    // each are folders with subfolders, so that each worker has more folders to hand out.
    for (int i = 0; i < 1500; ++i) tmp.MakeFile("t/Eintrag " + std::to_string(i));
    for (const char* top : {"t", "u", "v"}) {
      for (int a = 0; a < 12; ++a) {
        for (int b = 0; b < 6; ++b) {
          const std::string dir =
              std::string(top) + "/A" + std::to_string(a) + "/b" + std::to_string(b);
          for (int f = 0; f < 3; ++f) tmp.MakeFile(dir + "/Datei" + std::to_string(f));
        }
      }
    }
  }
  ~RefusedThreads() override { unsetenv("LC_ALL"); }

  // The walk's results in its order, then the clipboard text of them and more names sorted.
  std::string WalkAndSort() {
    AAI::ExpandDirectory(tmp.Path() + "/t", -1, 0);
    AAI::ExpandDirectory(tmp.Path() + "/u", 0, 0);
    AAI::ExpandDirectory(tmp.Path() + "/v", 0, 0);
    std::string outcome;
    NameList list(true);
    for (const PathArray* found : {&AAI::FoundFiles, &AAI::FoundDirs}) {
      for (std::size_t i = 1; i <= found->UBound(); ++i) {
        outcome.append((*found)[i]).push_back('\n');
        list.AddItem((*found)[i]);
      }
    }
    for (int i = 0; i < kMoreNames; ++i) {
      list.AddItem((i % 3 == 0 ? "name " : "Name ") + std::to_string(i * 7919 % kMoreNames));
    }
    const NameList::Text text = list.TakeText();
    return outcome.append("--\n").append(text.memory->Data(), text.size);
  }

  // Runs in a forked child: walks and sorts under a real limit, and says by its exit code
  // whether it gave `expected`.
  int InChild(const std::string& expected);

  testing::FakePlatform fake;
  platform::PosixFileSystem real;
  testing::TempDir tmp;
};

TEST_F(RefusedThreads, TheListComesWholeAndInOrderOnTheThreadsThereAre) {
  const std::string expected = WalkAndSort();
  ASSERT_NE(expected.find("/v/A11/b5/Datei2\n"), std::string::npos);
  // None at all: the window's thread reads and sorts alone. One: the first walk's first
  // worker, which is refused the workers it starts. Three: the sort's helpers refused.
  for (const int allowed : {0, 1, 3}) {
    SCOPED_TRACE(allowed);
    LimitedThreads threads(allowed);
    const StartingThreadsWith limited(threads);
    EXPECT_EQ(WalkAndSort(), expected);
    EXPECT_EQ(threads.Started(), allowed);
    EXPECT_GT(threads.Refused(), 0);
  }
}

// Whether ThreadSanitizer watches this program: it cannot start threads in a child forked
// from a process that has them, and the child would die of that rather than of the limit.
constexpr bool kThreadSanitizer =
#if defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// The child's exit codes.
enum ChildExit {
  kSame = 0,
  kDifferent = 1,
  kThrew = 2,
  kNoLimit = 3,    // the limit could not be set
  kThreadsRun = 4  // new threads start in spite of the limit
};

bool LimitThreads(rlim_t most) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NPROC, &limit) != 0) return false;
  limit.rlim_cur = std::min(most, limit.rlim_max);
  return setrlimit(RLIMIT_NPROC, &limit) == 0;
}

bool NewThreadStarts() {
  pthread_t thread;
  if (pthread_create(
          &thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr) != 0) {
    return false;
  }
  pthread_join(thread, nullptr);
  return true;
}

// The child has the one thread that fork gave it. The limit on a user's processes counts
// threads too, and refuses a new one while the user has as many as the limit: with a limit
// of 0, every one. Root is not held to it, so a child of root becomes nobody first. The soft
// limit can be raised again, up to the hard one.
int RefusedThreads::InChild(const std::string& expected) {
  try {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      return kNoLimit;
    }
    if (!LimitThreads(0)) return kNoLimit;
    if (NewThreadStarts()) return kThreadsRun;
    // Threads refused once the walk has started its first: those it has go on, and no more
    // come.
    if (!LimitThreads(RLIM_INFINITY)) return kNoLimit;
    bool limited = false;
    fake.events.on_yield = [&limited] {
      if (!limited) limited = LimitThreads(0);
    };
    if (WalkAndSort() != expected) return kDifferent;
    fake.events.on_yield = nullptr;
    // No thread from the start: the window's thread does it all.
    if (!limited || !LimitThreads(0)) return kNoLimit;
    if (WalkAndSort() != expected) return kDifferent;
    return kSame;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the child's walk or sort threw: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "the child's walk or sort threw\n");
  }
  return kThrew;
}

TEST_F(RefusedThreads, UnderARealLimitTheListComesWholeAndTheProgramLives) {
  if (kThreadSanitizer) GTEST_SKIP() << "ThreadSanitizer cannot start threads after a fork";
  const std::string expected = WalkAndSort();
  ASSERT_NE(expected.find("/v/A11/b5/Datei2\n"), std::string::npos);
  testing::PrepareForNobody(tmp.Path());

  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) _exit(InChild(expected));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "the child ended by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kThreadsRun) {
    GTEST_SKIP() << "a limit on processes does not refuse threads here (a capability)";
  }
  EXPECT_EQ(WEXITSTATUS(status), kSame)
      << "1: other results; 2: the walk or sort threw; 3: no limit could be set";
}

}  // namespace
}  // namespace namvoro
