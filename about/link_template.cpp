/*
 * Fills numbered placeholders in a template, then resolves backslash escapes in the result;
 * FormatTemplate chains the two steps in that order.
 */
#include "about/link_template.h"

namespace namvoro::ORBSAMMLUNG2DIVFU {
namespace {

std::string ReplaceAll(const std::string& text, const std::string& placeholder,
                       const std::string& value) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, from)) {
    result.append(text, from, at - from).append(value);
    from = at + placeholder.size();
  }
  // Appends the tail after the last match; with no match, the whole text comes back unchanged.
  return result.append(text, from, std::string::npos);
}

}  // namespace

std::string FillPlaceholders(const std::string& text, const TemplateValues& values) {
  std::string result = text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    result = ReplaceAll(result, "%" + std::to_string(i + 1), values[i]);
  }
  return result;
}

std::string ExpandEscapes(const std::string& text) {
  std::string result;
  // An escape turns two characters into one and every other character is copied once, so the
  // result never outgrows the input.
  result.reserve(text.size());
  // Carries a backslash over to the next character, which the switch below then reads.
  bool after_backslash = false;
  for (const char c : text) {
    if (!after_backslash) {
      if (c == '\\') {
        after_backslash = true;
      } else {
        result += c;
      }
      continue;
    }
    switch (c) {
      case 't':
      case 'T':
        result += '\t';
        break;
      case 'n':
      case 'N':
        result += '\r';
        break;
      case 'l':
      case 'L':
        result += '\n';
        break;
      case 'h':
      case 'H':
        result += '"';
        break;
      default:
        result += c;
    }
    after_backslash = false;
  }
  return result;
}

std::string FormatTemplate(const std::string& text, const TemplateValues& values) {
  return ExpandEscapes(FillPlaceholders(text, values));
}

}  // namespace namvoro::ORBSAMMLUNG2DIVFU
