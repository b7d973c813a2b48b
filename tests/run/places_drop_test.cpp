// Items of the trash, of "Recent" and of network shares: read through the local path the
// desktop gives them, shown as the user knows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/choices.h"
#include "options/output.h"
#include "run/drop.h"
#include "tests/support/fakes.h"
#include "tests/support/flags.h"
#include "tests/support/local_zone.h"

namespace namvoro {
namespace {

using testing::SetFlags;

// Drop order, full path, files and folders, case kept, folders expanded.
constexpr const char* kFullPath = "10100011000110";
constexpr const char* kWithoutPath = "10010011000110";
constexpr std::int64_t kMarch14 = 1773480600;  // 2026-03-14 09:30 UTC

// GVfs's local view of a share, and the share as its URL.
const std::string kMount = "/run/user/1000/gvfs/sftp:host=nas,user=anna";
const std::string kShare = "sftp://anna@nas";
const std::string kTrash = "/home/anna/.local/share/Trash/files";

class PlacesDrop : public ::testing::Test {
 protected:
  PlacesDrop() {
    auto& fs = fake.files;
    for (const char* folder :
         {"/run", "/run/user", "/run/user/1000", "/run/user/1000/gvfs", "/home", "/home/anna",
          "/home/anna/.local", "/home/anna/.local/share", "/home/anna/.local/share/Trash"}) {
      fs.AddDir(folder);
    }
    fs.AddDir(kMount);
    fs.AddDir(kMount + "/Album");
    fs.AddFile(kMount + "/Album/01.flac");
    fs.SetDetails(kMount + "/Album/01.flac", 1000, kMarch14);
    fs.AddFile(kMount + "/Album/02.flac");
    fs.SetDetails(kMount + "/Album/02.flac", 2000, kMarch14);
    fs.AddDir(kMount + "/Album/CD2");
    fs.AddFile(kMount + "/Album/CD2/03.flac");
    fs.SetDetails(kMount + "/Album/CD2/03.flac", 3000, kMarch14);
    // Two files of one name were trashed: the trash renamed the second.
    fs.AddDir(kTrash);
    fs.AddFile(kTrash + "/Brief.2.odt");
    fs.SetDetails(kTrash + "/Brief.2.odt", 512, kMarch14);
    fs.AddDir(kTrash + "/Alt");
    fs.AddFile(kTrash + "/Alt/x.txt");
    fs.AddFile("/home/anna/Notiz.txt");

    auto& places = fake.places;
    places.uris["sftp://anna@nas/Album"] = {kMount + "/Album", kShare + "/Album"};
    places.uris["sftp://anna@nas/"] = {kMount, kShare + "/"};
    places.uris["trash:///Brief.2.odt"] = {kTrash + "/Brief.2.odt", "/home/anna/Briefe/Brief.odt"};
    places.uris["trash:///Alt"] = {kTrash + "/Alt", "/home/anna/Alt"};
    places.uris["recent:///3f2a"] = {"/home/anna/Notiz.txt", "/home/anna/Notiz.txt"};
    places.shown_paths[kMount + "/Album"] = kShare + "/Album";
    ChoiceFlags[kLinuxLineEnd] = true;
  }

  std::string Run(const char* flags, std::vector<std::string> paths,
                  std::vector<std::string> elsewhere, ListFormat format = ListFormat::kList) {
    SetFlags(flags);
    OutputChoices output;
    output.format = format;
    DropOptions options;
    options.output = &output;
    DropResult result = Drop(lists, options).Run({std::move(paths), std::move(elsewhere)});
    messages = std::move(result.messages);
    return result.text.size == 0 ? std::string()
                                 : std::string(result.text.memory->Data(), result.text.size);
  }

