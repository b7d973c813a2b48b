// The walk on a real file system that fights back: permissions, links, names that cannot be
// used, trees deeper than a path can be long, huge folders, few descriptors, entries that
// vanish while the walk runs.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "collect/aai.h"
#include "collect/walk_notes.h"
#include "platform/posix_file_system.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

namespace namvoro {
namespace {

using AAI::ExpandDirectory;

// What the user gets from a walk of `root`: the entries found (relative, sorted) and the
// folders that could not be read, or the error that ended it.
std::string Outcome(const std::string& root) {
  const auto relative = [&](const PathArray& found) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= found.UBound(); ++i) {
      names.emplace_back(found[i].substr(std::min(found[i].size(), root.size() + 1)));
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
  };
  try {
    ExpandDirectory(root, -1, 0);
  } catch (const platform::PlatformError& e) {
    return "error " + std::to_string(e.Number()) + " " +
           e.Path().substr(std::min(e.Path().size(), root.size() + 1)) + ": " + e.Reason();
  }
  std::string text = "files: " + relative(AAI::FoundFiles) + "; dirs: " + relative(AAI::FoundDirs);
  const auto noted = [&](const NotedPaths& paths) {
    std::vector<std::string> named;
    for (const auto& path : paths.Named()) named.push_back(path.substr(root.size() + 1));
    std::sort(named.begin(), named.end());
    std::string text = std::to_string(paths.Count());
    for (const auto& name : named) text += " " + name;
    return text;
  };
  for (const auto& [reason, paths] : DropNotes().unreadable_dirs.Groups()) {
    text += "; unreadable (" + reason + "): " + noted(paths);
  }
  for (const auto& [reason, paths] : DropNotes().failed_entries.Groups()) {
    text += "; failed (" + reason + "): " + noted(paths);
  }
  if (DropNotes().unshowable_names.Count() != 0) {
    text += "; no text: " + noted(DropNotes().unshowable_names);
  }
  if (DropNotes().vanished.Count() != 0) text += "; vanished: " + noted(DropNotes().vanished);
  DropNotes().Clear();
  return text;
}

// Runs `work` in a child process, optionally as the unprivileged user "nobody" or with few
// descriptors allowed, and returns what it returned.
std::string InChild(const std::function<std::string()>& work, bool as_nobody,
                    rlim_t max_files = 0) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    bool ready = true;
    if (as_nobody) ready = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
    if (max_files != 0) {
      // The soft limit is what the program meets; the hard one stays for tools such as
      // valgrind, which keep descriptors of their own above it.
      rlimit limit{};
      getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = max_files;
      ready = ready && setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }
    const std::string result = ready ? work() : "could not drop privileges";
    [[maybe_unused]] const ssize_t written = write(pipe_fds[1], result.data(), result.size());
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child crashed";
  return result;
}

class WalkFaults : public ::testing::Test {
 protected:
  WalkFaults() {
    fake.UseFiles(&real);
    root = tmp.MakeDir("t");
    chmod(tmp.Path().c_str(), 0755);
  }
  void Link(const std::string& relative, const std::string& target) {
    tmp.MakeLink("t/" + relative, target);
  }

  testing::FakePlatform fake;
  platform::PosixFileSystem real;
  testing::TempDir tmp;
  std::string root;
};

TEST_F(WalkFaults, LinksAndUnusableNames) {
  tmp.MakeFile("t/a/f");
  tmp.MakeFile("draussen/g");
  Link("b", "../draussen");        // a folder outside: walked under the link's name
  Link("a/hoch", "..");            // back to an ancestor: recorded, not entered
  Link("selbst", "selbst");        // a loop: a file of its own
  Link("tot", "nirgends");         // dangling: a file of its own
  tmp.MakeFile("t/caf\xE9.txt");   // not UTF-8
  tmp.MakeFile("t/zwei\nZeilen");  // would break the one-name-per-line text
  tmp.MakeFile("t/Wer bin ich?.mp3");
  tmp.MakeFile("t/a*b.txt");
  tmp.MakeFile("t/.versteckt/g");
  EXPECT_EQ(Outcome(root),
            "files: Wer bin ich?.mp3 a*b.txt a/f b/g selbst tot; dirs: a a/hoch b; "
            "no text: 2 caf\\xE9.txt zwei\\nZeilen");
}

