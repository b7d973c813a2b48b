#include "collect/name_filter.h"

#include <unicode/uchar.h>
#include <unicode/umachine.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace namvoro {
namespace {

// Stands for a byte of a pattern that is not UTF-8: above every character, so that no
// character of a name is ever equal to it.
constexpr char32_t kForeignByte = 0x110000;

constexpr char32_t AsciiLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char32_t>(c + ('a' - 'A')) : c;
}

char32_t Folded(UChar32 c) {
  return static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t begin = text.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
}

// `text` as folded characters into `out`; false (with `out` unfinished) where it is not
// UTF-8, unless `lenient`, which keeps each such byte as kForeignByte + byte.
bool FoldedCharacters(std::string_view text, bool lenient, std::vector<char32_t>& out) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  out.resize(text.size());
  std::size_t n = 0;
  std::int32_t i = 0;
  while (i < length) {
    if (s[i] < 0x80) {
      out[n++] = AsciiLower(s[i++]);
      continue;
    }
    const std::int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      if (!lenient) return false;
      i = start + 1;
      out[n++] = kForeignByte + s[start];
      continue;
    }
    out[n++] = Folded(c);
  }
  out.resize(n);
  return true;
}

}  // namespace

NamePatterns::NamePatterns(std::string_view list) {
  std::vector<char32_t> units;
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    const std::string_view pattern = Trimmed(list.substr(0, end));
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    if (pattern.empty()) continue;
    Pattern prepared;
    FoldedCharacters(pattern, /*lenient=*/true, units);
    prepared.characters = Prepare(units);
    units.clear();
    for (const char c : pattern) units.push_back(AsciiLower(static_cast<unsigned char>(c)));
    prepared.bytes = Prepare(units);
    patterns_.push_back(std::move(prepared));
  }
}

NamePatterns::Steps NamePatterns::Prepare(const std::vector<char32_t>& units) {
  Steps out;
  const std::size_t n = units.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = units[i];
    if (c == '*') {
      // A run of stars matches what one star does.
      if (out.steps.empty() || out.steps.back().kind != Step::Kind::kStar) {
        out.steps.push_back({Step::Kind::kStar, 0, 0});
      }
      continue;
    }
    if (c == '?') {
      out.steps.push_back({Step::Kind::kAny, 0, 0});
      continue;
    }
    if (c == '[') {
      std::size_t k = i + 1;
      Set set;
      if (k < n && (units[k] == '!' || units[k] == '^')) {
        set.negated = true;
        ++k;
      }
      const std::size_t first = k;
      // The first member may be "]"; the set ends at the next one.
      while (k < n && (units[k] != ']' || k == first)) {
        char32_t low = units[k];
        char32_t high = low;
        if (k + 2 < n && units[k + 1] == '-' && units[k + 2] != ']') {
          high = units[k + 2];
          k += 2;
        }
        set.ranges.emplace_back(low, high);
        ++k;
      }
      if (k < n) {
        out.steps.push_back({Step::Kind::kSet, 0, static_cast<std::uint32_t>(out.sets.size())});
        out.sets.push_back(std::move(set));
        i = k;
        continue;
      }
      // No "]" closes it: the "[" stands for itself.
    }
    out.steps.push_back({Step::Kind::kChar, c, 0});
  }
  return out;
}

bool NamePatterns::Steps::Matches(const Step& step, char32_t c) const {
  switch (step.kind) {
    case Step::Kind::kChar:
      return step.c == c;
    case Step::Kind::kAny:
      return true;
    case Step::Kind::kSet: {
      const Set& set = sets[step.set];
      bool member = false;
      for (const auto& [low, high] : set.ranges) {
        if (low <= c && c <= high) {
          member = true;
          break;
        }
      }
      return member != set.negated;
    }
    case Step::Kind::kStar:
      break;
  }
  return false;
}

// Goes through the name once; where a step does not match, the last star takes one character
// more and the steps behind it start again. Only the last star is ever taken back, as the ones
// before it can take anything that a later one might need: at most steps times characters.
template <class At>
bool NamePatterns::Steps::MatchesWhole(At at, std::size_t n) const {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t s = 0;
  std::size_t i = 0;
  std::size_t after_star = kNone;
  std::size_t star_took_to = 0;
  while (i < n) {
    if (s < steps.size()) {
      if (steps[s].kind == Step::Kind::kStar) {
        after_star = ++s;
        star_took_to = i;
        continue;
      }
      if (Matches(steps[s], at(i))) {
        ++s;
        ++i;
        continue;
      }
    }
    if (after_star == kNone) return false;
    s = after_star;
    i = ++star_took_to;
  }
  while (s < steps.size() && steps[s].kind == Step::Kind::kStar) ++s;
  return s == steps.size();
}

bool NamePatterns::Matches(std::string_view name) const {
  if (patterns_.empty()) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
  const auto lower_byte = [bytes](std::size_t i) { return AsciiLower(bytes[i]); };
  bool ascii = true;
  for (const unsigned char c : name) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    for (const Pattern& pattern : patterns_) {
      if (pattern.characters.MatchesWhole(lower_byte, name.size())) return true;
    }
    return false;
  }
  // Kept from call to call, so that a thread folds its names without new memory.
  thread_local std::vector<char32_t> folded;
  if (!FoldedCharacters(name, /*lenient=*/false, folded)) {
    for (const Pattern& pattern : patterns_) {
      if (pattern.bytes.MatchesWhole(lower_byte, name.size())) return true;
    }
    return false;
  }
  const char32_t* characters = folded.data();
  const auto character = [characters](std::size_t i) { return characters[i]; };
  for (const Pattern& pattern : patterns_) {
    if (pattern.characters.MatchesWhole(character, folded.size())) return true;
  }
  return false;
}

}  // namespace namvoro
