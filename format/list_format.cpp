/*
 * Maps format keys to formats and back, turns the user's separator into the text placed between
 * entries, and reads the output choices to tell whether the list is plain, needs sizes and dates,
 * or filters. ParseTemplate splits an entry template into literal text and field parts;
 * NeedsDetails runs it to see whether any field asks for a size or date, and TemplateFault runs it
 * only for its message.
 */
#include "format/list_format.h"

#include <algorithm>
#include <utility>

namespace namvoro {

std::optional<ListFormat> ListFormatByKey(std::string_view key) {
  for (const ListFormatName& name : kListFormats) {
    if (name.key == key) return name.format;
  }
  return std::nullopt;
}

std::string_view ListFormatKey(ListFormat format) {
  for (const ListFormatName& name : kListFormats) {
    if (name.format == format) return name.key;
  }
  // An unknown format falls back to the first key in kListFormats, "list".
  return kListFormats[0].key;
}

std::string SeparatorText(std::string_view separator, LineEnd line_end) {
  // An empty separator stands for the line end alone.
  if (separator.empty()) return std::string(LineEndText(line_end));
  std::string text;
  for (std::size_t i = 0; i < separator.size(); ++i) {
    const char c = separator[i];
    // Past the end `next` is '\0', so a trailing backslash is kept as itself: "a\tb" gives a, tab,
    // b, and "x\" stays x and a backslash.
    const char next = i + 1 < separator.size() ? separator[i + 1] : '\0';
    // Only the escapes a separator needs; any other backslash stands for itself.
    if (c == '\\' && (next == 't' || next == 'n' || next == 'r' || next == '\\')) {
      text.push_back(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\\');
      ++i;
    } else {
      text.push_back(c);
    }
  }
  return text;
}

bool EndsLines(std::string_view separator_text) {
  return !separator_text.empty() && separator_text.back() == '\n';
}

bool PlainList(const OutputChoices& output, LineEnd line_end) {
  // Comparing the separator's text, not its spelling, so an empty separator and one whose escapes
  // spell the line end both count as plain.
  return output.format == ListFormat::kList && !output.summary &&
         SeparatorText(output.separator, line_end) == LineEndText(line_end);
}

bool NeedsDetails(const OutputChoices& output) {
  switch (output.format) {
    case ListFormat::kTable:
    case ListFormat::kCsv:
    case ListFormat::kJson:
      return true;
    case ListFormat::kTemplate: {
      if (output.summary) return true;
      std::string fault;
      // A faulty template parses to no parts, so it needs no details.
      const std::vector<TemplatePart> parts = ParseTemplate(output.entry_template, fault);
      return std::any_of(parts.begin(), parts.end(), [](const TemplatePart& part) {
        return part.field == TemplateField::kSize || part.field == TemplateField::kSizeHuman ||
               part.field == TemplateField::kModified || part.field == TemplateField::kModifiedAs;
      });
    }
    case ListFormat::kList:
    case ListFormat::kTree:
      return output.summary;
    case ListFormat::kMarkdown:
    case ListFormat::kM3u:
    case ListFormat::kUri:
      return false;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

bool Filters(const OutputChoices& output) {
  // Empty, or only spaces, semicolons and tabs, counts as no pattern: "; ;" filters nothing.
  const auto blank = [](const std::string& patterns) {
    return std::all_of(patterns.begin(), patterns.end(),
                       [](char c) { return c == ' ' || c == ';' || c == '\t'; });
  };
  return !blank(output.include) || !blank(output.exclude) || output.max_depth > 0;
}

namespace {

// Field names as written between the braces; "modified:FORMAT" is matched by its prefix in
// ParseTemplate instead.
constexpr std::pair<std::string_view, TemplateField> kFields[] = {
    {"name", TemplateField::kName},         {"stem", TemplateField::kStem},
    {"ext", TemplateField::kExt},           {"path", TemplateField::kPath},
    {"rel", TemplateField::kRel},           {"parent", TemplateField::kParent},
    {"depth", TemplateField::kDepth},       {"n", TemplateField::kNumber},
    {"size", TemplateField::kSize},         {"size:h", TemplateField::kSizeHuman},
    {"modified", TemplateField::kModified}, {"kind", TemplateField::kKind},
};

}  // namespace

std::vector<TemplatePart> ParseTemplate(std::string_view entry_template, std::string& fault) {
  fault.clear();
  std::vector<TemplatePart> parts;
  std::string text;
  const auto flush = [&] {
    // Text is cleared after the move so that the next run of text starts empty.
    if (!text.empty()) parts.push_back({TemplateField::kText, std::move(text)});
    text.clear();
  };
  for (std::size_t i = 0; i < entry_template.size(); ++i) {
    const char c = entry_template[i];
    const char next = i + 1 < entry_template.size() ? entry_template[i + 1] : '\0';
    // A doubled brace outside a field is one literal brace: "{{x}}" gives the text "{x}".
    if ((c == '{' && next == '{') || (c == '}' && next == '}')) {
      text.push_back(c);
      ++i;
    } else if (c == '}') {
      fault =
          "Die Vorlage enthält eine schließende Klammer „}“ ohne öffnende. Für die Klammer "
          "selbst „}}“ schreiben.";
      return {};
    } else if (c == '{') {
      // A field ends at the first "}" after its brace, so "{na{me}" names the unknown field
      // "na{me".
      const std::size_t end = entry_template.find('}', i + 1);
      if (end == std::string_view::npos) {
        fault =
            "In der Vorlage fehlt die schließende Klammer zu „{“. Für die Klammer selbst "
            "„{{“ schreiben.";
        return {};
      }
      const std::string_view field = entry_template.substr(i + 1, end - i - 1);
      flush();
      if (field.starts_with("modified:")) {
        // Skips the nine characters of "modified:": "{modified:%Y}" keeps "%Y" as the strftime
        // format, possibly empty.
        parts.push_back({TemplateField::kModifiedAs, std::string(field.substr(9))});
      } else {
        const auto* known = std::find_if(std::begin(kFields), std::end(kFields),
                                         [&](const auto& f) { return f.first == field; });
        if (known == std::end(kFields)) {
          fault = "Die Vorlage enthält das unbekannte Feld „{" + std::string(field) +
                  "}“. Bekannt sind {name} {stem} {ext} {path} {rel} {parent} {depth} {n} "
                  "{size} {size:h} {modified} {modified:FORMAT} {kind}.";
          return {};
        }
        parts.push_back({known->second, {}});
      }
      // The loop's ++i then resumes just after the closing brace.
      i = end;
    } else {
      text.push_back(c);
    }
  }
  flush();
  return parts;
}

std::string TemplateFault(std::string_view entry_template) {
  std::string fault;
  // Only the fault is wanted; the parts are dropped.
  ParseTemplate(entry_template, fault);
  return fault;
}

}  // namespace namvoro
