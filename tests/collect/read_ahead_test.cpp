// The walk over a slow file system, read ahead on worker threads: the reads overlap, and
// everything the user sees is what the walk one folder at a time gives.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "collect/aai.h"
#include "collect/walk_notes.h"
#include "tests/support/fakes.h"
#include "work/stop.h"

namespace namvoro {
namespace {

using AAI::ExpandDirectory;
using namespace std::chrono_literals;

// Everything a walk of `root` tells: the results in their order, the notes, or the error
// that ended it with what was found before it.
std::string Outcome(const std::string& root) {
  std::string text;
  try {
    ExpandDirectory(root, -1, 0);
  } catch (const platform::PlatformError& e) {
    text = "error " + std::to_string(e.Number()) + " " + e.Path() + "; ";
  }
  for (const auto* found : {&AAI::FoundFiles, &AAI::FoundDirs}) {
    for (std::size_t i = 1; i <= found->UBound(); ++i) text += std::string((*found)[i]) + " ";
    text += "| ";
  }
  const auto add = [&text](const NotedPaths& paths) {
    text += std::to_string(paths.Count());
    for (const auto& path : paths.Named()) text += " " + path;
    text += " | ";
  };
  for (const auto* by_reason : {&DropNotes().unreadable_dirs, &DropNotes().failed_entries}) {
    for (const auto& [reason, paths] : by_reason->Groups()) {
      text += reason + " ";
      add(paths);
    }
  }
  add(DropNotes().unshowable_names);
  add(DropNotes().vanished);
  DropNotes().Clear();
  return text;
}

// /T holds 20 folders of 9 folders each: 200 folders with a file in each, plus links,
// hidden and unusable names, a folder that may not be read and one that vanishes.
void MakeTree(testing::FakeFileSystem& fs) {
  fs.AddDir("/T");
  for (int i = 0; i < 20; ++i) {
    const std::string a = "/T/a" + std::to_string(i);
    fs.AddDir(a);
    fs.AddFile(a + "/f");
    for (int j = 0; j < 9; ++j) {
      fs.AddDir(a + "/b" + std::to_string(j));
      fs.AddFile(a + "/b" + std::to_string(j) + "/g");
    }
  }
  fs.AddDirLink("/T/a3/zurueck", "/T");
  fs.AddDirLink("/T/quer", "/T/a7");
  fs.AddFile("/T/.versteckt");
  fs.AddFile("/T/a5/kaputt\xFF");
  fs.AddDir("/T/a9/zu");
  fs.FailListing("/T/a9/zu", platform::kErrPathFileAccess);
  fs.AddDir("/T/a4/weg");  // listed, then gone before it is read
  fs.FailListing("/T/a4/weg", platform::kErrFileNotFound);
}

TEST(ReadAhead, ReadsOverlapAndTheWalkGivesWhatItGivesOneFolderAtATime) {
  testing::FakePlatform one_at_a_time;
  MakeTree(one_at_a_time.files);
  const std::string expected = Outcome("/T");

  testing::FakePlatform slow;
  MakeTree(slow.files);
  slow.files.ListSlowly(20ms);
  EXPECT_EQ(Outcome("/T"), expected);
  EXPECT_NE(expected.find("| Zugriff verweigert 1 /T/a9/zu | 1 /T/a5/kaputt\\xFF | 1 /T/a4/weg |"),
            std::string::npos)
      << expected;
  // How many listings were under way at once shows the overlap; what it saves in time is the
  // benchmark's to measure, since a clock in a test fails on a slow or paused machine.
  EXPECT_GE(slow.files.MostReadsAtOnce(), 8);
}

TEST(ReadAhead, AFailureIsNotedWhereTheWalkInItsOwnOrderMeetsItAndTheWalkGoesOn) {
  std::string outcomes[2];
  for (const bool slowly : {false, true}) {
    testing::FakePlatform fake;
    MakeTree(fake.files);
    // Met late by the walk (the first subfolder is walked last), read early ahead of it.
    fake.files.FailAttr("/T/a0/b8/g", platform::kErrOther);
    if (slowly) fake.files.ListSlowly(5ms);
    const std::string outcome = Outcome("/T");
    EXPECT_NE(outcome.find("| Eingabe-/Ausgabefehler 1 /T/a0/b8/g |"), std::string::npos)
        << outcome;
    EXPECT_EQ(outcome.substr(0, outcome.find('|')).find("/T/a0/b8/g"), std::string::npos)
        << outcome;
    // Everything else of the tree, also what the walk meets after it, was found.
    EXPECT_NE(outcome.find("/T/a0/b7/g"), std::string::npos) << outcome;
    outcomes[slowly ? 1 : 0] = outcome;
  }
  EXPECT_EQ(outcomes[0], outcomes[1]);
}

TEST(ReadAhead, AListingThatHangsNeverHoldsTheWindowAndStoppingEndsTheWalkAtOnce) {
  testing::FakePlatform fake;
  MakeTree(fake.files);
  fake.files.ListSlowly(1ms, {"/T/a10"});
  int yields_while_hung = 0;
  fake.events.on_yield = [&] {
    // The folder walked just before the hung one is done: the walk now waits for /T/a10.
    // The user presses Escape after the window has had a few turns during the hang.
    const PathArray& found = AAI::FoundFiles;
    if (found.UBound() > 0 && found[found.UBound()] == "/T/a11/b0/g" && ++yields_while_hung == 20) {
      RequestStop();
    }
  };
  // Should the walk wait for the hung read after all, this ends the hang long after any stop
  // could have taken, so that the test fails instead of hanging.
  std::mutex mutex;
  std::condition_variable walk_ended;
  bool ended = false;
  bool hang_ended_by_watchdog = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!walk_ended.wait_for(lock, 60s, [&] { return ended; })) {
      hang_ended_by_watchdog = true;
      fake.files.Release();
    }
  });
  EXPECT_THROW(ExpandDirectory("/T", -1, 0), WorkStopped);
  {
    const std::lock_guard lock(mutex);
    ended = true;
  }
  walk_ended.notify_one();
  watchdog.join();
  EXPECT_FALSE(hang_ended_by_watchdog) << "the walk waited for the hung read";
  EXPECT_EQ(yields_while_hung, 20);
  // The hung read goes on after the walk has ended, and finishes on its own.
  fake.files.Release();
}

}  // namespace
}  // namespace namvoro
