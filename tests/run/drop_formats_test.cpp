// Lists in other formats, with filters, separators and the summary line: what a drop of one
// small folder gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/choices.h"
#include "options/module1.h"
#include "options/output.h"
#include "run/drop.h"
#include "run/preview.h"
#include "tests/support/fakes.h"
#include "tests/support/flags.h"
#include "tests/support/local_zone.h"

namespace namvoro {
namespace {

using testing::SetFlags;

constexpr std::int64_t kMarch14 = 1773480600;    // 2026-03-14 09:30 UTC
constexpr std::int64_t kMarch15 = 1773597900;    // 2026-03-15 18:05 UTC
constexpr std::int64_t kApril1 = 1775026800;     // 2026-04-01 07:00 UTC
constexpr std::int64_t kChristmas = 1766620740;  // 2025-12-24 23:59 UTC

// Drop order, full path, files and folders, case kept, folders expanded.
constexpr const char* kUnsorted = "10100011000110";
// Each string differs from kUnsorted in one pair of digits, matching the case names that use it.
// The first two digits mark sorted, and the third and fourth mark without path. kFilesOnlySorted
// also differs from kSortedFlags in the sixth and seventh digits, marking files only.
constexpr const char* kSortedFlags = "01100011000110";
constexpr const char* kWithoutPathFlags = "10010011000110";
constexpr const char* kFilesOnlySorted = "01100101000110";

// Each test gets a fresh /Projekt holding three files with awkward characters, a hidden file with
// no details set, Bilder with one file, and the empty folder leer. Times are read in UTC.
class DropFormats : public ::testing::Test {
 protected:
  DropFormats() {
    auto& fs = fake.files;
    fs.AddDir("/Projekt");
    fs.SetDetails("/Projekt", 4096, kMarch14);
    fs.AddFile("/Projekt/Notizen.txt");
    fs.SetDetails("/Projekt/Notizen.txt", 1234, kMarch14);
    fs.AddFile("/Projekt/Bericht; \"Entwurf\".odt");
    fs.SetDetails("/Projekt/Bericht; \"Entwurf\".odt", 48213, kMarch15);
    fs.AddFile("/Projekt/Lied [live].mp3");
    fs.SetDetails("/Projekt/Lied [live].mp3", 7340032, kApril1);
    fs.AddFile("/Projekt/.versteckt");
    fs.AddDir("/Projekt/Bilder");
    fs.SetDetails("/Projekt/Bilder", 4096, kChristmas);
    fs.AddFile("/Projekt/Bilder/Ärger 1.jpg");
    fs.SetDetails("/Projekt/Bilder/Ärger 1.jpg", 2345678, kChristmas);
    fs.AddDir("/Projekt/leer");
    fs.SetDetails("/Projekt/leer", 4096, kApril1);
    // Lines end in "\n" unless a test clears this flag, which gives "\r\n" instead.
    ChoiceFlags[kLinuxLineEnd] = true;
  }

  // SetFlags applies the digits before the drop. options holds only a pointer to the caller's
  // output, and that output lives until this whole call returns.
  DropResult Run(const char* flags, const OutputChoices& output,
                 std::vector<std::string> paths = {"/Projekt"}) {
    SetFlags(flags);
    DropOptions options;
    options.output = &output;
    return Drop(lists, options).Run({std::move(paths), {}});
  }
  // A result with size 0 reads as an empty string without touching memory.
  static std::string Text(const DropResult& result) {
    return result.text.size == 0 ? std::string()
                                 : std::string(result.text.memory->Data(), result.text.size);
  }

