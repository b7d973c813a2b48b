// The drop routine without a window: from items and options to the text and the messages.
#include "run/drop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "collect/aai.h"
#include "collect/walk_notes.h"
#include "options/choices.h"
#include "options/module1.h"
#include "platform/posix_file_system.h"
#include "tests/support/fakes.h"
#include "tests/support/flags.h"
#include "tests/support/temp_dir.h"
#include "work/stop.h"

namespace namvoro {
namespace {

using Module1::OptionFlags;

using testing::kDefaultFlags;
using testing::kEverything;
using testing::SetFlags;

class DropRoutine : public ::testing::Test {
 protected:
  DropRoutine() { SetFlags(kEverything); }

  // Runs a drop of `paths` (and of `elsewhere`, items that are no local file); keeps the
  // text in `text` and the messages in `messages`.
  void Run(std::vector<std::string> paths, std::vector<std::string> elsewhere = {},
           const DropProgress& progress = nullptr) {
    DropResult result = Drop(lists).Run({std::move(paths), std::move(elsewhere)}, progress);
    written = result.text.size != 0;
    text = written ? std::string(result.text.memory->Data(), result.text.size) : std::string();
    messages = std::move(result.messages);
  }

  testing::FakePlatform fake;
  std::array<NameList, 2> lists{{NameList(false), NameList(true)}};
  bool written = false;
  std::string text;
  std::vector<DropMessage> messages;
};

TEST_F(DropRoutine, WorkedExampleWithTheDefaultOptions) {
  auto& fs = fake.files;
  fs.AddDir("/Daten");
  fs.AddFile("/Daten/b.txt");
  fs.AddFile("/Daten/a.txt");
  fs.AddDir("/Daten/Neu");
  fs.AddFile("/Daten/Neu/c.txt");
  SetFlags(kDefaultFlags);
  Run({"/Daten"});
  EXPECT_EQ(text, "a.txt\r\nb.txt\r\nc.txt\r\n");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Module1::ListIndex, 1);
  EXPECT_EQ(lists[1].ListCount(), 0u);  // handed over, nothing kept for the next drop
  EXPECT_EQ(AAI::FoundFiles.UBound(), 0u);
}

TEST_F(DropRoutine, EachFlagShapesTheText) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddFile("/D/b.txt");
  fs.AddDir("/D/Sub");
  fs.AddFile("/D/Sub/Straße.txt");
  fs.AddFile("/a.TXT");
  const struct {
    const char* flags;
    const char* text;
  } cases[] = {
      // drop order, full path, files and folders, kept, expanded
      {kEverything, "/D\r\n/D/b.txt\r\n/D/Sub/Straße.txt\r\n/D/Sub\r\n/a.TXT\r\n"},
      // sorted
      {"01100011000110", "/a.TXT\r\n/D\r\n/D/b.txt\r\n/D/Sub\r\n/D/Sub/Straße.txt\r\n"},
      // without path
      {"10010011000110", "D\r\nb.txt\r\nStraße.txt\r\nSub\r\na.TXT\r\n"},
      // folder names only
      {"10101001000110", "/D\r\n/D/Sub\r\n"},
      // file names only
      {"10100101000110", "/D/b.txt\r\n/D/Sub/Straße.txt\r\n/a.TXT\r\n"},
      // upper case; lower case; both (upper wins)
      {"10010010100110", "D\r\nB.TXT\r\nSTRAßE.TXT\r\nSUB\r\nA.TXT\r\n"},
      {"10010010010110", "d\r\nb.txt\r\nstraße.txt\r\nsub\r\na.txt\r\n"},
      {"10010010110110", "D\r\nB.TXT\r\nSTRAßE.TXT\r\nSUB\r\nA.TXT\r\n"},
      // not expanded
      {"10100011000101", "/D\r\n/a.TXT\r\n"},
      // file names only, not expanded: the folder contributes nothing
      {"10100101000101", "/a.TXT\r\n"},
  };
  for (const auto& c : cases) {
    SetFlags(c.flags);
    Run({"/D", "/a.TXT"});
    EXPECT_EQ(text, c.text) << c.flags;
  }
}

