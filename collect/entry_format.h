#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace namvoro {

enum class LetterCase { kKept, kUpper, kLower };

// Which part of a full path an entry shows.
enum class PathPart {
  kFull,
  kName,      // behind the last path separator
  kRelative,  // behind the dropped folder that the name was found in
};

enum class LineEnd { kCrLf, kLf };

// How one full path becomes a list entry. The steps run in this order: the path is cut,
// then a file's extension, then the letter case is mapped; the entry is quoted last, and the
// line end follows it.
struct EntryStyle {
  PathPart path = PathPart::kFull;
  // With kRelative: the bytes of the path that the entry leaves out, the dropped folder and
  // the separator behind it. 0 stands for a dropped item itself, which shows its own name.
  std::size_t relative_to = 0;
  // Cut the last extension of the name (only ever asked for files).
  bool without_extension = false;
  LetterCase letter_case = LetterCase::kKept;
  bool shell_quoting = false;
  LineEnd line_end = LineEnd::kCrLf;
};

// The entry for `name`, without its line end.
std::string FormatEntry(std::string_view name, const EntryStyle& style);

// `text` mapped to upper or lower case character by character, so every character stays one
// character ("ß" stays "ß", "ä" becomes "Ä").
std::string MapLetterCase(std::string_view text, LetterCase letter_case);

// The pieces of the two above, for callers that write into memory of their own:
// the part of `name` that an entry keeps (path and extension cut),
std::string_view EntryPart(std::string_view name, const EntryStyle& style);
// the most bytes that mapping `n` bytes can give (a character never grows beyond twice
// its bytes),
constexpr std::size_t MaxMappedLength(std::size_t n) {
  return 2 * n;
}
// the mapping itself into `out`, which has room for MaxMappedLength bytes; returns the
// bytes written,
std::size_t MapLetterCaseInto(std::string_view text, LetterCase letter_case, char* out);
// whether a POSIX shell takes `text` as one word that stands for itself,
bool ShellSafe(std::string_view text);
// the most bytes that quoting `n` bytes can give,
constexpr std::size_t MaxQuotedLength(std::size_t n) {
  return 4 * n + 2;
}
// `text` in single quotes, each quote in it written as '\'' , into `out` (room for
// MaxQuotedLength bytes); returns the bytes written,
std::size_t ShellQuoteInto(std::string_view text, char* out);
// the text that a quoted entry stands for,
std::string ShellUnquoted(std::string_view quoted);
// and the bytes that end a line.
constexpr std::string_view LineEndText(LineEnd end) {
  return end == LineEnd::kLf ? std::string_view("\n") : std::string_view("\r\n");
}

// How many bytes `a` and `b` have in common from their beginnings: neighbouring entries of a
// walk share most of their paths, and sorted keys most of their bytes.
std::size_t SharedLength(std::string_view a, std::string_view b);

}  // namespace namvoro
