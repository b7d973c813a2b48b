// Link templates and their values: the input is a template and up to ten values, separated
// by NUL bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "about/link_template.h"
#include "fuzz/fuzz_check.h"

namespace {

using namvoro::TemplateValues;
using namvoro::fuzz::IsValidUtf8;
using namvoro::ORBSAMMLUNG2DIVFU::ExpandEscapes;
using namvoro::ORBSAMMLUNG2DIVFU::FillPlaceholders;
using namvoro::ORBSAMMLUNG2DIVFU::FormatTemplate;

// Filling is not bounded by the input: a value holding the next placeholder twice doubles
// the text at each of the ten steps. Inputs whose bound passes this are not filled.
constexpr std::size_t kLargestFilled = std::size_t{1} << 16;

// Longest text the ten steps can leave: step k finds at most length / |%k| placeholders,
// and each grows the text by what its value is longer than the placeholder.
std::size_t FilledLengthBound(std::size_t length, const TemplateValues& values) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::size_t placeholder = k + 1 < 10 ? 2 : 3;
    if (values[k].size() > placeholder) {
      length += length / placeholder * (values[k].size() - placeholder);
    }
    if (length > kLargestFilled) return length;
  }
  return length;
}

// The text that ExpandEscapes turns back into `text`.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\n";
        break;
      case '\n':
        escaped += "\\l";
        break;
      case '"':
        escaped += "\\h";
        break;
      case '\\':
        escaped += "\\\\";
        break;
      default:
        // A backslash before any other character stands for the character, so escaping
        // some of them at random (here: the digits) must change nothing.
        if (c >= '0' && c <= '9') escaped += '\\';
        escaped += c;
    }
  }
  return escaped;
}

void CheckExpandEscapes(const std::string& text) {
  const std::string expanded = ExpandEscapes(text);
  // Every character out takes one or two characters in; a lone final backslash takes one.
  FUZZ_CHECK(expanded.size() <= text.size());
  FUZZ_CHECK(expanded.size() >= text.size() / 2);
  if (text.find('\\') == std::string::npos) FUZZ_CHECK(expanded == text);
  if (IsValidUtf8(text)) FUZZ_CHECK(IsValidUtf8(expanded));
  FUZZ_CHECK(ExpandEscapes(Escaped(text)) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t template_end = std::min(input.find('\0'), input.size());
  const std::string text(input.substr(0, template_end));
  input.remove_prefix(std::min(template_end + 1, input.size()));
  TemplateValues values;
  for (std::size_t k = 0; k < values.size() && !input.empty(); ++k) {
    const std::size_t end = std::min(input.find('\0'), input.size());
    values[k] = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
  }

  CheckExpandEscapes(text);

  const std::size_t bound = FilledLengthBound(text.size(), values);
  if (bound > kLargestFilled) return 0;
  const std::string filled = FillPlaceholders(text, values);
  FUZZ_CHECK(filled.size() <= bound);
  if (text.find('%') == std::string::npos) FUZZ_CHECK(filled == text);
  // A value that is its own placeholder leaves the text as it was.
  static const TemplateValues kOwnPlaceholders = [] {
    TemplateValues values;
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = "%" + std::to_string(k + 1);
    return values;
  }();
  FUZZ_CHECK(FillPlaceholders(text, kOwnPlaceholders) == text);
  CheckExpandEscapes(filled);
  FUZZ_CHECK(FormatTemplate(text, values) == ExpandEscapes(filled));
  return 0;
}
