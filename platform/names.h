// File names as the program shows them. Linux hands over a name as the bytes stored on disk;
// the program writes one name per line of text, so a name is usable only when it is text and
// one line of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace namvoro::platform {

// Length of the valid UTF-8 sequence at the start of `s` (which is not empty) and its code
// point in `cp`, or 0 when it is not valid (overlong forms, surrogates and code points beyond
// U+10FFFF included).
std::size_t DecodeSequence(std::string_view s, std::uint32_t& cp);

// Whether `name` can be shown as one line of text: valid UTF-8, without NUL, without the
// control characters 1 to 31 and 127, and without the characters that programs take as a
// line break (U+0085, U+2028, U+2029).
bool ShowableName(std::string_view name);

// `name` with everything that ShowableName refuses written as an escape, so that the user
// can find the file: \n, \r and \t for those control characters, \u0085, \u2028 and \u2029
// for the line breaks, \xHH for every other such byte. A showable name comes back unchanged.
std::string EscapedName(std::string_view name);

// Whether `name` holds U+FFFD, the character that programs put in place of bytes they could
// not decode.
bool HoldsReplacementCharacter(std::string_view name);

// `text` with every line (lines end at CR or LF) that is longer than `max_characters`
// characters shortened to its start and its end with "…" between, so that a message with a
// very long path still fits the screen.
std::string ShortenedLines(std::string_view text, std::size_t max_characters = 160);

}  // namespace namvoro::platform
