#include "about/link_template.h"

#include <gtest/gtest.h>

#include <string>

#include "about/maker.h"

namespace namvoro {
namespace {

using ORBSAMMLUNG2DIVFU::ExpandEscapes;
using ORBSAMMLUNG2DIVFU::FillPlaceholders;
using ORBSAMMLUNG2DIVFU::FormatTemplate;

TEST(FillPlaceholdersTest, StepsRunInAscendingOrderEachOnTheTextBefore) {
  const struct {
    const char* text;
    TemplateValues values;
    const char* expected;
  } cases[] = {
      {"%1-%2-%1", {"a", "b"}, "a-b-a"},
      {"%10", {"x"}, "x0"},
      {"%%1", {"x"}, "%x"},
      {"%1", {"%2", "y"}, "y"},
      {"%2", {"", "%1"}, "%1"},  // step 1 is over when step 2 puts %1 in
      {"%1", {"%1"}, "%1"},      // what a step puts in, it does not search again
      {"%11", {"%"}, "%1"},      // nor a match that it forms with the text after
      {"%12", {"%", "z"}, "z"},  // which a later step may still take
      {"a%3b%3", {"x", "y"}, "ab"},
      {"%1%2%3%4%5%6%7%8%9%10", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "abcdefghia0"},
      {"", {"x"}, ""},
      {"100% %", {"x"}, "100% %"},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(FillPlaceholders(text, c.values), c.expected) << c.text;
    EXPECT_EQ(text, c.text);
  }
}

TEST(ExpandEscapesTest, FourEscapesInEitherCaseAnyOtherCharacterKept) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a\\tb", "a\tb"},
      {"\\T", "\t"},
      {"\\h", "\""},
      {"\\H", "\""},
      {"\\N", "\r"},
      {"\\n", "\r"},
      {"\\l", "\n"},
      {"\\L", "\n"},
      {"\\\\", "\\"},
      {"\\\\t", "\\t"},
      {"\\q", "q"},
      {"abc\\", "abc"},
      {"\\", ""},
      {"", ""},
      {"plain text", "plain text"},
      {"\\\xC3\xBC", "\xC3\xBC"},  // a character of several bytes stays whole
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandEscapes(c.text), c.expected) << c.text;
}

TEST(FormatTemplateTest, EscapesAreExpandedAfterTheValuesAreIn) {
  EXPECT_EQ(FormatTemplate(std::string(UpdateSearchTemplate), {"Namvoro!", "3.0.4", "6.1.7601"}),
            "www.vostrand.example/?find_update&app=Namvoro!&ver=3.0.4&win=6.1.7601");
  EXPECT_EQ(FormatTemplate("x%1y", {"\\h"}), "x\"y");
  EXPECT_EQ(FormatTemplate("%1n", {"\\"}), "\r");  // the value's backslash escapes the n
  EXPECT_EQ(FormatTemplate("\\%1", {"t"}), "\t");
  EXPECT_EQ(FormatTemplate("%1\\l%4", {"a"}), "a\n");
}

}  // namespace
}  // namespace namvoro
