/*
 * Checks the text helpers that turn names, sizes and times into output text: CSV fields, JSON
 * string literals, Markdown link parts, file URIs, human-readable sizes and local times. Each test
 * pairs inputs with the exact text expected, loops over the pairs, and prints the input when a
 * case fails. The time tests set the local zone with LocalZone for the scope of each case, so the
 * time helpers read that zone. The last test also switches LC_TIME and sets it back to "C" at its
 * end.
 */
#include "format/text_pieces.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "tests/support/local_zone.h"
#include "tests/support/locales.h"

namespace namvoro {
namespace {

using testing::LocalZone;

// Only a semicolon, a double quote, CR or LF make a field quoted; a quote inside is doubled, so a
// lone quote becomes four characters: the opening quote, the doubled pair and the closing quote.
TEST(TextPieces, CsvFieldQuotesOnlyWhatWouldSplitIt) {
  const struct {
    std::string field;
    std::string written;
  } cases[] = {
      {"", ""},
      {"plain.txt", "plain.txt"},
      {"a,b c'd\te", "a,b c'd\te"},  // the comma separates nothing here
      {"Grüße 日本", "Grüße 日本"},
      {"a;b", "\"a;b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\rbreak", "\"line\rbreak\""},
      {"line\nbreak", "\"line\nbreak\""},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.field), c.written) << c.field;
}

TEST(TextPieces, JsonStringIsStrictAndAlwaysValidUtf8) {
  const struct {
    std::string text;
    std::string literal;
  } cases[] = {
      {"", R"("")"},
      {"a/b 'c' Grüße – 日本 😀", "\"a/b 'c' Grüße – 日本 😀\""},
      {"\xC2\x85 \xEF\xBF\xBD", "\"\xC2\x85 \xEF\xBF\xBD\""},  // U+0085 and U+FFFD as they are
      {R"(say "hi" \ )", R"("say \"hi\" \\ ")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1F\x7F", 4), R"("\u0000\u0001\u001f\u007f")"},
      {"\xE2\x80\xA8|\xE2\x80\xA9", R"("\u2028|\u2029")"},
      {"kaputt\xFF.txt", R"("kaputt\ufffd.txt")"},
      {"caf\xE9", R"("caf\ufffd")"},                               // Latin-1
      {"\x80", R"("\ufffd")"},                                     // lone continuation
      {"end\xE2\x82", R"("end\ufffd\ufffd")"},                     // cut sequence
      {"\xC0\xAF", R"("\ufffd\ufffd")"},                           // overlong "/"
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},                 // surrogate
      {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},       // beyond U+10FFFF
      {"\xE2\x82\xE2\x82\xAC", "\"\\ufffd\\ufffd\xE2\x82\xAC\""},  // then a whole "€"
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.literal) << c.text;
}

// The text side escapes only the nine markers of the first case. The target side percent-encodes
// only space, percent, parentheses and angle brackets, and leaves brackets, backslash and
// non-ASCII as they are.
TEST(TextPieces, MarkdownEscapesTheLinkTextAndEncodesTheTarget) {
  EXPECT_EQ(MarkdownText(R"(\`*_[]#<>)"), R"(\\\`\*\_\[\]\#\<\>)");
  EXPECT_EQ(MarkdownText("a (b) !-+.|{} Grüße.txt"), "a (b) !-+.|{} Grüße.txt");
  EXPECT_EQ(MarkdownTarget(" %()<>"), "%20%25%28%29%3C%3E");
  EXPECT_EQ(MarkdownTarget("/home/a/[x]*_#`\\Grüße.txt"), "/home/a/[x]*_#`\\Grüße.txt");
}

