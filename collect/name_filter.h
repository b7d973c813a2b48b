#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace namvoro {

// A list of name patterns, as the user writes it: "*.mp3;*.flac". Patterns are parted by ";",
// blanks around each are dropped and empty ones ignored. A pattern matches a whole name (never
// a path): "*" stands for any run of characters, none too, "?" for one character, "[...]" for
// one character of a set with ranges ("[a-c0-9]"), "[!...]" or "[^...]" for one not in it. A
// "]" right after "[" or "[!" belongs to the set; a "[" that no "]" closes, and every other
// character, stands for itself (there are no escapes: a name may hold "\").
//
// Letter case is ignored in all scripts: names and patterns are compared in simple Unicode case
// folding, one character for one ("Σ", "σ" and "ς" are alike, "ß" and "ss" are not), ranges
// too. A name that is not valid UTF-8 is compared byte for byte, with the case of ASCII
// letters ignored.
//
// The patterns are prepared once; matching a plain ASCII name needs neither ICU nor memory.
// Several threads may match with one list at once.
class NamePatterns {
 public:
  NamePatterns() = default;  // matches nothing
  explicit NamePatterns(std::string_view list);

  bool Empty() const { return patterns_.empty(); }
  // Whether `name` matches any of the patterns.
  bool Matches(std::string_view name) const;

 private:
  // One step of a prepared pattern: a character, "?", a set, or "*".
  struct Step {
    enum class Kind : std::uint8_t { kChar, kAny, kSet, kStar };
    Kind kind = Kind::kChar;
    char32_t c = 0;         // kChar: the character, folded
    std::uint32_t set = 0;  // kSet: index into Steps::sets
  };
  struct Set {
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // a single member is a range of one
  };
  struct Steps {
    std::vector<Step> steps;
    std::vector<Set> sets;
    bool Matches(const Step& step, char32_t c) const;
    // Whether the `n` characters that `at(i)` gives match, as a whole.
    template <class At>
    bool MatchesWhole(At at, std::size_t n) const;
  };
  // Steps from `units`: characters, or bytes of a name that is not UTF-8.
  static Steps Prepare(const std::vector<char32_t>& units);
  struct Pattern {
    Steps characters;  // for names in UTF-8, folded
    Steps bytes;       // for names that are not, ASCII letters in lower case
  };
  std::vector<Pattern> patterns_;
};

}  // namespace namvoro
