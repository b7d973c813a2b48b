/*
 * Tests ExpandDirectory, which walks a folder, fills the shared arrays FoundFiles and FoundDirs
 * and notes in DropNotes the entries it could not use. The first fixture's FakePlatform supplies a
 * file system that records each listing it opens, counts yields and lets single entries fail with
 * a chosen error. The second fixture points the same fake at the real POSIX file system under a
 * temporary folder. A call with -1 as second argument starts the arrays afresh.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <string>
#include <vector>

#include "collect/aai.h"
#include "collect/walk_notes.h"
#include "platform/posix_file_system.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"
#include "work/stop.h"

namespace namvoro {
namespace {

using AAI::ExpandDirectory;
using AAI::FoundDirs;
using AAI::FoundFiles;

// The arrays hold their results from index 1 to UBound; index 0 is expected to be empty and is
// left out of the returned list.
std::vector<std::string> Results(const PathArray& found) {
  EXPECT_EQ(found[0], "");
  std::vector<std::string> out;
  for (std::size_t i = 1; i <= found.UBound(); ++i) out.emplace_back(found[i]);
  return out;
}

using Paths = std::vector<std::string>;

class ExpandDirectoryFake : public ::testing::Test {
 protected:
  // D lists f1, A, f2, B; A holds a1 and A1 (with x); B holds b1.
  void MakeWorkedExample() {
    auto& fs = fake.files;
    fs.AddDir("/D");
    fs.AddFile("/D/f1");
    fs.AddDir("/D/A");
    fs.AddFile("/D/f2");
    fs.AddDir("/D/B");
    fs.AddFile("/D/A/a1");
    fs.AddDir("/D/A/A1");
    fs.AddFile("/D/A/A1/x");
    fs.AddFile("/D/B/b1");
  }
  testing::FakePlatform fake;
};

// Each listing's files are taken in listing order, and its folders are kept for later. The kept
// folders are then walked last found first, so B comes before A, and A1 only after A's listing.
// Folders enter FoundDirs as their parent is listed: A, B, then A1.
TEST_F(ExpandDirectoryFake, WorkedExampleInListingOrderThenSubfoldersLastFirst) {
  MakeWorkedExample();
  ExpandDirectory("/D", -1, 0);
  EXPECT_EQ(Results(FoundFiles), (Paths{"/D/f1", "/D/f2", "/D/B/b1", "/D/A/a1", "/D/A/A1/x"}));
  EXPECT_EQ(Results(FoundDirs), (Paths{"/D/A", "/D/B", "/D/A/A1"}));
  // One yield per finished listing, each listing finished before the next one starts.
  EXPECT_EQ(fake.files.listed, (Paths{"/D/", "/D/B/", "/D/A/", "/D/A/A1/"}));
  EXPECT_EQ(fake.events.yields, 4);
}

// A call with -1 empties the arrays, so the walk of B leaves no trace; the call with 0 appends b1
// after x.
TEST_F(ExpandDirectoryFake, TopLevelCallStartsAfreshNestedStyleCallAdds) {
  MakeWorkedExample();
  ExpandDirectory("/D/B", -1, 0);
  ExpandDirectory("/D/A/A1", -1, 0);
  EXPECT_EQ(Results(FoundFiles), (Paths{"/D/A/A1/x"}));
  ExpandDirectory("/D/B", 0, 0);
  EXPECT_EQ(Results(FoundFiles), (Paths{"/D/A/A1/x", "/D/B/b1"}));
}

// Names beginning with a dot are dropped first and silently, along with everything below them.
// Names holding the byte \xFF or a line break are noted, with those bytes written as escapes, and
// are neither listed nor entered, so /D/zeile\numbruch/inner is never found.
TEST_F(ExpandDirectoryFake, DotNamesAreLeftOutSilentlyNamesThatAreNoTextLineAreNoted) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddFile("/D/.hidden");
  fs.AddDir("/D/.git");
  fs.AddFile("/D/.git/config");
  fs.AddFile("/D/Wer bin ich?.mp3");
  fs.AddDir("/D/Was nun?");
  fs.AddFile("/D/Was nun?/a*b.txt");
  fs.AddFile("/D/kaputt\xFF.txt");
  fs.AddDir("/D/zeile\numbruch");
  fs.AddFile("/D/zeile\numbruch/inner");
  fs.AddFile("/D/.\xFF");  // hidden first: not noted
  fs.AddFile("/D/good");
  fs.FailAttr("/D/kaputt\xFF.txt", platform::kErrOther);  // never read
  ExpandDirectory("/D/", -1, 0);
  EXPECT_EQ(Results(FoundFiles), (Paths{"/D/Wer bin ich?.mp3", "/D/good", "/D/Was nun?/a*b.txt"}));
  EXPECT_EQ(Results(FoundDirs), (Paths{"/D/Was nun?"}));
  EXPECT_EQ(DropNotes().unshowable_names.Count(), 2u);
  EXPECT_EQ(DropNotes().unshowable_names.Named(),
            (Paths{"/D/kaputt\\xFF.txt", "/D/zeile\\numbruch"}));
  EXPECT_TRUE(fake.messages.shown.empty());  // the drop tells, after its text is written
}

// Each reason and the paths noted under it, as "reason: path, path; reason: ...".
std::string ByReason(const NotedByReason& noted) {
  std::string text;
  // Groups() gives each reason once, in the order its first path was noted, so /D/sektor2 joins
  // the group that /D/sektor opened.
  for (const auto& [reason, paths] : noted.Groups()) {
    if (!text.empty()) text += "; ";
    text += reason + ":";
    for (const auto& path : paths.Named()) text += " " + path;
  }
  return text;
}

// With -1 as third argument, an entry whose attributes fail with access denied is dropped without
// a note; with 0, the same entry is noted under its reason. Either way, the walk goes on to /D/z.
TEST_F(ExpandDirectoryFake, AnAccessErrorIsSkippedSilentlyOnlyWhenAskedAndNotedOtherwise) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddFile("/D/a");
  fs.AddFile("/D/locked");
  fs.AddFile("/D/z");
  fs.FailAttr("/D/locked", platform::kErrPathFileAccess);

  ExpandDirectory("/D", -1, -1);
  EXPECT_EQ(Results(FoundFiles), (Paths{"/D/a", "/D/z"}));
  EXPECT_TRUE(DropNotes().Empty());

  ExpandDirectory("/D", -1, 0);
  EXPECT_EQ(Results(FoundFiles), (Paths{"/D/a", "/D/z"}));
  EXPECT_EQ(ByReason(DropNotes().failed_entries), "Zugriff verweigert: /D/locked");
}

// Like a walker on the command line, the walk warns and goes on: a failing sector, a stale
// handle of a share, a loop of links, a name too long for a share or a process of /proc that
// just ended costs that entry or that folder's rest, never the list.
TEST_F(ExpandDirectoryFake, EveryOtherFailureInsideIsSkippedAndNotedByItsReason) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddFile("/D/a");
  enum Fails { kAttr, kListing, kReading };
  const struct {
    const char* path;
    bool folder;
    Fails fails;
    int err;
  } failures[] = {
      {"/D/sektor", false, kAttr, EIO},     {"/D/alt", false, kAttr, ESTALE},
      {"/D/schleife", false, kAttr, ELOOP}, {"/D/lang", false, kAttr, ENAMETOOLONG},
      {"/D/sektor2", false, kAttr, EIO},    {"/D/net", true, kListing, EINVAL},
      {"/D/teil", true, kReading, EIO},     {"/D/share", true, kListing, ESTALE},
  };
  for (const auto& f : failures) {
    if (f.folder) {
      fs.AddDir(f.path);
      fs.AddFile(std::string(f.path) + "/drin");
    } else {
      fs.AddFile(f.path);
    }
    // An attribute failure costs only that entry. A listing or reading failure costs the folder's
    // contents, yet the folder itself stays in FoundDirs. /D/teil/drin shows that what a folder
    // gave before its reading failed is kept.
    if (f.fails == kAttr) fs.FailAttr(f.path, platform::kErrOther, f.err);
    if (f.fails == kListing) fs.FailListing(f.path, platform::kErrOther, f.err);
    if (f.fails == kReading) fs.FailReading(f.path, platform::kErrOther, f.err);
  }
  fs.AddFile("/D/z");
  ExpandDirectory("/D", -1, 0);
  EXPECT_EQ(Results(FoundFiles), (Paths{"/D/a", "/D/z", "/D/teil/drin"}));
  EXPECT_EQ(Results(FoundDirs), (Paths{"/D/net", "/D/teil", "/D/share"}));
  EXPECT_EQ(ByReason(DropNotes().failed_entries),
            "Eingabe-/Ausgabefehler: /D/sektor /D/sektor2; Veraltete Dateizugriffsnummer (NFS): "
            "/D/alt; Zu viele Ebenen symbolischer Verknüpfungen: /D/schleife; Der Pfad ist zu "
            "lang: /D/lang");
  // Unreadable folders are noted as they are walked, last found first: share, teil, then net.
  EXPECT_EQ(ByReason(DropNotes().unreadable_dirs),
            "Veraltete Dateizugriffsnummer (NFS): /D/share; Eingabe-/Ausgabefehler: /D/teil; "
            "Ungültiges Argument: /D/net");
  // The one message after the drop, grouped by reason.
  const std::string text = WalkNotesText(DropNotes());
  // The message counts each group, uses singular or plural wording, separates paths with "\r" and
  // separates groups with an empty line.
  EXPECT_NE(text.find("2 Einträge ließen sich nicht lesen (Eingabe-/Ausgabefehler):\r/D/sektor\r"
                      "/D/sektor2\rSie fehlen in der Liste.\r\r1 Eintrag ließ sich nicht lesen "
                      "(Veraltete Dateizugriffsnummer (NFS)):\r/D/alt\rEr fehlt in der Liste."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("1 Verzeichnis konnte nicht gelesen werden (Ungültiges Argument):\r/D/net"),
            std::string::npos)
      << text;
}

// For error numbers without a wording of their own, the reason still carries more than four
// characters of text in parentheses after the number.
TEST(ReasonText, ANumberAloneNeverReachesTheUser) {
  for (const int err : {EBADMSG, ENOTRECOVERABLE, EKEYEXPIRED}) {
    const std::string reason = platform::ReasonText(err);
    const std::string number = "Systemfehler " + std::to_string(err) + " (";
    EXPECT_TRUE(reason.starts_with(number) && reason.ends_with(")") &&
                reason.size() > number.size() + 4)
        << reason;
  }
}

// A folder that cannot be listed or read stays in FoundDirs with nothing below it. sealed is noted
// before closed because it was found later and so is walked first.
TEST_F(ExpandDirectoryFake, UnreadableFolderYieldsNothingAndIsNoted) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddDir("/D/closed");
  fs.AddFile("/D/closed/secret");
  fs.AddFile("/D/open");
  // One that opens and then refuses to be read, as some of /proc does.
  fs.AddDir("/D/sealed");
  fs.FailListing("/D/closed", platform::kErrPathFileAccess);
  fs.FailReading("/D/sealed", platform::kErrPathFileAccess);
  ExpandDirectory("/D", -1, 0);
  EXPECT_EQ(Results(FoundFiles), (Paths{"/D/open"}));
  EXPECT_EQ(Results(FoundDirs), (Paths{"/D/closed", "/D/sealed"}));
  EXPECT_EQ(ByReason(DropNotes().unreadable_dirs), "Zugriff verweigert: /D/sealed /D/closed");
}

// Folders are known by identity, not by path. twin leads to S and, being found last, is entered
// first, so f is found as /D/twin/f. /D/twin/up/ and /D/S/ are opened but add nothing, since their
// folders were entered already.
TEST_F(ExpandDirectoryFake, EachRealFolderIsEnteredOnceHoweverManyLinksLeadToIt) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddDir("/D/S");
  fs.AddFile("/D/S/f");
  fs.AddDirLink("/D/S/up", "/D");    // back to the folder being walked
  fs.AddDirLink("/D/twin", "/D/S");  // walked first (last found), so S is entered there
  ExpandDirectory("/D", -1, 0);
  EXPECT_EQ(Results(FoundDirs), (Paths{"/D/S", "/D/twin", "/D/twin/up"}));
  EXPECT_EQ(Results(FoundFiles), (Paths{"/D/twin/f"}));
  EXPECT_EQ(fake.files.listed, (Paths{"/D/", "/D/twin/", "/D/twin/up/", "/D/S/"}));

  // A second walk starts afresh; so does each dropped folder.
  ExpandDirectory("/D/S", -1, 0);
  // The set of entered folders belongs to one walk, so f is found again.
  EXPECT_EQ(Results(FoundFiles), (Paths{"/D/S/f"}));
}

TEST_F(ExpandDirectoryFake, EmptyFolderLeavesNoResults) {
  fake.files.AddDir("/E");
  ExpandDirectory("/E", -1, 0);
  EXPECT_EQ(FoundFiles.UBound(), 0u);
  EXPECT_EQ(FoundDirs.UBound(), 0u);
}

// The stop requested at the first yield, which comes after the first listing, throws WorkStopped
// out of the walk before another folder is listed.
TEST_F(ExpandDirectoryFake, StopRequestedDuringTheWalkEndsItAtTheYield) {
  MakeWorkedExample();
  fake.events.on_yield = [] { RequestStop(); };
  EXPECT_THROW(ExpandDirectory("/D", -1, 0), WorkStopped);
  EXPECT_EQ(fake.files.listed.size(), 1u);
}

// The same rules on a real file system.
class ExpandDirectoryReal : public ::testing::Test {
 protected:
  ExpandDirectoryReal() { fake.UseFiles(&real); }
  testing::FakePlatform fake;
  platform::PosixFileSystem real;
  testing::TempDir tmp;
};

// The real system gives no fixed order, so the results are sorted before comparing; hidden folders
// are left out along with their contents.
TEST_F(ExpandDirectoryReal, HiddenEntriesAndEverythingBelowThemAreLeftOut) {
  tmp.MakeFile("t/visible.txt");
  tmp.MakeFile("t/.hidden.txt");
  tmp.MakeFile("t/.config/inner.txt");
  tmp.MakeFile("t/sub/deep.txt");
  ExpandDirectory(tmp.Path() + "/t/", -1, 0);
  const std::string t = tmp.Path() + "/t/";
  auto files = Results(FoundFiles);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (Paths{t + "sub/deep.txt", t + "visible.txt"}));
  EXPECT_EQ(Results(FoundDirs), (Paths{t + "sub"}));
}

// A link to ".." is listed as a folder but not entered again. Links that lead to no folder, one
// dangling and one pointing to itself, are taken as files.
TEST_F(ExpandDirectoryReal, EmptyFolderAndLinksThatWouldLoop) {
  tmp.MakeDir("e");
  ExpandDirectory(tmp.Path() + "/e", -1, 0);
  EXPECT_EQ(FoundFiles.UBound() + FoundDirs.UBound(), 0u);

  const std::string t = tmp.Path() + "/t";
  tmp.MakeFile("t/a/f");
  tmp.MakeLink("t/a/up", "..");
  tmp.MakeLink("t/self", "self");
  tmp.MakeLink("t/dangling", "nowhere");
  ExpandDirectory(t, -1, 0);
  auto files = Results(FoundFiles);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (Paths{t + "/a/f", t + "/dangling", t + "/self"}));
  auto dirs = Results(FoundDirs);
  std::sort(dirs.begin(), dirs.end());
  EXPECT_EQ(dirs, (Paths{t + "/a", t + "/a/up"}));
}

// The expected order is read straight from the listing: Dir is called once with a path and kind,
// then without arguments until it returns empty. The results are compared unsorted.
TEST_F(ExpandDirectoryReal, AFolderOfManyBlocksComesWholeAndInTheOrderTheSystemGivesIt) {
  // Long names, so that the folder's entries fill many of the blocks the listing reads.
  const std::string t = tmp.Path() + "/t/";
  for (int i = 0; i < 3000; ++i) {
    tmp.MakeFile("t/" + std::string(100, 'n') + std::to_string(i));
  }
  Paths in_system_order;
  for (std::string name = real.Dir(t, platform::kDirectory); !name.empty(); name = real.Dir()) {
    in_system_order.push_back(t + name);
  }
  ASSERT_EQ(in_system_order.size(), 3000u);
  ExpandDirectory(t, -1, 0);
  EXPECT_EQ(Results(FoundFiles), in_system_order);
}

}  // namespace
}  // namespace namvoro
