#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace namvoro {

enum class LetterCase { kKept, kUpper, kLower };

// One list entry from a full path: cut to the part behind the last path separator when
// `without_path` is set, then mapped to upper or lower case character by character, so
// every character stays one character ("ß" stays "ß", "ä" becomes "Ä").
std::string FormatEntry(std::string_view name, bool without_path, LetterCase letter_case);

// `text` mapped to upper or lower case character by character, by the same rule.
std::string MapLetterCase(std::string_view text, LetterCase letter_case);

// The pieces of the two above, for callers that write into memory of their own:
// the part of `name` that an entry keeps,
std::string_view StripPath(std::string_view name, bool without_path);
// the most bytes that mapping `n` bytes can give (a character never grows beyond twice
// its bytes),
constexpr std::size_t MaxMappedLength(std::size_t n) {
  return 2 * n;
}
// and the mapping itself into `out`, which has room for MaxMappedLength bytes; returns the
// bytes written.
std::size_t MapLetterCaseInto(std::string_view text, LetterCase letter_case, char* out);

}  // namespace namvoro
