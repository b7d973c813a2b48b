#include "collect/entry_format.h"

#include <gtest/gtest.h>

namespace namvoro {
namespace {

struct FormatCase {
  const char* name;
  bool without_path;
  LetterCase letter_case;
  const char* expected;
};

TEST(FormatEntry, PathAndCaseRules) {
  const FormatCase cases[] = {
      {"/Daten/a.txt", true, LetterCase::kKept, "a.txt"},
      {"/Daten", true, LetterCase::kKept, "Daten"},
      {"/", true, LetterCase::kKept, ""},  // the root cuts to the empty text
      {"ohne-trenner", true, LetterCase::kKept, "ohne-trenner"},
      {"/Daten/a\\b.txt", true, LetterCase::kKept, "a\\b.txt"},  // "\" is part of a name here
      {"/Daten/a.txt", false, LetterCase::kKept, "/Daten/a.txt"},
      {"/Daten/a.txt", false, LetterCase::kUpper, "/DATEN/A.TXT"},
      {"/Daten/a.txt", false, LetterCase::kLower, "/daten/a.txt"},
      {"/Grüße/straße.TXT", true, LetterCase::kUpper, "STRAßE.TXT"},  // ß keeps its length
      {"/Äpfel/ÖL", false, LetterCase::kLower, "/äpfel/öl"},
      {"/x/ǅwort", true, LetterCase::kUpper, "ǄWORT"},
      {"/x/ΣΊΣΥΦΟΣ", true, LetterCase::kLower, "σίσυφοσ"},
      {"/x/日本.txt", true, LetterCase::kUpper, "日本.TXT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatEntry(c.name, c.without_path, c.letter_case), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace namvoro