// The further choices and the flags they combine with, on one tree: which names are
// collected, how each is written, in which order, and how lines end.
TEST_F(DropRoutine, EachChoiceShapesTheText) {
  auto& fs = fake.files;
  fs.AddDir("/P");
  fs.AddFile("/P/Teil 10.txt");
  fs.AddFile("/P/Teil 2.txt");
  fs.AddFile("/P/it's.txt");
  fs.AddFile("/P/.env");
  fs.AddDir("/P/.cache");
  fs.AddFile("/P/.cache/x.bin");
  fs.AddDir("/P/Sub.d");
  fs.AddFile("/P/Sub.d/Lied.Final.mp3");
  fs.AddFile("/Bericht.pdf");
  constexpr const char* kSorted = "01100011000110";
  const struct {
    const char* flags;
    const char* choices;  // natural, LF, relative, hidden, without extension, quoting
    const char* text;
  } cases[] = {
      {kEverything, "000000",
       "/P\r\n/P/Teil 10.txt\r\n/P/Teil 2.txt\r\n/P/it's.txt\r\n/P/Sub.d/Lied.Final.mp3\r\n"
       "/P/Sub.d\r\n/Bericht.pdf\r\n"},
      {kEverything, "010000",
       "/P\n/P/Teil 10.txt\n/P/Teil 2.txt\n/P/it's.txt\n/P/Sub.d/Lied.Final.mp3\n/P/Sub.d\n"
       "/Bericht.pdf\n"},
      // A dropped item shows its own name, what was found in a folder its path below it.
      {kEverything, "001000",
       "P\r\nTeil 10.txt\r\nTeil 2.txt\r\nit's.txt\r\nSub.d/Lied.Final.mp3\r\nSub.d\r\n"
       "Bericht.pdf\r\n"},
      // Without the path wins over relative paths.
      {"10010011000110", "001000",
       "P\r\nTeil 10.txt\r\nTeil 2.txt\r\nit's.txt\r\nLied.Final.mp3\r\nSub.d\r\nBericht.pdf\r\n"},
      // Hidden names, and what is below a hidden folder, in the walk's order.
      {kEverything, "000100",
       "/P\r\n/P/Teil 10.txt\r\n/P/Teil 2.txt\r\n/P/it's.txt\r\n/P/.env\r\n"
       "/P/Sub.d/Lied.Final.mp3\r\n/P/.cache/x.bin\r\n/P/.cache\r\n/P/Sub.d\r\n/Bericht.pdf\r\n"},
      // Files lose their last extension; folders keep theirs.
      {kEverything, "000010",
       "/P\r\n/P/Teil 10\r\n/P/Teil 2\r\n/P/it's\r\n/P/Sub.d/Lied.Final\r\n/P/Sub.d\r\n"
       "/Bericht\r\n"},
      {kEverything, "000001",
       "/P\r\n'/P/Teil 10.txt'\r\n'/P/Teil 2.txt'\r\n'/P/it'\\''s.txt'\r\n"
       "/P/Sub.d/Lied.Final.mp3\r\n/P/Sub.d\r\n/Bericht.pdf\r\n"},
      // Natural order counts only where the list is sorted.
      {kEverything, "100000",
       "/P\r\n/P/Teil 10.txt\r\n/P/Teil 2.txt\r\n/P/it's.txt\r\n/P/Sub.d/Lied.Final.mp3\r\n"
       "/P/Sub.d\r\n/Bericht.pdf\r\n"},
      {kSorted, "000000",
       "/Bericht.pdf\r\n/P\r\n/P/it's.txt\r\n/P/Sub.d\r\n/P/Sub.d/Lied.Final.mp3\r\n"
       "/P/Teil 10.txt\r\n/P/Teil 2.txt\r\n"},
      {kSorted, "100000",
       "/Bericht.pdf\r\n/P\r\n/P/it's.txt\r\n/P/Sub.d\r\n/P/Sub.d/Lied.Final.mp3\r\n"
       "/P/Teil 2.txt\r\n/P/Teil 10.txt\r\n"},
      // Quoted names sort by the names they stand for.
      {kSorted, "000001",
       "/Bericht.pdf\r\n/P\r\n'/P/it'\\''s.txt'\r\n/P/Sub.d\r\n/P/Sub.d/Lied.Final.mp3\r\n"
       "'/P/Teil 10.txt'\r\n'/P/Teil 2.txt'\r\n"},
      // Everything at once.
      {kSorted, "111111",
       ".cache\n.cache/x\n.env\nBericht\n'it'\\''s'\nP\nSub.d\nSub.d/Lied.Final\n'Teil 2'\n"
       "'Teil 10'\n"},
      // Letter case before quoting, names only.
      {"10010010100110", "000011",
       "P\r\n'TEIL 10'\r\n'TEIL 2'\r\n'IT'\\''S'\r\nLIED.FINAL\r\nSUB.D\r\nBERICHT\r\n"},
  };
  for (const auto& c : cases) {
    SetFlags(c.flags);
    for (std::size_t i = 0; i < ChoiceFlags.size(); ++i) ChoiceFlags[i] = c.choices[i] == '1';
    Run({"/P", "/Bericht.pdf"});
    EXPECT_EQ(text, c.text) << c.flags << " " << c.choices;
    EXPECT_TRUE(messages.empty());
  }
}

