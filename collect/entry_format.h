#pragma once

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

}  // namespace namvoro
