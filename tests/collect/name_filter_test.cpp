#include "collect/name_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace namvoro {
namespace {

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct Case {
  const char* list;
  std::string name;
  bool matches;
};

TEST(NamePatternsTest, MatchesWholeNamesCaseIgnored) {
  const Case cases[] = {
      // "*" takes any run, none too; the pattern covers the whole name.
      {"*.mp3", "song.mp3", true},
      {"*.mp3", ".mp3", true},
      {"*.mp3", "song.mp3.txt", false},
      {"mp3", "song.mp3", false},
      {"a*b*c", "aXXbYbc", true},
      {"a*b*c", "aXXbYbcd", false},
      {"**x", "x", true},
      // "?" is one character, as many bytes as it takes.
      {"?.txt", "ä.txt", true},
      {"??.txt", "ä.txt", false},
      {"???", "日本語", true},
      {"?", "", false},
      // Sets, ranges, negation.
      {"[abc].txt", "b.txt", true},
      {"[abc].txt", "d.txt", false},
      {"file[0-9].log", "file7.log", true},
      {"file[0-9].log", "fileA.log", false},
      {"[a-cx-z]", "y", true},
      {"[a-cx-z]", "d", false},
      {"[!0-9]*", "x1", true},
      {"[!0-9]*", "1x", false},
      {"[^0-9]*", "1x", false},
      {"[^0-9]*", "x1", true},
      {"[a-]", "-", true},
      {"[äöü]l", "Öl", true},
      {"[!ä]", "ä", false},
      {"[!ä]", "a", true},
      // "]" right after "[" or "[!" belongs to the set.
      {"[]x].txt", "].txt", true},
      {"[]x].txt", "x.txt", true},
      {"[]x].txt", "y.txt", false},
      {"[!]]", "]", false},
      {"[!]]", "a", true},
      // A "[" that nothing closes stands for itself.
      {"a[b", "a[b", true},
      {"a[b", "ab", false},
      {"[", "[", true},
      {"x[*", "x[yz", true},
      // No escapes: "\" is a character of the name.
      {"a\\b*", "a\\bc", true},
      {"a\\*", "a*", false},
      {"a\\*", "a\\anything", true},
      // Blanks around patterns and empty patterns.
      {" *.mp3 ; ;*.flac ;", "x.FLAC", true},
      {" *.mp3 ; ;*.flac ;", "x.mp3", true},
      {" *.mp3 ; ;*.flac ;", "x.ogg", false},
      {";;", "x", false},
      {"", "x", false},
      {"", "", false},
      // Letter case in every script, in simple case folding.
      {"*.MP3", "song.mp3", true},
      {"*.mp3", "Straße.MP3", true},
      {"ä*", "ÄRGER.txt", true},
      {"*ü*", "MÜLLER", true},
      {"*ς", "ΟΔΟΣ", true},
      {"ΣΟΦΙΑ", "σοφια", true},
      {"[A-C]x", "bX", true},
      {"[Ä-Ö]l", "öl", true},
      {"strasse", "Straße", false},
      // Names that are not UTF-8 are compared byte for byte.
      {"*.mp3", "caf\xE9.MP3", true},
      {"caf?.mp3", "caf\xE9.mp3", true},
      {"CAF\xE9*", "caf\xE9.txt", true},
      {"??", "\xFF\xFE", true},
      {"?", "\xFF\xFE", false},
      {"[\xE0-\xEF]x", "\xE9X", true},
      {"?", "\xC3", true},
      // A pattern that is not UTF-8 matches only names that are not either.
      {"caf\xE9", "café", false},
      {"caf\xE9", "CAF\xE9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " against " + c.name);
    EXPECT_EQ(NamePatterns(c.list).Matches(c.name), c.matches);
  }
}

TEST(NamePatternsTest, EmptyOnlyWithoutAPattern) {
  EXPECT_TRUE(NamePatterns().Empty());
  EXPECT_FALSE(NamePatterns().Matches("x"));
  EXPECT_TRUE(NamePatterns("").Empty());
  EXPECT_TRUE(NamePatterns(" ; \t;").Empty());
  EXPECT_FALSE(NamePatterns(" ;*; ").Empty());
  EXPECT_TRUE(NamePatterns(" ;*; ").Matches("anything"));
}

// Stars are never tried in every combination: this would not end in a lifetime if they were.
TEST(NamePatternsTest, ManyStarsOverALongNameEndSoon) {
  const NamePatterns ascii("*a*a*a*a*a*a*a*a*a*a*b");
  const std::string as = Repeated("a", 100000);
  EXPECT_FALSE(ascii.Matches(as));
  EXPECT_TRUE(ascii.Matches(as + "b"));
  EXPECT_FALSE(ascii.Matches(as + "b" + "a"));

  const NamePatterns folded("*Ä*Ä*Ä*Ä*Ä*Ä*Ä*Ä*Ä*Ä*B");
  const std::string umlauts = Repeated("ä", 50000);
  EXPECT_FALSE(folded.Matches(umlauts));
  EXPECT_TRUE(folded.Matches(umlauts + "b"));
}

// The walk matches from several threads with one list; each folds its names in memory of
// its own (a sanitizer build shows any sharing).
TEST(NamePatternsTest, ThreadsMatchWithOneListAtOnce) {
  const NamePatterns patterns("*.mp3;[ä-ü]*");
  const std::vector<std::pair<std::string, bool>> names = {
      {"a.MP3", true},
      {"Öl.txt", true},
      {"ärger", true},
      {"x.flac", false},
      {"zz" + Repeated("ß", 300), false},
      {"\xE9.mp3", true},
  };
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < wrong.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 2000; ++round) {
        for (std::size_t k = 0; k < names.size(); ++k) {
          const auto& [name, expected] = names[(k + t) % names.size()];
          if (patterns.Matches(name) != expected) ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace namvoro