  testing::FakePlatform fake;
  testing::LocalZone zone{"UTC"};
  std::array<NameList, 2> lists{{NameList(false), NameList(true)}};
};

OutputChoices Format(ListFormat format) {
  OutputChoices output;
  output.format = format;
  return output;
}

// Unsorted, the drop lists the folder, then its files in the order they were added, then each
// subfolder's entries before the subfolder's own line. The tree instead puts Bilder above its
// file. .versteckt appears in no case.
TEST_F(DropFormats, EachFormatWritesTheFolder) {
  OutputChoices csv_summary = Format(ListFormat::kCsv);
  // The summary row counts three folders, including the dropped one, and four files. Its total is
  // 48213 + 2345678 + 7340032 + 1234 = 9735157 bytes.
  csv_summary.summary = true;
  OutputChoices music = Format(ListFormat::kM3u);
  // Include patterns ignore case, so *.MP3 matches the .mp3 file.
  music.include = "*.MP3;*.flac";
  OutputChoices one_line = Format(ListFormat::kTemplate);
  one_line.entry_template = "{n}:{name}";
  // {n} counts from 1. With a separator set, entries join on one line with nothing after the last.
  one_line.separator = ", ";
  OutputChoices fields = Format(ListFormat::kTemplate);
  // {{ and }} give literal braces, and {depth} is 0 for the dropped folder. {size:h} divides by
  // 1000 with a decimal comma, so 48213 gives 48,2 kB. Folders leave both size fields empty, and
  // the header and footer stand on their own lines.
  fields.entry_template =
      "{{{depth}}} {stem}|{ext}|{rel}|{parent}|{size}|{size:h}|{modified}|{modified:%d.%m.}|{kind}";
  fields.template_header = "<ul>";
  fields.template_footer = "</ul>";
  // Sorting ignores case, so leer precedes Lied. With relative paths the dropped folder is
  // "Projekt" and sorts among its entries. CSV quotes fields holding ';' or '"' and doubles the
  // quotes. The Markdown links escape brackets in their text and encode only blanks in their
  // target. The uri format percent-encodes ';', '"', brackets, blanks and each non-ASCII byte.
  const struct {
    const char* what;
    const char* flags;
    OutputChoices output;
    bool relative;
    // Files only, the tree drops the empty leer but keeps Bilder for its file. JSON gives folders
    // a null size and writes times with the +00:00 offset of UTC.
    const char* text;
  } cases[] = {
      {"table", kUnsorted, Format(ListFormat::kTable), false,
       "Name\tGröße\tGeändert\tArt\n"
       "/Projekt\t\t2026-03-14 09:30\tOrdner\n"
       "/Projekt/Notizen.txt\t1234\t2026-03-14 09:30\tDatei\n"
       "/Projekt/Bericht; \"Entwurf\".odt\t48213\t2026-03-15 18:05\tDatei\n"
       "/Projekt/Lied [live].mp3\t7340032\t2026-04-01 07:00\tDatei\n"
       "/Projekt/Bilder/Ärger 1.jpg\t2345678\t2025-12-24 23:59\tDatei\n"
       "/Projekt/Bilder\t\t2025-12-24 23:59\tOrdner\n"
       "/Projekt/leer\t\t2026-04-01 07:00\tOrdner\n"},
      {"csv, relative, sorted, summary", kSortedFlags, csv_summary, true,
       "Name;Größe;Geändert;Art\n"
       "\"Bericht; \"\"Entwurf\"\".odt\";48213;2026-03-15 18:05;Datei\n"
       "Bilder;;2025-12-24 23:59;Ordner\n"
       "Bilder/Ärger 1.jpg;2345678;2025-12-24 23:59;Datei\n"
       "leer;;2026-04-01 07:00;Ordner\n"
       "Lied [live].mp3;7340032;2026-04-01 07:00;Datei\n"
       "Notizen.txt;1234;2026-03-14 09:30;Datei\n"
       "Projekt;;2026-03-14 09:30;Ordner\n"
       "3 Ordner, 4 Dateien;9735157;;\n"},
      {"tree, sorted, files only", kFilesOnlySorted, Format(ListFormat::kTree), false,
       "/Projekt\n"
       "├── Bericht; \"Entwurf\".odt\n"
       "├── Bilder\n"
       "│   └── Ärger 1.jpg\n"
       "├── Lied [live].mp3\n"
       "└── Notizen.txt\n"},
      {"tree, in drop order", kUnsorted, Format(ListFormat::kTree), true,
       "Projekt\n"
       "├── Notizen.txt\n"
       "├── Bericht; \"Entwurf\".odt\n"
       "├── Lied [live].mp3\n"
       "├── Bilder\n"
       "│   └── Ärger 1.jpg\n"
       "└── leer\n"},
      {"markdown, without path", kWithoutPathFlags, Format(ListFormat::kMarkdown), false,
       "- [Projekt](Projekt)\n"
       "  - [Notizen.txt](Notizen.txt)\n"
       "  - [Bericht; \"Entwurf\".odt](Bericht;%20\"Entwurf\".odt)\n"
       "  - [Lied \\[live\\].mp3](Lied%20[live].mp3)\n"
       "  - [Bilder](Bilder)\n"
       "    - [Ärger 1.jpg](Ärger%201.jpg)\n"
       "  - [leer](leer)\n"},
      {"m3u, relative, include", kUnsorted, music, true,
       "#EXTM3U\n"
       "Lied [live].mp3\n"},
      {"uri, without path", kWithoutPathFlags, Format(ListFormat::kUri), false,
       "file:///Projekt\n"
       "file:///Projekt/Notizen.txt\n"
       "file:///Projekt/Bericht%3B%20%22Entwurf%22.odt\n"
       "file:///Projekt/Lied%20%5Blive%5D.mp3\n"
       "file:///Projekt/Bilder/%C3%84rger%201.jpg\n"
       "file:///Projekt/Bilder\n"
       "file:///Projekt/leer\n"},
      {"json", kUnsorted, Format(ListFormat::kJson), false,
       "[\n"
       "  {\"name\": \"Projekt\", \"path\": \"/Projekt\", \"kind\": \"folder\", \"size\": null, "
       "\"modified\": \"2026-03-14T09:30:00+00:00\"},\n"
       "  {\"name\": \"Notizen.txt\", \"path\": \"/Projekt/Notizen.txt\", \"kind\": \"file\", "
       "\"size\": 1234, \"modified\": \"2026-03-14T09:30:00+00:00\"},\n"
       "  {\"name\": \"Bericht; \\\"Entwurf\\\".odt\", \"path\": \"/Projekt/Bericht; "
       "\\\"Entwurf\\\".odt\", \"kind\": \"file\", \"size\": 48213, \"modified\": "
       "\"2026-03-15T18:05:00+00:00\"},\n"
       "  {\"name\": \"Lied [live].mp3\", \"path\": \"/Projekt/Lied [live].mp3\", \"kind\": "
       "\"file\", \"size\": 7340032, \"modified\": \"2026-04-01T07:00:00+00:00\"},\n"
       "  {\"name\": \"Ärger 1.jpg\", \"path\": \"/Projekt/Bilder/Ärger 1.jpg\", \"kind\": "
       "\"file\", \"size\": 2345678, \"modified\": \"2025-12-24T23:59:00+00:00\"},\n"
       "  {\"name\": \"Bilder\", \"path\": \"/Projekt/Bilder\", \"kind\": \"folder\", \"size\": "
       "null, \"modified\": \"2025-12-24T23:59:00+00:00\"},\n"
       "  {\"name\": \"leer\", \"path\": \"/Projekt/leer\", \"kind\": \"folder\", \"size\": null, "
       "\"modified\": \"2026-04-01T07:00:00+00:00\"}\n"
       "]\n"},
      {"template on one line", kUnsorted, one_line, false,
       "1:Projekt, 2:Notizen.txt, 3:Bericht; \"Entwurf\".odt, 4:Lied [live].mp3, "
       "5:Ärger 1.jpg, 6:Bilder, 7:leer"},
      {"template fields", kSortedFlags, fields, true,
       "<ul>\n"
       "{1} Bericht; \"Entwurf\"|odt|Bericht; \"Entwurf\".odt|Projekt|48213|48,2 kB|"
       "2026-03-15 18:05|15.03.|Datei\n"
       "{1} Bilder||Bilder|Projekt|||2025-12-24 23:59|24.12.|Ordner\n"
       "{2} Ärger 1|jpg|Bilder/Ärger 1.jpg|Bilder|2345678|2,3 MB|2025-12-24 23:59|24.12.|Datei\n"
       "{1} leer||leer|Projekt|||2026-04-01 07:00|01.04.|Ordner\n"
       "{1} Lied [live]|mp3|Lied [live].mp3|Projekt|7340032|7,3 MB|2026-04-01 07:00|01.04.|Datei\n"
       "{1} Notizen|txt|Notizen.txt|Projekt|1234|1,2 kB|2026-03-14 09:30|14.03.|Datei\n"
       "{0} Projekt||Projekt|/|||2026-03-14 09:30|14.03.|Ordner\n"
       "</ul>\n"},
  };
  for (const auto& c : cases) {
    // Setting kRelativePaths in every case keeps one case from inheriting it from the case before.
    ChoiceFlags[kRelativePaths] = c.relative;
    const DropResult result = Run(c.flags, c.output);
    EXPECT_EQ(Text(result), c.text) << c.what;
    EXPECT_TRUE(result.messages.empty()) << c.what;
    EXPECT_FALSE(result.left_out) << c.what;
  }
}

TEST_F(DropFormats, FiltersSeparatorAndSummaryInThePlainList) {
  OutputChoices output;
  output.exclude = "bilder; *.ODT";
  output.summary = true;
  // Excluding Bilder drops its file too. The summary counts 2 folders (Projekt and leer) and 2
  // files. Their 1234 + 7340032 bytes show as 7,3 MB. The 2 left out are Bilder and the .odt, with
  // Bilder's file not counted. Patterns split at ';', surrounding blanks are ignored, and case is
  // ignored.
  EXPECT_EQ(Text(Run(kUnsorted, output)),
            "/Projekt\n/Projekt/Notizen.txt\n/Projekt/Lied [live].mp3\n/Projekt/leer\n"
            "2 Ordner, 2 Dateien, 7,3 MB, 2 durch Filter ausgelassen\n");

  // Only the dropped folder's own entries; a blank between the names, quoted for a shell.
  ChoiceFlags[kShellQuoting] = true;
  output = OutputChoices{};
  // max_depth 1 stops above the .jpg inside Bilder. Names holding blanks, ';', quotes or brackets
  // are single-quoted, and no separator follows the last name.
  output.max_depth = 1;
  output.separator = " ";
  EXPECT_EQ(Text(Run(kFilesOnlySorted, output)),
            "'/Projekt/Bericht; \"Entwurf\".odt' '/Projekt/Lied [live].mp3' "
            "/Projekt/Notizen.txt");

  // The line end chosen ends every line, the summary's too; an escaped separator.
  ChoiceFlags[kShellQuoting] = false;
  ChoiceFlags[kLinuxLineEnd] = false;
  // max_depth 0 sets no limit, since the .jpg two levels down is listed. The three other files
  // count as left out by the include, and one file reads "1 Datei".
  output.max_depth = 0;
  output.separator = "\\t";
  output.summary = true;
  output.include = "*.jpg";
  EXPECT_EQ(Text(Run(kFilesOnlySorted, output)),
            "/Projekt/Bilder/Ärger 1.jpg\r\n0 Ordner, 1 Datei, 2,3 MB, 3 durch Filter "
            "ausgelassen\r\n");
}

TEST_F(DropFormats, FiltersApplyBelowTheDroppedItemsOnly) {
  OutputChoices output;
  output.exclude = "Projekt;*.txt";
  output.include = "*.jpg";
  fake.files.AddFile("/notiz.txt");
  // The dropped items are never filtered, so /Projekt and /notiz.txt stay despite the exclude
  // patterns. Below /Projekt the folders stay even though they match no include pattern.
  const DropResult result = Run(kUnsorted, output, {"/Projekt", "/notiz.txt"});
  EXPECT_EQ(Text(result),
            "/Projekt\n/Projekt/Bilder/Ärger 1.jpg\n/Projekt/Bilder\n/Projekt/leer\n"
            "/notiz.txt\n");
  EXPECT_FALSE(result.left_out);
  EXPECT_TRUE(result.messages.empty());

  // A list the filters emptied says so, and keeps the clipboard.
  output.include = "*.pdf";
  // With the files-only digits only the four files can be filtered, and none matches *.pdf.
  const DropResult empty = Run("10100101000110", output, {"/Projekt"});
  EXPECT_EQ(empty.text.size, 0u);
  ASSERT_EQ(empty.messages.size(), 1u);
  EXPECT_NE(
      empty.messages[0].text.find("Die Filter im Format-Dialog haben 4 Einträge ausgelassen."),
      std::string::npos)
      << empty.messages[0].text;
}

// Sorted, a tree orders each folder's entries by name, numbers by their value when chosen,
// and a folder that only holds entries by its own name.
TEST_F(DropFormats, SortedTreesOrderEachFolderByName) {
  auto& fs = fake.files;
  fs.AddDir("/T");
  fs.AddDir("/T/b");
  fs.AddFile("/T/b/Teil 10.txt");
  fs.AddFile("/T/b/Teil 2.txt");
  fs.AddDir("/T/a b");
  fs.AddFile("/T/a b/x");
  fs.AddFile("/T/a");
  ChoiceFlags[kNaturalOrder] = true;
  // Natural order compares digit runs by value, so "Teil 2" comes before "Teil 10".
  EXPECT_EQ(Text(Run(kFilesOnlySorted, Format(ListFormat::kTree), {"/T"})),
            "/T\n"
            "├── a\n"
            "├── a b\n"
            "│   └── x\n"
            "└── b\n"
            "    ├── Teil 2.txt\n"
            "    └── Teil 10.txt\n");
  EXPECT_EQ(Text(Run(kSortedFlags, Format(ListFormat::kMarkdown), {"/T"})),
            "- [T](/T)\n"
            "  - [a](/T/a)\n"
            "  - [a b](/T/a%20b)\n"
            "    - [x](/T/a%20b/x)\n"
            "  - [b](/T/b)\n"
            "    - [Teil 2.txt](/T/b/Teil%202.txt)\n"
            "    - [Teil 10.txt](/T/b/Teil%2010.txt)\n");
}

TEST_F(DropFormats, TableAlsoAsHtml) {
  fake.files.AddFile("/Projekt/a<b>&c.txt");
  // The added file has no details, so it shows size 0 and the time of 0 seconds. It sorts first
  // because case is ignored. HTML escapes <, >, & and '"'.
  const DropResult result = Run("01100101000110", Format(ListFormat::kTable));
  EXPECT_EQ(result.html,
            "<html><head><meta charset=\"utf-8\"></head><body>\n<table>\n"
            "<tr><th>Name</th><th>Größe</th><th>Geändert</th><th>Art</th></tr>\n"
            "<tr><td>/Projekt/a&lt;b&gt;&amp;c.txt</td><td>0</td><td>1970-01-01 00:00</td>"
            "<td>Datei</td></tr>\n"
            "<tr><td>/Projekt/Bericht; &quot;Entwurf&quot;.odt</td><td>48213</td>"
            "<td>2026-03-15 18:05</td><td>Datei</td></tr>\n"
            "<tr><td>/Projekt/Bilder/Ärger 1.jpg</td><td>2345678</td><td>2025-12-24 23:59</td>"
            "<td>Datei</td></tr>\n"
            "<tr><td>/Projekt/Lied [live].mp3</td><td>7340032</td><td>2026-04-01 07:00</td>"
            "<td>Datei</td></tr>\n"
            "<tr><td>/Projekt/Notizen.txt</td><td>1234</td><td>2026-03-14 09:30</td>"
            "<td>Datei</td></tr>\n"
            "</table>\n</body></html>\n");
  // Only the table format fills html.
  EXPECT_TRUE(Run(kUnsorted, Format(ListFormat::kCsv)).html.empty());
}

TEST_F(DropFormats, UnreadableDetailsLeaveEmptyFieldsAndAreTold) {
  // Failing one file's details leaves its size and time empty but still writes its kind. The
  // message names the path after a "\r", and left_out is set.
  fake.files.FailDetails("/Projekt/Notizen.txt");
  const DropResult result = Run("10100101000110", Format(ListFormat::kCsv));
  EXPECT_EQ(Text(result),
            "Name;Größe;Geändert;Art\n"
            "/Projekt/Notizen.txt;;;Datei\n"
            "\"/Projekt/Bericht; \"\"Entwurf\"\".odt\";48213;2026-03-15 18:05;Datei\n"
            "/Projekt/Lied [live].mp3;7340032;2026-04-01 07:00;Datei\n"
            "/Projekt/Bilder/Ärger 1.jpg;2345678;2025-12-24 23:59;Datei\n");
  ASSERT_EQ(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0].text,
            "1 Eintrag ließ Größe und Datum nicht lesen; seine Felder bleiben leer:\r"
            "/Projekt/Notizen.txt");
  EXPECT_TRUE(result.left_out);
}

TEST_F(DropFormats, AFaultyTemplateKeepsTheClipboard) {
  OutputChoices output = Format(ListFormat::kTemplate);
  // A field name it does not know, an unclosed brace and a stray closing brace each leave no text.
  // Each gives one message: TemplateFault's text and a second line.
  for (const char* faulty : {"{nam}", "{name", "name}"}) {
    output.entry_template = faulty;
    const DropResult result = Run(kUnsorted, output);
    EXPECT_EQ(result.text.size, 0u) << faulty;
    ASSERT_EQ(result.messages.size(), 1u) << faulty;
    EXPECT_EQ(result.messages[0].text,
              TemplateFault(faulty) + "\rDie Zwischenablage wurde nicht verändert.");
  }
  EXPECT_NE(TemplateFault("{nam}").find("{nam}"), std::string::npos);
}

// The preview of the format dialog gives what a drop of its folder gives.
TEST_F(DropFormats, PreviewShowsWhatADropGives) {
  // The sample tree goes into a FakePlatform of its own. The folder itself takes the time of the
  // first sample entry.
  testing::FakePlatform sample;
  auto& fs = sample.files;
  fs.AddDir("/home");
  fs.AddDir("/home/anna");
  fs.AddDir(kSampleFolder);
  fs.SetDetails(kSampleFolder, 4096, SampleTree().front().modified);
  // Folders first, so that each entry's folder is there when it is added; a listing keeps
  // the order the entries were added in, which puts the sample's order together again.
  for (const bool folders : {true, false}) {
    for (const SampleEntry& entry : SampleTree()) {
      if (entry.folder != folders) continue;
      const std::string full = std::string(kSampleFolder) + "/" + entry.path;
      entry.folder ? fs.AddDir(full) : fs.AddFile(full);
      fs.SetDetails(full, entry.size, entry.modified);
    }
  }
  OutputChoices template_output = Format(ListFormat::kTemplate);
  template_output.entry_template = "{n} {rel} {size:h}";
  template_output.summary = true;
  OutputChoices filtered = Format(ListFormat::kTree);
  filtered.exclude = "Bilder";
  filtered.max_depth = 1;
  const struct {
    const char* flags;
    OutputChoices output;
    bool hidden;
  } cases[] = {
      {"01010101000110", OutputChoices{}, false},
      {kUnsorted, Format(ListFormat::kTable), true},
      {kFilesOnlySorted, Format(ListFormat::kTree), false},
      {kSortedFlags, Format(ListFormat::kJson), false},
      {kUnsorted, template_output, false},
      {kSortedFlags, filtered, true},
  };
  for (const auto& c : cases) {
    ChoiceFlags[kHiddenNames] = c.hidden;
    SetFlags(c.flags);
    // The preview must equal a real drop of the sample folder under the same digits, choices and
    // hidden-names flag. A count of 0 gives the whole text.
    const std::string preview = PreviewText(c.output, Module1::OptionFlags, ChoiceFlags, 0);
    DropOptions options;
    options.output = &c.output;
    const DropResult result = Drop(lists, options).Run({{kSampleFolder}, {}});
    EXPECT_EQ(preview, Text(result)) << ListFormatKey(c.output.format);
    EXPECT_FALSE(preview.empty());
  }
  // The first lines only, when asked.
  SetFlags(kUnsorted);
  // A count of 2 keeps the first two lines, each ending in "\r\n".
  EXPECT_EQ(PreviewText(OutputChoices{}, Module1::OptionFlags, ChoiceFlags, 2),
            std::string(kSampleFolder) + "\r\n" + kSampleFolder + "/Notizen.txt\r\n");
}

}  // namespace
}  // namespace namvoro