// A drop reads the options it is given, not the program's: the command line and a second
// window bring their own.
TEST_F(DropRoutine, OptionsOfItsOwnAndTwoFoldersThatStayApart) {
  auto& fs = fake.files;
  fs.AddDir("/A");
  fs.AddFile("/A/x");
  fs.AddDir("/B");
  fs.AddFile("/B/y");
  Run({"/A", "/B", "/A/x"});
  EXPECT_EQ(text, "/A\r\n/A/x\r\n/B\r\n/B/y\r\n/A/x\r\n");  // duplicates are kept

  std::array<std::int16_t, kFlagCount> flags{};
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = kDefaultFlags[i] == '1';
  std::array<bool, kChoiceCount> choices{};
  choices[kLinuxLineEnd] = true;
  DropResult result = Drop(lists, {&flags, &choices}).Run({{"/B", "/A"}, {}});
  EXPECT_EQ(std::string(result.text.memory->Data(), result.text.size), "x\ny\n");
  EXPECT_EQ(OptionFlags[kSorted], 0);  // the program's own stay as they were
}

// A list without a line would wipe what the user had copied: no text, and one message says
// why nothing was collected.
TEST_F(DropRoutine, AnEmptyResultGivesNoTextAndSaysWhy) {
  auto& fs = fake.files;
  fs.AddFile("/a.txt");
  fs.AddDir("/leer");
  const char* const kFolderNamesOnly = "10101001000110";
  const char* const kFileNamesOnly = "10100101000110";
  const struct {
    const char* flags;
    std::vector<std::string> paths;
    std::vector<std::string> elsewhere;
    const char* why;  // the end of the message
  } cases[] = {
      {kEverything, {}, {}, "\rEs kamen keine Datei- oder Verzeichnisnamen an."},
      {kFolderNamesOnly,
       {"/a.txt"},
       {},
       "\rUnter „Auswahl“ ist „Verzeichnisnamen“ gewählt: Dateinamen kommen nicht in die Liste."},
      {kFileNamesOnly, {"/leer"}, {}, "\rIm gewählten Ordner wurde nichts gefunden."},
      {kEverything,
       {"/weg.txt"},
       {"trash:///alt.txt"},
       "\r\r2 gewählte Einträge fehlen in der Liste:\r"
       "liegt nicht im Dateisystem (Papierkorb, Netzwerk): trash:///alt.txt\r"
       "Datei oder Verzeichnis nicht gefunden: /weg.txt"},
  };
  for (const auto& c : cases) {
    SetFlags(c.flags);
    Run(c.paths, c.elsewhere);
    EXPECT_FALSE(written) << c.why;
    ASSERT_EQ(messages.size(), 1u) << c.why;
    EXPECT_TRUE(messages[0].text.starts_with(
        "Es wurde kein Name gesammelt.\rDie Zwischenablage wurde nicht verändert."))
        << messages[0].text;
    EXPECT_TRUE(messages[0].text.ends_with(c.why)) << messages[0].text;
    EXPECT_EQ(messages[0].icon, platform::MsgIcon::kInformation);
  }
}

