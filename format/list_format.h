// How a list is written: the formats beside the plain list, the user's template, the text
// between entries, the summary line, and the filters that choose what the walk lists.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/entry_format.h"

namespace namvoro {

enum class ListFormat : int {
  kList,  // one name per line, as the options format it
  kTable,
  kCsv,
  kTree,
  kMarkdown,
  kM3u,
  kUri,
  kJson,
  kTemplate,
};

struct ListFormatName {
  ListFormat format;
  std::string_view key;      // as stored and as --format takes it
  std::string_view caption;  // as the user reads it
};

// Every format, in the order the user is offered them.
inline constexpr std::array<ListFormatName, 9> kListFormats{{
    {ListFormat::kList, "list", "Liste"},
    {ListFormat::kTable, "table", "Tabelle"},
    {ListFormat::kCsv, "csv", "CSV"},
    {ListFormat::kTree, "tree", "Baum"},
    {ListFormat::kMarkdown, "markdown", "Markdown"},
    {ListFormat::kM3u, "m3u", "Playliste (M3U)"},
    {ListFormat::kUri, "uri", "Datei-URLs"},
    {ListFormat::kJson, "json", "JSON"},
    {ListFormat::kTemplate, "template", "Eigene Vorlage"},
}};

// The format stored or named as `key`; nothing for an unknown one.
std::optional<ListFormat> ListFormatByKey(std::string_view key);
std::string_view ListFormatKey(ListFormat format);

// The choices of how a list is written, beside the option flags and the further choices.
// The defaults give the plain list.
struct OutputChoices {
  ListFormat format = ListFormat::kList;
  std::string entry_template = "{path}";
  std::string template_header;
  std::string template_footer;
  // Between entries of a list or a template, as the user wrote it ("\t", "\n" and "\r" stand
  // for tab and line ends, "\\" for a backslash); empty for the line end.
  std::string separator;
  bool summary = false;
  // Patterns (see NamePatterns): files a list keeps when set, and files and folders it leaves
  // out, with everything below them.
  std::string include;
  std::string exclude;
  // How deep the walk goes below a dropped folder: 1 lists its own entries only; 0 has no
  // limit.
  int max_depth = 0;
};

// The text between two entries: the separator as written, with its escapes, or `line_end`.
std::string SeparatorText(std::string_view separator, LineEnd line_end);
// Whether the separator ends lines, so that the last entry is followed by it too.
bool EndsLines(std::string_view separator_text);

// Whether the list is the plain one, one entry and its line end after the other.
bool PlainList(const OutputChoices& output, LineEnd line_end);
// Whether the list shows sizes or dates, which the walk then reads for every entry.
bool NeedsDetails(const OutputChoices& output);
// Whether the walk leaves anything out by the filters.
bool Filters(const OutputChoices& output);

// The pieces of a template: text as it stands, and the fields filled in per entry.
enum class TemplateField {
  kText,        // `text` as it stands
  kName,        // {name}
  kStem,        // {stem}: the name without its extension
  kExt,         // {ext}: the extension without its dot
  kPath,        // {path}: the path as the options format it
  kRel,         // {rel}: the path below the dropped folder
  kParent,      // {parent}: the folder holding the entry, formatted like {path}
  kDepth,       // {depth}: 0 for a dropped item, 1 for its entries, ...
  kNumber,      // {n}: from 1
  kSize,        // {size}: bytes, empty for a folder
  kSizeHuman,   // {size:h}: "1,2 MB"
  kModified,    // {modified}: "YYYY-MM-DD HH:MM"
  kModifiedAs,  // {modified:FORMAT}: strftime `text`
  kKind,        // {kind}: "Datei" or "Ordner"
};
struct TemplatePart {
  TemplateField field = TemplateField::kText;
  std::string text;
};

// The pieces of `entry_template`; "{{" and "}}" stand for braces. With a fault, no pieces and
// `fault` says what is wrong, in German, as the user is told: an unknown field, a brace that
// opens and never closes, a "}" on its own.
std::vector<TemplatePart> ParseTemplate(std::string_view entry_template, std::string& fault);
// What is wrong with the template; "" when it is fine.
std::string TemplateFault(std::string_view entry_template);

}  // namespace namvoro
