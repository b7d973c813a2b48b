#pragma once

#include <string>
#include <string_view>

namespace namvoro::platform {

// A file name as the program sees it: valid UTF-8 without control characters. Every byte
// that is not part of a valid UTF-8 sequence, and every character with code 1 to 31,
// becomes "?", the mark of a name that cannot be used.
std::string NameFromBytes(std::string_view raw);
// The same into `out`, reusing its memory.
void NameFromBytes(std::string_view raw, std::string& out);

}  // namespace namvoro::platform