// One item that cannot be used never costs the others: a file deleted after it was copied,
// an item of the trash or a share beside local files, several names that cannot be shown.
// The rest arrives, and one message names what is missing and why.
TEST_F(DropRoutine, OneBadChosenItemNeverCostsTheOthers) {
  auto& fs = fake.files;
  fs.AddFile("/a");
  fs.AddFile("/b");
  const struct {
    std::vector<std::string> paths;
    std::vector<std::string> elsewhere;
    const char* message;
  } cases[] = {
      {{"/a", "/geloescht", "/b"},
       {},
       "1 gewählter Eintrag fehlt in der Liste:\r"
       "Datei oder Verzeichnis nicht gefunden: /geloescht"},
      {{"/a", "/b"},
       {"trash:///weg.txt", "sftp://anna@server/home/anna/c.txt"},
       "2 gewählte Einträge fehlen in der Liste:\r"
       "liegt nicht im Dateisystem (Papierkorb, Netzwerk): trash:///weg.txt\r"
       "liegt nicht im Dateisystem (Papierkorb, Netzwerk): sftp://anna@server/home/anna/c.txt"},
      {{"/a", "/x1\xFF", "/x2\xFF", "/x3\n", "/x4\xFF", "/x5\xFF", "/x6\xFF", "/x7\xFF",
        "/x8\xEF\xBF\xBD", "/b"},
       {},
       "8 gewählte Einträge fehlen in der Liste:\r"
       "ungültige Zeichen im Namen: /x1\\xFF\rungültige Zeichen im Namen: /x2\\xFF\r"
       "ungültige Zeichen im Namen: /x3\\n\rungültige Zeichen im Namen: /x4\\xFF\r"
       "ungültige Zeichen im Namen: /x5\\xFF\rungültige Zeichen im Namen: /x6\\xFF\r"
       "ungültige Zeichen im Namen: /x7\\xFF\r"
       "ungültige Zeichen im Namen: /x8\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    Run(c.paths, c.elsewhere);
    EXPECT_EQ(text, "/a\r\n/b\r\n") << c.message;
    ASSERT_EQ(messages.size(), 1u) << c.message;
    EXPECT_EQ(messages[0].text, c.message);
  }
}

TEST_F(DropRoutine, ADroppedNameThatCannotBeUsedGetsItsOwnMessageTheRestArrives) {
  auto& fs = fake.files;
  fs.AddFile("/a");
  fs.AddFile("/Wer bin ich?.mp3");
  fs.AddFile("/a*b.txt");
  fs.AddFile("/\xEF\xBF\xBD echt");  // U+FFFD in a name that exists
  fs.AddFile("/kaputt\xFF");
  fs.FailAttr("/kaputt\xFF", platform::kErrOther);  // never read
  const struct {
    std::string dropped;
    const char* shown;  // the name in the message; nullptr: it arrives
  } cases[] = {
      {"/Wer bin ich?.mp3", nullptr},
      {"/a*b.txt", nullptr},
      {"/\xEF\xBF\xBD echt", nullptr},
      {"/kaputt\xFF", "/kaputt\\xFF"},
      {"/zwei\nZeilen", "/zwei\\nZeilen"},
      {"/trenner\xE2\x80\xA8", "/trenner\\u2028"},
      {std::string("/nul\0", 5), "/nul\\x00"},
      {"/unlesbar \xEF\xBF\xBD.txt", "/unlesbar \xEF\xBF\xBD.txt"},  // names nothing
  };
  for (const auto& c : cases) {
    fake.events.yields = 0;
    Run({"/a", c.dropped, "/a"});
    EXPECT_EQ(fake.events.yields, 3) << c.dropped;  // one after every item, skipped or not
    if (c.shown == nullptr) {
      EXPECT_TRUE(messages.empty()) << c.dropped;
      EXPECT_EQ(text, "/a\r\n" + c.dropped + "\r\n/a\r\n");
      continue;
    }
    EXPECT_EQ(text, "/a\r\n/a\r\n") << c.dropped;
    ASSERT_EQ(messages.size(), 1u) << c.dropped;
    EXPECT_EQ(messages[0].text,
              std::string("Der Verzeichnisname '") + c.shown +
                  "'\renthält ungültige Zeichen und wird daher nicht berücksichtigt.");
    EXPECT_EQ(messages[0].icon, platform::MsgIcon::kNone);
  }
  // Alone, its message says it all.
  Run({"/kaputt\xFF"});
  EXPECT_FALSE(written);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, platform::MsgIcon::kNone);
}

