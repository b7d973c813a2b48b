// A folder dropped for real with the list written in another format: the stored choices are
// read at start, the walk reads sizes and dates from the disk, and the real clipboard holds
// the text, and for a table its HTML too.
#include <gtest/gtest.h>
#include <utime.h>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <ctime>
#include <string>

#include "tests/e2e/desktop.h"
#include "tests/support/temp_dir.h"

namespace namvoro::e2e {
namespace {

// Two hours east of UTC all year, written out so that it needs no zone database: a time
// read as UTC shows.
const QString kZone = QStringLiteral("<+02>-2");

struct FormatRow {
  const char* name;
  const char* options;   // the stored option string
  QStringList settings;  // further settings stored before the start: key, value, ...
  const char* text;      // the clipboard's text afterwards; "{T}" stands for the tree's folder
  const char* html;      // what it offers as text/html; nullptr: no HTML at all
};

void PrintTo(const FormatRow& row, std::ostream* os) {
  *os << row.name;
}

class FormatsTest : public ::testing::TestWithParam<FormatRow> {
 protected:
  // Names with umlauts, blanks and ";", a hidden file, folders in folders and an empty one;
  // each with its own size and time, folders' times set last, as their entries change them.
  FormatsTest() {
    File("Projekt/Notizen.txt", 12, 1767323040);               // 2026-01-02 03:04 UTC
    File("Projekt/Bericht; Entwurf.odt", 345, 1773597900);     // 2026-03-15 18:05 UTC
    File("Projekt/Lied eins.mp3", 1000, 1775026800);           // 2026-04-01 07:00 UTC
    File("Projekt/.versteckt.mp3", 5, 1775026800);             // hidden: in no list
    File("Projekt/Alben/Grüße/Ärger.flac", 2048, 1766620740);  // 2025-12-24 23:59 UTC
    File("Projekt/Alben/Grüße/Hülle.jpg", 77, 1751321700);     // 2025-06-30 22:15 UTC
    tree.MakeDir("Projekt/leer");
    Touch("Projekt/leer", 1775026800);
    Touch("Projekt/Alben/Grüße", 1766620740);
    Touch("Projekt/Alben", 1751321700);
    Touch("Projekt", 1773480600);  // 2026-03-14 09:30 UTC
  }

  void File(const std::string& relative, std::size_t size, std::time_t modified) {
    tree.MakeFile(relative, std::string(size, 'x'));
    Touch(relative, modified);
  }
  void Touch(const std::string& relative, std::time_t modified) {
    const utimbuf times{modified, modified};
    ASSERT_EQ(::utime((tree.Path() + "/" + relative).c_str(), &times), 0) << relative;
  }