  testing::FakePlatform fake;
  testing::LocalZone zone{"UTC"};
  std::array<NameList, 2> lists{{NameList(false), NameList(true)}};
  std::vector<DropMessage> messages;
};

TEST_F(PlacesDrop, AShareFolderIsWalkedLocallyAndShownAsItsLocation) {
  const struct {
    const char* what;
    const char* flags;
    bool relative;
    ListFormat format;
    std::vector<std::string> paths;
    std::vector<std::string> elsewhere;
    std::string text;
  } cases[] = {
      {"dropped as its URL",
       kFullPath,
       false,
       ListFormat::kList,
       {},
       {"sftp://anna@nas/Album"},
       kShare + "/Album\n" + kShare + "/Album/01.flac\n" + kShare + "/Album/02.flac\n" + kShare +
           "/Album/CD2/03.flac\n" + kShare + "/Album/CD2\n"},
      // A file manager's "%F", or the command line, gives the path in GVfs's local view.
      {"dropped as its local path",
       kFullPath,
       false,
       ListFormat::kList,
       {kMount + "/Album"},
       {},
       kShare + "/Album\n" + kShare + "/Album/01.flac\n" + kShare + "/Album/02.flac\n" + kShare +
           "/Album/CD2/03.flac\n" + kShare + "/Album/CD2\n"},
      {"the share's root, whose URL ends in its separator",
       "10100101000110",  // files only
       false,
       ListFormat::kList,
       {},
       {"sftp://anna@nas/"},
       kShare + "/Album/01.flac\n" + kShare + "/Album/02.flac\n" + kShare + "/Album/CD2/03.flac\n"},
      {"without path",
       kWithoutPath,
       false,
       ListFormat::kList,
       {},
       {"sftp://anna@nas/Album"},
       "Album\n01.flac\n02.flac\n03.flac\nCD2\n"},
      {"relative to the dropped folder",
       kFullPath,
       true,
       ListFormat::kList,
       {},
       {"sftp://anna@nas/Album"},
       "Album\n01.flac\n02.flac\nCD2/03.flac\nCD2\n"},
      {"tree",
       kFullPath,
       false,
       ListFormat::kTree,
       {},
       {"sftp://anna@nas/Album"},
       kShare + "/Album\n├── 01.flac\n├── 02.flac\n└── CD2\n    └── 03.flac\n"},
      // Sizes are those of the files read; the names those shown.
      {"table",
       "10100101000110",
       false,
       ListFormat::kTable,
       {kMount + "/Album"},
       {},
       "Name\tGröße\tGeändert\tArt\n" + kShare + "/Album/01.flac\t1000\t2026-03-14 09:30\tDatei\n" +
           kShare + "/Album/02.flac\t2000\t2026-03-14 09:30\tDatei\n" + kShare +
           "/Album/CD2/03.flac\t3000\t2026-03-14 09:30\tDatei\n"},
  };
  for (const auto& c : cases) {
    ChoiceFlags[kRelativePaths] = c.relative;
    EXPECT_EQ(Run(c.flags, c.paths, c.elsewhere, c.format), c.text) << c.what;
    EXPECT_TRUE(messages.empty()) << c.what;
  }
}

TEST_F(PlacesDrop, TrashedAndRecentItemsAreShownWhereTheyWere) {
  const struct {
    const char* flags;
    std::vector<std::string> elsewhere;
    const char* text;
  } cases[] = {
      {kFullPath, {"trash:///Brief.2.odt"}, "/home/anna/Briefe/Brief.odt\n"},
      {kWithoutPath, {"trash:///Brief.2.odt"}, "Brief.odt\n"},
      {kFullPath, {"trash:///Alt"}, "/home/anna/Alt\n/home/anna/Alt/x.txt\n"},
      {kFullPath, {"recent:///3f2a"}, "/home/anna/Notiz.txt\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.flags, {}, c.elsewhere), c.text) << c.elsewhere[0];
    EXPECT_TRUE(messages.empty()) << c.elsewhere[0];
  }
  // The table's size is the trashed file's.
  EXPECT_EQ(
      Run(kFullPath, {}, {"trash:///Brief.2.odt"}, ListFormat::kTable),
      "Name\tGröße\tGeändert\tArt\n/home/anna/Briefe/Brief.odt\t512\t2026-03-14 09:30\tDatei\n");
}

// What has no local path is named as before; the rest arrives, and local paths outside
// GVfs's view are shown as they are.
TEST_F(PlacesDrop, AnItemWithoutLocalPathIsNamedTheRestArrives) {
  EXPECT_EQ(Run(kFullPath, {"/home/anna/Notiz.txt"},
                {"smb://server/Filme/x.mkv", "trash:///Brief.2.odt"}),
            "/home/anna/Briefe/Brief.odt\n/home/anna/Notiz.txt\n");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "1 gewählter Eintrag fehlt in der Liste:\r"
            "liegt nicht im Dateisystem (Papierkorb, Netzwerk): smb://server/Filme/x.mkv");
}

// A file of the share that went away is named as the user knows it.
TEST_F(PlacesDrop, AMissingItemIsNamedByItsLocation) {
  fake.places.uris["sftp://anna@nas/weg.flac"] = {kMount + "/weg.flac", kShare + "/weg.flac"};
  EXPECT_EQ(Run(kFullPath, {}, {"sftp://anna@nas/weg.flac"}), "");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(
      messages[0].text.ends_with("Datei oder Verzeichnis nicht gefunden: " + kShare + "/weg.flac"))
      << messages[0].text;
}

}  // namespace
}  // namespace namvoro