TEST_F(WalkFaults, FoldersTheUserMayNotRead) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  tmp.MakeFile("t/a");
  tmp.MakeFile("t/zu/geheim");
  tmp.MakeFile("t/nx/g");
  tmp.MakeFile("t/nx/sub/h");
  tmp.MakeFile("versperrt/x");
  Link("dahinter", "../versperrt/x");
  chmod((root + "/zu").c_str(), 0333);  // no read: nothing listed, the walk goes on
  chmod((root + "/nx").c_str(), 0644);  // read, no search: names listed, nothing entered
  // A link into a folder the user may not search: a file of its own, like a dangling one.
  chmod((root + "/../versperrt").c_str(), 0700);
  EXPECT_EQ(InChild([&] { return Outcome(root); }, true),
            "files: a dahinter nx/g; dirs: nx nx/sub zu; unreadable (Zugriff verweigert): 2 "
            "nx/sub zu");
  // Links that the system lets the user see but not follow (EPERM): files of their own.
  const std::string mappings = InChild([] { return Outcome("/proc/self/map_files"); }, true);
  EXPECT_TRUE(mappings.starts_with("files: ") && mappings.ends_with("; dirs: ") &&
              mappings != "files: ; dirs: ")
      << mappings;
}

TEST_F(WalkFaults, ATreeDeeperThanAPathCanBeLong) {
  constexpr int kDepth = 3000;
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < kDepth; ++i) {
    ASSERT_EQ(mkdirat(fd, "tief", 0755), 0);
    const int next = openat(fd, "tief", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  close(openat(fd, "boden.txt", O_CREAT | O_WRONLY, 0644));
  close(fd);

  ExpandDirectory(root, -1, 0);
  ASSERT_EQ(AAI::FoundDirs.UBound(), static_cast<std::size_t>(kDepth));
  ASSERT_EQ(AAI::FoundFiles.UBound(), 1u);
  const std::string_view bottom = AAI::FoundFiles[1];
  EXPECT_GT(bottom.size(), static_cast<std::size_t>(PATH_MAX));
  EXPECT_EQ(bottom.size(), root.size() + kDepth * 5 + 10);
  EXPECT_TRUE(bottom.ends_with("/tief/boden.txt"));
  EXPECT_EQ(real.GetAttr(std::string(AAI::FoundDirs[kDepth])), platform::kDirectory);
}

TEST_F(WalkFaults, AFolderOfTwoHundredThousandEntries) {
  constexpr int kEntries = 200000;
  const std::string many = tmp.MakeDir("t/viele");
  const int fd = open(many.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < kEntries; ++i) {
    close(openat(fd, ("n" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644));
  }
  close(fd);
  ExpandDirectory(root, -1, 0);
  EXPECT_EQ(AAI::FoundFiles.UBound(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(AAI::FoundDirs.UBound(), 1u);
}

TEST_F(WalkFaults, SixteenDescriptorsAreEnough) {
  std::string deep = "t";
  for (int i = 0; i < 40; ++i) deep += "/e" + std::to_string(i);
  tmp.MakeFile(deep + "/x");
  tmp.MakeFile("t/y");
  const std::string outcome = InChild(
      [&] {
        ExpandDirectory(root, -1, 0);
        return std::to_string(AAI::FoundFiles.UBound()) + " " +
               std::to_string(AAI::FoundDirs.UBound());
      },
      false, 16);
  EXPECT_EQ(outcome, "2 40");
}

TEST_F(WalkFaults, AWebOfLinksIsWalkedOncePerRealFolder) {
  // Each level holds the next one and two links to it: 3^12 paths, 13 real folders.
  constexpr int kLevels = 12;
  std::string level = "t";
  for (int i = 0; i < kLevels; ++i) {
    tmp.MakeDir(level + "/n");
    tmp.MakeLink(level + "/x", "n");
    tmp.MakeLink(level + "/y", "n");
    level += "/n";
  }
  tmp.MakeFile(level + "/ende");
  ExpandDirectory(root, -1, 0);
  EXPECT_EQ(AAI::FoundDirs.UBound(), 3u * kLevels);
  ASSERT_EQ(AAI::FoundFiles.UBound(), 1u);
  EXPECT_TRUE(AAI::FoundFiles[1].ends_with("/ende"));
}

TEST_F(WalkFaults, AFolderMountedTwiceIsEnteredOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
  tmp.MakeFile("t/a/f");
  tmp.MakeDir("t/b");
  const std::string outcome = InChild(
      [&] {
        // A mount of our own, seen by this process only.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount((root + "/a").c_str(), (root + "/b").c_str(), "none", MS_BIND, nullptr) != 0) {
          return std::string("no mount");
        }
        ExpandDirectory(root, -1, 0);
        return std::to_string(AAI::FoundFiles.UBound()) + " " +
               std::to_string(AAI::FoundDirs.UBound());
      },
      false);
  if (outcome == "no mount") GTEST_SKIP() << "mounting is not allowed here";
  EXPECT_EQ(outcome, "1 2");
}

// The real file system listed one folder at a time on the walk's own thread, without
// reading ahead, so that a test can change the tree between two listings.
class OneAtATime final : public platform::FileSystem {
 public:
  explicit OneAtATime(platform::FileSystem& real) : real_(real) {}
  int GetAttr(const std::string& path) override { return real_.GetAttr(path); }
  const std::string& Dir(const std::string& path, int mask) override {
    return real_.Dir(path, mask);
  }
  const std::string& Dir() override { return real_.Dir(); }
  platform::DirId ListedDirId() override { return real_.ListedDirId(); }
  int EntryAttr(const std::string& full_path) override { return real_.EntryAttr(full_path); }

 private:
  platform::FileSystem& real_;
};

TEST_F(WalkFaults, WhatVanishesWhileTheWalkRunsIsSkippedAndNoted) {
  OneAtATime one_at_a_time(real);
  fake.UseFiles(&one_at_a_time);
  tmp.MakeFile("t/a/x");
  tmp.MakeFile("t/f");
  // The yield after the first listing: the user deletes the folder about to be walked.
  fake.events.on_yield = [&] {
    fake.events.on_yield = nullptr;
    const std::string command = "rm -r '" + root + "/a'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  };
  EXPECT_EQ(Outcome(root), "files: f; dirs: a; vanished: 1 a");
}

// Processes that start and end while /proc is walked make their folders answer with errors
// of every kind (EINVAL, ESRCH, ENOENT): each walk still ends with its list, and says what it
// left out.
TEST_F(WalkFaults, ProcWhileProcessesStartAndEndGivesItsListEveryTime) {
  std::atomic<bool> done = false;
  std::thread churn([&] {
    while (!done) {
      const pid_t pid = fork();
      if (pid == 0) _exit(0);
      if (pid > 0) waitpid(pid, nullptr, 0);
    }
  });
  for (int walk = 0; walk < 20; ++walk) {
    std::string outcome;
    try {
      ExpandDirectory("/proc", -1, 0);
      outcome = std::to_string(AAI::FoundFiles.UBound()) + " files";
    } catch (const platform::PlatformError& e) {
      outcome = "error " + e.Path() + ": " + e.Reason();
    }
    EXPECT_TRUE(outcome.ends_with(" files") && AAI::FoundFiles.UBound() > 100)
        << "walk " << walk << ": " << outcome;
    DropNotes().Clear();
  }
  done = true;
  churn.join();
}

TEST(WalkFaultsFake, AnEntryThatVanishesBeforeItsAttributesAreRead) {
  testing::FakePlatform fake;
  fake.files.AddDir("/D");
  fake.files.AddFile("/D/weg");
  fake.files.AddFile("/D/da");
  // A folder that is no folder any more once the walk opens it, as a link in /proc whose
  // target changed: gone as well.
  fake.files.AddDir("/D/ersetzt");
  fake.files.FailListing("/D/ersetzt", platform::kErrPathNotFound);
  fake.files.before_entry_attr = [&](const std::string& path) {
    if (path == "/D/weg") fake.files.Remove(path);
  };
  ExpandDirectory("/D", -1, 0);
  ASSERT_EQ(AAI::FoundFiles.UBound(), 1u);
  EXPECT_EQ(AAI::FoundFiles[1], "/D/da");
  EXPECT_EQ(DropNotes().vanished.Named(), (std::vector<std::string>{"/D/weg", "/D/ersetzt"}));
}

}  // namespace
}  // namespace namvoro