  testing::TempDir tree;
};

TEST_P(FormatsTest, TheClipboardHoldsTheFolderInTheFormat) {
  const FormatRow& row = GetParam();
  Program program;
  program.SetEnv(QStringLiteral("TZ"), kZone);
  program.StoreSetting(QStringLiteral("Options"), QString::fromLatin1(row.options));
  for (qsizetype i = 0; i + 1 < row.settings.size(); i += 2) {
    program.StoreSetting(row.settings[i], row.settings[i + 1]);
  }
  program.Start();
  TheDesktop().SetClipboard("vorher");

  const QByteArray t = QByteArray::fromStdString(tree.Path());
  DragToPicture(program, {QString::fromUtf8(t) + QStringLiteral("/Projekt")});
  const QByteArray text = QByteArray(row.text).replace("{T}", t);
  EXPECT_TRUE(WaitFor([&] { return TheDesktop().Clipboard() == text; }))
      << "clipboard: " << TheDesktop().Clipboard().value_or("(none)").constData();
  // The same bytes under the type the program offers them as.
  EXPECT_EQ(TheDesktop().Clipboard(QStringLiteral("text/plain")), text);
  // HTML for a table alone. xclip reads a type that is not offered as empty, so the list of
  // types offered tells.
  const QList<QByteArray> types =
      TheDesktop().Clipboard(QStringLiteral("TARGETS")).value_or(QByteArray()).split('\n');
  EXPECT_EQ(types.contains("text/html"), row.html != nullptr) << types.join(' ').constData();
  if (row.html != nullptr) {
    EXPECT_EQ(TheDesktop().Clipboard(QStringLiteral("text/html")),
              QByteArray(row.html).replace("{T}", t));
  }
  EXPECT_FALSE(program.MessageBox().has_value());
  EXPECT_EQ(program.End(), 0);
}

// Sorted, full paths, files and folders.
constexpr const char* kSortedAll = "01100011000110";
// Sorted, full paths, files only.
constexpr const char* kSortedFiles = "01100101000110";

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatsTest,
    ::testing::Values(
        FormatRow{"Table",
                  kSortedAll,
                  {"Format", "table"},
                  "Name\tGröße\tGeändert\tArt\r\n"
                  "{T}/Projekt\t\t2026-03-14 11:30\tOrdner\r\n"
                  "{T}/Projekt/Alben\t\t2025-07-01 00:15\tOrdner\r\n"
                  "{T}/Projekt/Alben/Grüße\t\t2025-12-25 01:59\tOrdner\r\n"
                  "{T}/Projekt/Alben/Grüße/Ärger.flac\t2048\t2025-12-25 01:59\tDatei\r\n"
                  "{T}/Projekt/Alben/Grüße/Hülle.jpg\t77\t2025-07-01 00:15\tDatei\r\n"
                  "{T}/Projekt/Bericht; Entwurf.odt\t345\t2026-03-15 20:05\tDatei\r\n"
                  "{T}/Projekt/leer\t\t2026-04-01 09:00\tOrdner\r\n"
                  "{T}/Projekt/Lied eins.mp3\t1000\t2026-04-01 09:00\tDatei\r\n"
                  "{T}/Projekt/Notizen.txt\t12\t2026-01-02 05:04\tDatei\r\n",
                  "<html><head><meta charset=\"utf-8\"></head><body>\n<table>\n"
                  "<tr><th>Name</th><th>Größe</th><th>Geändert</th><th>Art</th></tr>\n"
                  "<tr><td>{T}/Projekt</td><td></td><td>2026-03-14 11:30</td>"
                  "<td>Ordner</td></tr>\n"
                  "<tr><td>{T}/Projekt/Alben</td><td></td><td>2025-07-01 00:15</td>"
                  "<td>Ordner</td></tr>\n"
                  "<tr><td>{T}/Projekt/Alben/Grüße</td><td></td><td>2025-12-25 01:59</td>"
                  "<td>Ordner</td></tr>\n"
                  "<tr><td>{T}/Projekt/Alben/Grüße/Ärger.flac</td><td>2048</td>"
                  "<td>2025-12-25 01:59</td><td>Datei</td></tr>\n"
                  "<tr><td>{T}/Projekt/Alben/Grüße/Hülle.jpg</td><td>77</td>"
                  "<td>2025-07-01 00:15</td><td>Datei</td></tr>\n"
                  "<tr><td>{T}/Projekt/Bericht; Entwurf.odt</td><td>345</td>"
                  "<td>2026-03-15 20:05</td><td>Datei</td></tr>\n"
                  "<tr><td>{T}/Projekt/leer</td><td></td><td>2026-04-01 09:00</td>"
                  "<td>Ordner</td></tr>\n"
                  "<tr><td>{T}/Projekt/Lied eins.mp3</td><td>1000</td>"
                  "<td>2026-04-01 09:00</td><td>Datei</td></tr>\n"
                  "<tr><td>{T}/Projekt/Notizen.txt</td><td>12</td>"
                  "<td>2026-01-02 05:04</td><td>Datei</td></tr>\n"
                  "</table>\n</body></html>\n"},
        FormatRow{"TreeWithLinuxLineEnds",
                  kSortedAll,
                  {"Format", "tree", "LineBreak", "LF"},
                  "{T}/Projekt\n"
                  "├── Alben\n"
                  "│   └── Grüße\n"
                  "│       ├── Ärger.flac\n"
                  "│       └── Hülle.jpg\n"
                  "├── Bericht; Entwurf.odt\n"
                  "├── leer\n"
                  "├── Lied eins.mp3\n"
                  "└── Notizen.txt\n",
                  nullptr},
        FormatRow{"PlaylistOfTheMusicOnly",
                  kSortedFiles,
                  {"Format", "m3u", "Include", "*.mp3;*.flac"},
                  "#EXTM3U\r\n"
                  "{T}/Projekt/Alben/Grüße/Ärger.flac\r\n"
                  "{T}/Projekt/Lied eins.mp3\r\n",
                  nullptr}),
    [](const ::testing::TestParamInfo<FormatRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace namvoro::e2e