TEST_F(DropRoutine, FailureEndsTheDropCleanlyAndLeaksNothingIntoTheNext) {
  auto& fs = fake.files;
  fs.AddFile("/a");
  fs.AddDir("/D");
  fs.AddFile("/D/bad");
  fs.AddFile("/z");
  // What the walk cannot go on from (the sorting library unavailable, say) ends the drop.
  fs.before_entry_attr = [](const std::string&) { throw std::runtime_error("Etwas anderes"); };
  Run({"/a", "/D", "/z"});
  EXPECT_FALSE(written);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "Die Namen konnten nicht gesammelt werden.\rEtwas anderes\rDie Zwischenablage wurde "
            "nicht verändert.");
  EXPECT_EQ(lists[0].ListCount(), 0u);
  EXPECT_TRUE(DropNotes().Empty());
  fs.before_entry_attr = nullptr;

  Run({"/z"});
  EXPECT_EQ(text, "/z\r\n");
  EXPECT_TRUE(messages.empty());
}

TEST_F(DropRoutine, WhatTheListLacksIsToldInOneMessageAndNotAgain) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  fs.AddFile("/D/f");
  fs.AddDir("/D/zu");
  fs.FailListing("/D/zu", platform::kErrPathFileAccess);
  fs.AddFile("/D/kaputt\xFF.txt");
  fs.AddDir("/E");
  fs.AddFile("/E/zeile\numbruch.txt");
  Run({"/D", "/E"});
  EXPECT_EQ(text, "/D\r\n/D/f\r\n/D/zu\r\n/E\r\n");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, WalkNotesText([] {
              WalkNotes notes;
              notes.unreadable_dirs.Add("Zugriff verweigert", "/D/zu");
              notes.unshowable_names.Add("/D/kaputt\\xFF.txt");
              notes.unshowable_names.Add("/E/zeile\\numbruch.txt");
              return notes;
            }()));
  EXPECT_EQ(messages[0].icon, platform::MsgIcon::kInformation);

  // Nothing of it reaches the next drop.
  Run({"/D/f"});
  EXPECT_TRUE(messages.empty());
  fs.FailAttr("/D/f", platform::kErrOther, EIO);
  Run({"/D"});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "1 Verzeichnis konnte nicht gelesen werden (Zugriff verweigert):\r/D/zu\r"
            "Sein Inhalt fehlt in der Liste.\r\r"
            "1 Eintrag ließ sich nicht lesen (Eingabe-/Ausgabefehler):\r/D/f\r"
            "Er fehlt in der Liste.\r\r"
            "1 Name lässt sich nicht als eine Textzeile schreiben und fehlt in der Liste:\r"
            "/D/kaputt\\xFF.txt\r"
            "Zeichen, die sich nicht zeigen lassen, stehen hier als \\x.., \\n, \\t usw. Nach "
            "dem Umbenennen erscheint er in der Liste.");
}

// At its yields a drop sees a stop, follows options clicked meanwhile, and tells its
// progress once it has run for a while.
TEST_F(DropRoutine, AtItsYieldsADropStopsFollowsTheOptionsAndTellsItsProgress) {
  auto& fs = fake.files;
  fs.AddDir("/D");
  for (int i = 0; i < 4; ++i) {
    fs.AddDir("/D/S" + std::to_string(i));
    fs.AddFile("/D/S" + std::to_string(i) + "/f");
  }
  fs.AddFile("/D/a");
  fs.AddFile("/b");
  SetFlags("10100101000110");  // files only: the folders found count for nothing

  // Each turn of the window lasts 200 ms: the progress comes from the third turn on (at
  // 600 ms), then at most every 250 ms.
  std::vector<std::size_t> told;
  std::vector<int> told_at_turn;
  fake.events.on_yield = [&] { fake.clock.Advance(std::chrono::milliseconds(200)); };
  Run({"/D", "/b"}, {}, [&](std::size_t names) {
    told.push_back(names);
    told_at_turn.push_back(fake.events.yields);
  });
  EXPECT_EQ(text, "/D/a\r\n/D/S3/f\r\n/D/S2/f\r\n/D/S1/f\r\n/D/S0/f\r\n/b\r\n");
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(told_at_turn[0], 3);
  for (std::size_t i = 1; i < told_at_turn.size(); ++i) {
    EXPECT_EQ(told_at_turn[i] - told_at_turn[i - 1], 2);
    EXPECT_GE(told[i], told[i - 1]);
  }
  EXPECT_LE(told.back(), 6u);

  // An option clicked at the first turn applies to the names that follow.
  fake.events.on_yield = [&, once = false]() mutable {
    if (!std::exchange(once, true)) OptionFlags[kUpperCase] = 1;
  };
  Run({"/b", "/D/a"});
  EXPECT_EQ(text, "/b\r\n/D/A\r\n");
  OptionFlags[kUpperCase] = 0;

  // A stop at the first turn: no text, no message, nothing kept.
  fake.events.yields = 0;
  fake.events.on_yield = [] { RequestStop(); };
  Run({"/D"});
  ClearStop();
  EXPECT_FALSE(written);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(fake.events.yields, 1);
  EXPECT_EQ(lists[0].ListCount(), 0u);
}

