// Link templates: numbered placeholders %1 to %10 and backslash escapes.
#pragma once

#include <array>
#include <string>

namespace namvoro {

// Values 1 to 10 of a template, at index 0 to 9; values left out of a braced list are empty:
// FormatTemplate(t, {"Namvoro!", version}) fills %1 and %2 and removes %3 to %10.
using TemplateValues = std::array<std::string, 10>;

}  // namespace namvoro

namespace namvoro::ORBSAMMLUNG2DIVFU {

// Replaces %1, then %2, ... %10, each step on the text the step before left. So %10 is
// taken by step 1 (value 1 followed by "0"), and a value that holds a higher placeholder is
// filled again later; text a step puts in is not searched again by the same step.
std::string FillPlaceholders(const std::string& text, const TemplateValues& values);

// Resolves \t (tab), \n (a carriage return alone), \l (line feed) and \h (double quotation
// mark), in either letter case; a backslash before any other character keeps just that
// character, and a final lone backslash vanishes.
std::string ExpandEscapes(const std::string& text);

// FillPlaceholders, then ExpandEscapes: backslashes inside the values are escapes too.
std::string FormatTemplate(const std::string& text, const TemplateValues& values);

}  // namespace namvoro::ORBSAMMLUNG2DIVFU