// A trailing slash is dropped unless the path is the root alone. A path with a scheme keeps its
// scheme, user and port. Bytes are encoded one at a time, so an invalid 0xFF stays %FF.
TEST(TextPieces, FileUriEncodesAllButUnreservedAndSlash) {
  const struct {
    std::string path;
    std::string uri;
  } cases[] = {
      {"/", "file:///"},
      {"/home/user/", "file:///home/user"},
      {"/AZaz09-._~/x", "file:///AZaz09-._~/x"},
      {"/a b/#?%;@+&=:!$'()*,[]",
       "file:///a%20b/%23%3F%25%3B%40%2B%26%3D%3A%21%24%27%28%29%2A%2C%5B%5D"},
      {"/Grüße/\xFF\n", "file:///Gr%C3%BC%C3%9Fe/%FF%0A"},
      {"sftp://anna@nas:2222/home/anna/Lied eins.flac",
       "sftp://anna@nas:2222/home/anna/Lied%20eins.flac"},
      {"smb://nas/musik/", "smb://nas/musik"},
      {"smb://nas", "smb://nas"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileUri(c.path), c.uri) << c.path;
}

// Units step by 1000, with one decimal and a comma: 999 950 rounds to 1000,0 kB, which is carried
// to 1,0 MB. The uint64 maximum stays below 1000 EB.
TEST(TextPieces, HumanSizeRoundsHalfUpAndCarriesIntoTheNextUnit) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 Byte"},
      {1, "1 Byte"},
      {999, "999 Byte"},
      {1000, "1,0 kB"},
      {1049, "1,0 kB"},
      {1050, "1,1 kB"},
      {999'949, "999,9 kB"},
      {999'950, "1,0 MB"},
      {12'345'678, "12,3 MB"},
      {6'650'000'000, "6,7 GB"},
      {999'950'000'000, "1,0 TB"},
      {1'234'000'000'000'000, "1,2 PB"},
      {999'950'000'000'000'000, "1,0 EB"},
      {std::numeric_limits<std::uint64_t>::max(), "18,4 EB"},
  };
  for (const auto& c : cases) EXPECT_EQ(HumanSize(c.bytes), c.text) << c.bytes;
}

constexpr std::time_t kWinter = 1705309507;  // Monday 2024-01-15 09:05:07 UTC
constexpr std::time_t kSummer = 1721030707;  // Monday 2024-07-15 08:05:07 UTC

TEST(TextPieces, TimesAreLocalWithTheNumericOffset) {
  ASSERT_TRUE(std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) << "needs tzdata";
  const struct {
    const char* zone;
    std::time_t t;
    const char* minute;
    const char* iso;
  } cases[] = {
      {"Europe/Berlin", kWinter, "2024-01-15 10:05", "2024-01-15T10:05:07+01:00"},
      {"Europe/Berlin", kSummer, "2024-07-15 10:05", "2024-07-15T10:05:07+02:00"},
      {"UTC", kWinter, "2024-01-15 09:05", "2024-01-15T09:05:07+00:00"},
      {"America/St_Johns", kWinter, "2024-01-15 05:35", "2024-01-15T05:35:07-03:30"},
  };
  // The zone holds for this iteration only. St. John's shows that a half-hour offset is written as
  // -03:30.
  for (const auto& c : cases) {
    const LocalZone zone(c.zone);
    EXPECT_EQ(MinuteText(c.t), c.minute) << c.zone;
    EXPECT_EQ(Iso8601(c.t), c.iso) << c.zone;
  }
  // Beyond any year the calendar holds.
  EXPECT_EQ(Iso8601(std::numeric_limits<std::time_t>::max()), "");
}

// The result is capped at 4096 bytes. Plain text is cut at that length, and no "ä" is split: 1 +
// 2047 × 2 = 4095 bytes. A conversion that would cross the cap is dropped whole. 1024 years of
// four digits fill exactly 4096 bytes, so the later "%Y"s are dropped.
TEST(TextPieces, StrftimeTextCutsAnOverlongResultCleanly) {
  const LocalZone zone("Europe/Berlin");
  std::string umlauts = "x";
  for (int i = 0; i < 3000; ++i) umlauts += "ä";
  std::string years;
  std::string year_texts;
  for (int i = 0; i < 2000; ++i) years += "%Y";
  for (int i = 0; i < 1024; ++i) year_texts += "2024";
  const struct {
    std::string format;
    std::string text;
  } cases[] = {
      {"", ""},
      {"%d.%m.%Y %H:%M:%S %Z", "15.01.2024 10:05:07 CET"},
      {"Käse %% %-d %_5Y%", "Käse % 15  2024%"},
      {std::string(5000, 'a'), std::string(4096, 'a')},
      {umlauts, umlauts.substr(0, 1 + 2047 * 2)},               // not inside the 2048th "ä"
      {std::string(4094, 'x') + "%Y", std::string(4094, 'x')},  // a conversion fits whole
      {years, year_texts},
      {"ab%5000Y", "ab"},  // one conversion longer than all the room
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrftimeText(c.format, kWinter), c.text) << c.format.substr(0, 40);
  }
}

// An empty conversion result must not end the output; the text after "%p" still follows.
TEST(TextPieces, StrftimeTextKeepsGoingAfterAnEmptyConversion) {
  const LocalZone zone("Europe/Berlin");
  // Points LOCPATH at the compiled German locale, whose "%p" is empty.
  const testing::NumericLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.Active()) << "needs the package locales";
  ASSERT_NE(std::setlocale(LC_TIME, "de_DE.UTF-8"), nullptr);
  EXPECT_EQ(StrftimeText("%p|%A %H", kWinter), "|Montag 10");
  // Sets LC_TIME back to the C locale so that later tests see the default.
  std::setlocale(LC_TIME, "C");
}

}  // namespace
}  // namespace namvoro
