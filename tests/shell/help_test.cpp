/*
 * Tests the help-page search and the helpers around it. FindHelpFile tries the names in
 * kCandidates in order, first below the program's folder, which AppDirectory takes from the fake
 * system's app_path, and then below DataDirectory, and returns the first ordinary file that is not
 * marked hidden. ShowHelp opens that page through the fake shell, or reports by message when
 * nothing is found or the open fails. The fixtures route the fake platform either to the real
 * POSIX file system on a temporary folder or to a scripted attribute table that records each
 * lookup. Plain tests cover ShellOpen's show mode and the path, flag and number string helpers.
 */
#include "shell/help.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "shell/strings.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

namespace namvoro {
namespace {

using ORBSAMMLUNG::FileExists;
using ORBSAMMLUNG::FindHelpFile;
using ORBSAMMLUNG::ShellOpen;
using ORBSAMMLUNG::ShowHelp;
using ORBSAMMLUNG2DIVFU::AddBackslash;
using ORBSAMMLUNG2DIVFU::AppDirectory;
using ORBSAMMLUNG2DIVFU::PickString;

// Listed in the order the search tries them: FirstExistingCandidateWins and the scripted test's
// list of asked paths both follow this order.
const char* const kCandidates[] = {"index.htm",       "index.html",      "hilfe.htm",
                                   "hilfe.html",      "hilfe/index.htm", "hilfe/index.html",
                                   "hilfe/hilfe.htm", "hilfe/hilfe.html"};

// The help search on the real file system, with the program file in a temporary folder.
class HelpSearchReal : public ::testing::Test {
 protected:
  // The program file is created so that its folder exists; only app_path tells the search where to
  // look.
  HelpSearchReal() {
    fake.UseFiles(&real);
    fake.system.app_path = tmp.Path() + "/app/namvoro";
    tmp.MakeFile("app/namvoro");
  }
  // The expected absolute path of a page beside the program.
  std::string InApp(const std::string& relative) const { return tmp.Path() + "/app/" + relative; }