// A tree made up as it is listed, so that a large one costs the test no memory: /G holds
// the folders S0 to S3, each with `files` files of long names. `on_entry` runs before each
// file's attributes are read.
class GeneratedTree final : public platform::FileSystem {
 public:
  explicit GeneratedTree(int files) : files_(files) {}
  int GetAttr(const std::string& /*path*/) override { return platform::kDirectory; }
  const std::string& Dir(const std::string& path, int /*mask*/) override {
    top_ = path == "/G/";
    next_ = 0;
    id_ = platform::DirId{7, std::hash<std::string>()(path)};
    return Dir();
  }
  const std::string& Dir() override {
    const int count = top_ ? 4 : files_;
    name_ = next_ == count ? std::string()
            : top_         ? "S" + std::to_string(next_)
                           : std::to_string(next_) + std::string(200, 'x');
    ++next_;
    return name_;
  }
  platform::DirId ListedDirId() override { return id_; }
  int EntryAttr(const std::string& /*full_path*/) override {
    if (on_entry) on_entry();
    return top_ ? platform::kDirectory : platform::kArchive;
  }
  std::function<void()> on_entry;

 private:
  int files_;
  bool top_ = false;
  int next_ = 0;
  platform::DirId id_;
  std::string name_;
};

// Resident memory of this process.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(DropRoutine, MemoryGoesBackAtOnceWhenADropIsStoppedOrRunsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer holds freed memory back on purpose";
#endif
  constexpr std::size_t kMiB = 1024 * 1024;
  GeneratedTree tree(50000);  // 4 x 50,000 paths of about 215 bytes: over 40 MiB
  fake.UseFiles(&tree);
  SetFlags("01100011000110");  // sorted, so the names are kept twice over
  std::size_t peak = 0;
  const auto measure = [&] { peak = std::max(peak, ResidentBytes()); };
  const struct {
    const char* how;
    std::function<void()> on_yield;
    std::function<void()> on_entry;
    const char* message;  // the message given, "" for none
  } cases[] = {
      {"a stop after three folders",
       [&] {
         measure();
         if (lists[1].PendingCount() == 150000) RequestStop();
       },
       nullptr, ""},
      {"out of memory in the last folder", [&] { measure(); },
       [&, entries = 0]() mutable {
         if (++entries == 180000) throw std::bad_alloc();
       },
       kOutOfMemoryText},
  };
  for (const auto& c : cases) {
    platform::ReturnFreeMemory();
    const std::size_t idle = ResidentBytes();
    peak = idle;
    fake.events.on_yield = c.on_yield;
    tree.on_entry = c.on_entry;
    Run({"/G"});
    ClearStop();
    const std::size_t after = ResidentBytes();
    EXPECT_FALSE(written) << c.how;
    EXPECT_GT(peak, idle + 30 * kMiB) << c.how;  // the drop did hold the names
    EXPECT_LT(after, idle + 4 * kMiB) << c.how << ": " << (after - idle) / kMiB << " MiB kept";
    if (*c.message == 0) {
      EXPECT_TRUE(messages.empty()) << c.how;
    } else {
      ASSERT_EQ(messages.size(), 1u) << c.how;
      EXPECT_EQ(messages[0].text, c.message) << c.how;
    }
  }
  fake.UseFiles(nullptr);
}

TEST_F(DropRoutine, RealFoldersSortedWithoutPath) {
  platform::PosixFileSystem real;
  fake.UseFiles(&real);
  testing::TempDir tmp;
  tmp.MakeFile("Daten/b.txt");
  tmp.MakeFile("Daten/A.txt");
  tmp.MakeFile("Daten/Neu/c.txt");
  tmp.MakeFile("Daten/.versteckt");
  SetFlags(kDefaultFlags);
  Run({tmp.Path() + "/Daten"});
  EXPECT_EQ(text, "A.txt\r\nb.txt\r\nc.txt\r\n");
  fake.UseFiles(nullptr);
}

}  // namespace
}  // namespace namvoro
