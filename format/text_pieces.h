// The pieces of text that the lists in other formats are written from: a field of a table, a
// JSON string, the text and the target of a Markdown link, a file URI, a size and a time as
// the user reads them. Each piece stands alone; none knows of the list it goes into.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace namvoro {

// `field` as one field of a table with ";" between the fields (as German spreadsheets read
// it), after RFC 4180: as it stands, unless it holds ";", a double quote, CR or LF; then in
// double quotes, with each double quote in it doubled.
std::string CsvField(std::string_view field);

// `text` as a JSON string literal, quotes included: the quote and the backslash escaped, the
// controls with a short form as \b \f \n \r \t, the other code points below 0x20, 0x7F and
// the line breaks U+2028 and U+2029 as \u with lower-case hex; every byte that is no part of
// valid UTF-8 as \ufffd. The result is valid UTF-8 and valid JSON, whatever the bytes.
std::string JsonString(std::string_view text);

// `text` for the text of a Markdown link: a backslash before each \ ` * _ [ ] # < >.
std::string MarkdownText(std::string_view text);

// `path` for the target of a Markdown link: blank, %, (, ), < and > percent-encoded with
// upper-case hex; everything else as it stands.
std::string MarkdownTarget(std::string_view path);

// The file URI of `absolute_path` (RFC 8089): "file://" and the path, every byte of it but
// "/" and the unreserved ones (A-Z a-z 0-9 - . _ ~) percent-encoded with upper-case hex. A
// trailing "/" is dropped, except from the root, which gives "file:///". A place that is
// shown by its URI ("sftp://anna@nas/home/anna") keeps its scheme and host, and its path is
// encoded so.
std::string FileUri(std::string_view absolute_path);

// `bytes` in German decimal units: "345 Byte" below 1000, then one decimal with a comma in
// kB, MB, GB, TB, PB or EB ("1,2 kB"), rounded half up. A size that rounds to 1000 of a unit
// is written in the next one ("1,0 MB" for 999 950 bytes).
std::string HumanSize(std::uint64_t bytes);

// The times below are local times (the time zone of the process). A time that the calendar
// cannot hold gives "".

// `t` as "YYYY-MM-DD HH:MM".
std::string MinuteText(std::time_t t);

// `t` as "YYYY-MM-DDTHH:MM:SS+HH:MM", always with the numeric offset from UTC ("+00:00" in
// UTC, never "Z").
std::string Iso8601(std::time_t t);

// `t` written with the user's strftime `format`; "" for the empty format. A result longer
// than 4 KiB is cut there: after the last conversion that fits whole, or in the text between
// the conversions after its last character that fits whole.
std::string StrftimeText(std::string_view format, std::time_t t);

}  // namespace namvoro