  testing::FakePlatform fake;
  platform::PosixFileSystem real;
  testing::TempDir tmp;
};

// Each candidate gets a fresh folder of its own, so no other candidate can answer first. The
// program file is not created there, and the search still finds the page from app_path alone.
TEST_F(HelpSearchReal, EachCandidateIsFoundUnderItsOwnName) {
  for (const char* candidate : kCandidates) {
    testing::TempDir app;
    fake.system.app_path = app.Path() + "/namvoro";
    app.MakeFile(candidate);
    EXPECT_EQ(FindHelpFile(), app.Path() + "/" + candidate);
  }
}

// Each step adds a candidate that comes earlier in the order, so the answer moves forward each
// time: from hilfe/index.htm to index.html to index.htm.
TEST_F(HelpSearchReal, FirstExistingCandidateWins) {
  tmp.MakeFile("app/hilfe/index.htm");
  EXPECT_EQ(FindHelpFile(), InApp("hilfe/index.htm"));

  tmp.MakeFile("app/index.html");
  EXPECT_EQ(FindHelpFile(), InApp("index.html"));

  // Pages added while the program runs are found at the next search.
  tmp.MakeFile("app/index.htm");
  EXPECT_EQ(FindHelpFile(), InApp("index.htm"));
}

// The folder named index.htm and the link to it sit on the first two candidate names and are
// passed over. The result is hilfe/hilfe.htm, the seventh candidate.
TEST_F(HelpSearchReal, DirectoriesAndDotNamesAreNoPages) {
  tmp.MakeDir("app/index.htm");
  tmp.MakeLink("app/index.html", tmp.Path() + "/app/index.htm");  // a link to that folder
  tmp.MakeFile("app/.hilfe.htm");
  tmp.MakeFile("app/hilfe/.index.htm");
  tmp.MakeFile("app/hilfe/hilfe.htm");
  EXPECT_EQ(FindHelpFile(), InApp("hilfe/hilfe.htm"));
}

TEST_F(HelpSearchReal, HiddenProgramFolderDoesNotHideItsPages) {
  // Only an entry's own name marks it hidden; the folders above it do not.
  fake.system.app_path = tmp.Path() + "/.local/bin/namvoro";
  tmp.MakeFile(".local/bin/index.htm");
  EXPECT_EQ(FindHelpFile(), tmp.Path() + "/.local/bin/index.htm");
}

// An installed program finds the page in its data folder, share/namvoro beside its bin;
// a page beside the program still comes first.
TEST_F(HelpSearchReal, AnInstalledProgramFindsThePageInItsDataFolder) {
  // With the program in usr/bin, the data folder is usr/share/namvoro beside bin.
  fake.system.app_path = tmp.Path() + "/usr/bin/namvoro";
  const std::string page = tmp.MakeFile("usr/share/namvoro/hilfe/index.htm");
  EXPECT_EQ(ORBSAMMLUNG::DataDirectory(), tmp.Path() + "/usr/share/namvoro/");
  EXPECT_EQ(FindHelpFile(), page);

  // The last candidate beside the program still beats hilfe/index.htm in the data folder, although
  // that one comes earlier in the order.
  const std::string beside = tmp.MakeFile("usr/bin/hilfe/hilfe.html");
  EXPECT_EQ(FindHelpFile(), beside);
}

// One "Open" request with show mode 1 (a normal window) and no message on success.
TEST_F(HelpSearchReal, ShowHelpOpensTheFoundPageInANormalWindow) {
  tmp.MakeFile("app/hilfe/index.html");
  ShowHelp();
  EXPECT_TRUE(fake.messages.shown.empty());
  ASSERT_EQ(fake.shell.calls.size(), 1u);
  EXPECT_EQ(fake.shell.calls[0].file, InApp("hilfe/index.html"));
  EXPECT_EQ(fake.shell.calls[0].operation, "Open");
  EXPECT_EQ(fake.shell.calls[0].show_cmd, 1);
}

// The desktop's answer above 32 means it opened the page; otherwise the user learns where the
// page lies.
TEST_F(HelpSearchReal, ShowHelpThatNoProgramShowsNamesThePage) {
  tmp.MakeFile("app/index.htm");
  // 42 and 33 count as opened. The boundary 32 and everything below it, including 0, give the
  // message.
  for (const std::intptr_t answer : {42, 33, 32, 31, 2, 0}) {
    fake.messages.shown.clear();
    fake.shell.result = answer;
    ShowHelp();
    if (answer > 32) {
      EXPECT_TRUE(fake.messages.shown.empty()) << answer;
      continue;
    }
    ASSERT_EQ(fake.messages.shown.size(), 1u) << answer;
    // Lines are joined with "\r", and the full path of the found page comes last.
    EXPECT_EQ(fake.messages.shown[0].text,
              "Die Online-Hilfe konnte leider nicht angezeigt werden ...\r"
              "Kein Programm öffnet die Seite:\r" +
                  InApp("index.htm"));
    EXPECT_EQ(fake.messages.shown[0].icon, platform::MsgIcon::kInformation);
    EXPECT_EQ(fake.messages.shown[0].title, "Namvoro!");
  }
}

// The text file is no candidate, and the dot name is no candidate either, so nothing is found and
// the shell is never called.
TEST_F(HelpSearchReal, ShowHelpWithoutPagesTellsTheUserAndOpensNothing) {
  tmp.MakeFile("app/hilfe/readme.txt");
  tmp.MakeFile("app/.index.htm");
  ShowHelp();
  EXPECT_TRUE(fake.shell.calls.empty());
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text,
            "Die Online-Hilfe konnte leider nicht gefunden werden ...");
  EXPECT_EQ(fake.messages.shown[0].icon, platform::MsgIcon::kInformation);
  EXPECT_EQ(fake.messages.shown[0].title, "Namvoro!");
}

TEST_F(HelpSearchReal, FileExistsAnswersOnlyForOrdinaryFiles) {
  const std::string file = tmp.MakeFile("f.htm");
  const std::string dir = tmp.MakeDir("d");
  // Links are followed: a link to a file counts as a file, and a link to a folder does not.
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {file, true},
      {tmp.MakeLink("to-file", file), true},
      {tmp.MakeFile(".dot.htm"), false},
      {dir, false},
      {tmp.MakeLink("to-dir", dir), false},
      {tmp.Path() + "/missing.htm", false},
      {file + "/below-a-file", false},
      {std::string(5000, 'x'), false},  // too long to look up
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

// Attributes straight from a table, so that the hidden and system bits of Windows, which the
// real file system here never reports for a candidate's name, can be set on a help page.
class AttributeTable final : public platform::FileSystem {
 public:
  // Records every path asked for. It throws a plain runtime_error for throws_other and a not-found
  // PlatformError for any path missing from the table; otherwise it returns the stored attribute
  // bits. The scripted test shows that the search treats both kinds of failure as a candidate to
  // skip.
  int GetAttr(const std::string& path) override {
    asked.push_back(path);
    if (path == throws_other) throw std::runtime_error("not a platform error");
    const auto it = attributes.find(path);
    if (it == attributes.end()) {
      throw platform::PlatformError(platform::kErrFileNotFound, path, "nicht gefunden");
    }
    return it->second;
  }
  // Listing gives no entries; only attributes come from the table.
  const std::string& Dir(const std::string&, int) override { return no_name; }
  const std::string& Dir() override { return no_name; }
  platform::DirId ListedDirId() override { return {}; }
  // Routed through GetAttr so that either kind of lookup lands in asked.
  int EntryAttr(const std::string& path) override { return GetAttr(path); }

  std::map<std::string, int> attributes;
  // Empty string member, so that Dir can return a reference that outlives the call.
  const std::string no_name;
  std::string throws_other;
  std::vector<std::string> asked;
};

class HelpSearchScripted : public ::testing::Test {
 protected:
  HelpSearchScripted() {
    fake.UseFiles(&table);
    // No file exists on disk under this path; only the table answers.
    fake.system.app_path = "/opt/namvoro/namvoro";
  }
  testing::FakePlatform fake;
  AttributeTable table;
};

// Worked through in order: index.htm is hidden, index.html is system, and hilfe.htm throws, so all
// three are skipped. hilfe.html, read-only plus archive, counts as an ordinary page and wins, and
// hilfe/index.htm is never asked.
TEST_F(HelpSearchScripted, HiddenSystemAndFailingCandidatesAreSkipped) {
  using platform::kArchive;
  using platform::kReadOnly;
  table.attributes = {{"/opt/namvoro/index.htm", platform::kHidden | kArchive},
                      {"/opt/namvoro/index.html", platform::kSystem},
                      {"/opt/namvoro/hilfe.html", kReadOnly | kArchive},
                      {"/opt/namvoro/hilfe/index.htm", 0}};
  table.throws_other = "/opt/namvoro/hilfe.htm";
  EXPECT_EQ(FindHelpFile(), "/opt/namvoro/hilfe.html");
  // Candidates after the first success are not looked at.
  EXPECT_EQ(table.asked,
            (std::vector<std::string>{"/opt/namvoro/index.htm", "/opt/namvoro/index.html",
                                      "/opt/namvoro/hilfe.htm", "/opt/namvoro/hilfe.html"}));
}

// Even with an entry for "" in the table, the empty path is refused before any lookup.
TEST_F(HelpSearchScripted, EmptyPathIsNoFileWithoutAsking) {
  table.attributes[""] = 0;
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(table.asked.empty());
}

// AppDirectory is "/" here, so candidates become "/index.htm" and so on, with no doubled
// separator. The in-memory fake file system answers.
TEST(HelpSearchRoot, ProgramInTheRootSearchesTheRoot) {
  testing::FakePlatform fake;
  fake.system.app_path = "/namvoro";
  fake.files.AddFile("/namvoro");
  fake.files.AddDir("/hilfe");
  fake.files.AddFile("/hilfe/hilfe.htm");
  EXPECT_EQ(FindHelpFile(), "/hilfe/hilfe.htm");
  fake.files.AddFile("/index.htm");
  EXPECT_EQ(FindHelpFile(), "/index.htm");
}

// Only 0 is replaced, by 1. Every other mode, negative ones included, passes through. The owner is
// always the desktop, with empty parameters and directory.
TEST(ShellOpenTest, NormalModeStandsInForZeroAndOtherModesPassUnchanged) {
  const struct {
    std::int16_t given;
    int passed;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}, {-1, -1}};
  for (const auto& c : cases) {
    testing::FakePlatform fake;
    ShellOpen("www.vostrand.example", c.given);
    ASSERT_EQ(fake.shell.calls.size(), 1u);
    const auto& call = fake.shell.calls[0];
    EXPECT_EQ(call.show_cmd, c.passed) << c.given;
    EXPECT_EQ(call.owner, testing::FakeWindowing::kDesktop);
    EXPECT_EQ(call.operation, "Open");
    EXPECT_EQ(call.file, "www.vostrand.example");
    EXPECT_EQ(call.parameters, "");
    EXPECT_EQ(call.directory, "");
  }
}

// Despite its name, it appends "/". A trailing backslash is an ordinary character here, so "/x\\"
// still gets a "/".
TEST(PathStrings, AddBackslashAppendsTheSeparatorOnlyWhereItIsMissing) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {{"", "/"}, {"/", "/"}, {"/x/", "/x/"}, {"/x", "/x/"}, {"/x\\", "/x\\/"}};
  for (const auto& c : cases) EXPECT_EQ(AddBackslash(c.path), c.expected) << c.path;
}

