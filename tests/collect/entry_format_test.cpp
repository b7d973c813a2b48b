/*
 * Checks how FormatEntry turns one path into a list entry under an EntryStyle: which part of the
 * path is kept, its letter case, a dropped extension and shell quoting. ShellUnquoted reverses the
 * quoting. The second table also fixes the order of these steps, with quoting applied last to the
 * otherwise finished entry.
 */
#include "collect/entry_format.h"

#include <gtest/gtest.h>

namespace namvoro {
namespace {

// Builds a style with only the path part and letter case set and every other field at its default,
// so the first table tests those two settings alone.
EntryStyle Style(PathPart path, LetterCase letter_case = LetterCase::kKept) {
  EntryStyle style;
  style.path = path;
  style.letter_case = letter_case;
  return style;
}

// Only "/" separates names. Case mapping works on whole characters of any script: ß stays as it is
// in upper case, and every Σ becomes σ in lower case, the final one too.
TEST(FormatEntry, PathAndCaseRules) {
  const struct {
    const char* name;
    PathPart path;
    LetterCase letter_case;
    const char* expected;
  } cases[] = {
      {"/Daten/a.txt", PathPart::kName, LetterCase::kKept, "a.txt"},
      {"/Daten", PathPart::kName, LetterCase::kKept, "Daten"},
      {"/", PathPart::kName, LetterCase::kKept, ""},  // the root cuts to the empty text
      {"ohne-trenner", PathPart::kName, LetterCase::kKept, "ohne-trenner"},
      {"/Daten/a\\b.txt", PathPart::kName, LetterCase::kKept, "a\\b.txt"},  // "\" is a character
      {"/Daten/a.txt", PathPart::kFull, LetterCase::kKept, "/Daten/a.txt"},
      {"/Daten/a.txt", PathPart::kFull, LetterCase::kUpper, "/DATEN/A.TXT"},
      {"/Daten/a.txt", PathPart::kFull, LetterCase::kLower, "/daten/a.txt"},
      {"/Grüße/straße.TXT", PathPart::kName, LetterCase::kUpper,
       "STRAßE.TXT"},  // ß keeps its length
      {"/Äpfel/ÖL", PathPart::kFull, LetterCase::kLower, "/äpfel/öl"},
      {"/x/ǅwort", PathPart::kName, LetterCase::kUpper, "ǄWORT"},
      {"/x/ΣΊΣΥΦΟΣ", PathPart::kName, LetterCase::kLower, "σίσυφοσ"},
      {"/x/日本.txt", PathPart::kName, LetterCase::kUpper, "日本.TXT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatEntry(c.name, Style(c.path, c.letter_case)), c.expected) << c.name;
  }
}

// relative_to counts the bytes cut from the front of the path: 16 for "/home/u/Projekt/" leaves
// "Unterordner/datei.txt", and 3 for "/P/" leaves "Sub/Lied.mp3". With 0, the dropped folder
// itself keeps its own name, and the root stays "/".
TEST(FormatEntry, RelativePathsExtensionsAndShellQuoting) {
  const struct {
    const char* name;
    PathPart path;
    std::size_t relative_to;
    bool without_extension;
    bool quoting;
    const char* expected;
  } cases[] = {
      // Relative to the dropped folder "/home/u/Projekt" (16 bytes with its separator).
      {"/home/u/Projekt/Unterordner/datei.txt", PathPart::kRelative, 16, false, false,
       "Unterordner/datei.txt"},
      {"/home/u/Projekt", PathPart::kRelative, 0, false, false, "Projekt"},  // dropped itself
      {"/etc/hosts", PathPart::kRelative, 1, false, false, "etc/hosts"},     // below the root
      {"/", PathPart::kRelative, 0, false, false, "/"},                      // the root itself
      // The last extension of the last name only; names that begin with a dot stay whole.
      {"/a/Bericht.final.pdf", PathPart::kFull, 0, true, false, "/a/Bericht.final"},
      {"/a.d/README", PathPart::kFull, 0, true, false, "/a.d/README"},
      {"/a/.bashrc", PathPart::kName, 0, true, false, ".bashrc"},
      {"/a/.config.json", PathPart::kName, 0, true, false, ".config.json"},
      {"/a/archiv.", PathPart::kName, 0, true, false, "archiv"},
      {"/P/Sub/Lied.mp3", PathPart::kRelative, 3, true, false, "Sub/Lied"},
      // Quoted only where a shell would not take the name as it stands.
      {"/a/it's here.txt", PathPart::kName, 0, false, true, "'it'\\''s here.txt'"},
      {"/a/plain-name_1.0+x@y%z:w,v", PathPart::kName, 0, false, true, "plain-name_1.0+x@y%z:w,v"},
      {"/a/Grüße.txt", PathPart::kName, 0, false, true, "Grüße.txt"},
      {"/a/$HOME", PathPart::kName, 0, false, true, "'$HOME'"},
      {"/a/~x", PathPart::kName, 0, false, true, "'~x'"},
      {"/a/#1", PathPart::kName, 0, false, true, "'#1'"},
      {"/a/\"*?[]!;&|<>()`\\", PathPart::kName, 0, false, true, "'\"*?[]!;&|<>()`\\'"},
      {"/a/''", PathPart::kName, 0, false, true, "''\\'''\\'''"},
      // Quoting comes last, on the name as otherwise formatted.
      {"/P/Teil 2.mp3", PathPart::kRelative, 3, true, true, "'Teil 2'"},
  };
  for (const auto& c : cases) {
    // Starts from the path part alone, with letter case kept, and sets the remaining fields for
    // each case.
    EntryStyle style = Style(c.path);
    style.relative_to = c.relative_to;
    style.without_extension = c.without_extension;
    style.shell_quoting = c.quoting;
    const std::string entry = FormatEntry(c.name, style);
    EXPECT_EQ(entry, c.expected) << c.name;
    // Round trip: each quoted entry must unquote to the same entry formatted without quoting.
    // "'it'\''s here.txt'" closes the quote, adds an escaped quote and then reopens the quote.
    if (c.quoting && entry.front() == '\'') {
      EntryStyle plain = style;
      plain.shell_quoting = false;
      EXPECT_EQ(ShellUnquoted(entry), FormatEntry(c.name, plain)) << c.name;
    }
  }
}

}  // namespace
}  // namespace namvoro