// Everything after the last "/" is cut off; backslashes inside folder names stay.
TEST(PathStrings, AppDirectoryIsTheProgramsFolderWithOneTrailingSeparator) {
  const struct {
    const char* program;
    const char* expected;
  } cases[] = {{"/namvoro", "/"},
               {"/opt/namvoro/namvoro", "/opt/namvoro/"},
               {"/opt/a\\b/namvoro", "/opt/a\\b/"}};
  for (const auto& c : cases) {
    testing::FakePlatform fake;
    fake.system.app_path = c.program;
    EXPECT_EQ(AppDirectory(), c.expected) << c.program;
  }
}

// Only 0 selects the second string; any other value, negative or above 1, selects the first.
TEST(PathStrings, PickStringTakesTheFirstForAnyNonZeroFlag) {
  EXPECT_EQ(PickString("a", 0, "b"), "b");
  EXPECT_EQ(PickString("a", 1, "b"), "a");
  EXPECT_EQ(PickString("a", -1, "b"), "a");
  EXPECT_EQ(PickString("a", 2, "b"), "a");
}

}  // namespace
}  // namespace namvoro

namespace namvoro {
namespace {

// Dots are placed every three digits from the right; values below 1000, including 0, stay as they
// are.
TEST(GroupThousands, DigitsGroupedByThousandsWithDots) {
  const struct {
    std::size_t n;
    const char* grouped;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1.000"},
               {123456, "123.456"},
               {1234567, "1.234.567"},
               {1000000000, "1.000.000.000"}};
  for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.n), c.grouped);
}

}  // namespace
}  // namespace namvoro
