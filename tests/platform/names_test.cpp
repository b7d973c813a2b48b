#include "platform/names.h"

#include <gtest/gtest.h>

namespace namvoro::platform {
namespace {

TEST(NameFromBytes, UnusableBytesAndControlCharactersBecomeQuestionMarks) {
  const struct {
    std::string raw;
    std::string expected;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"Grüße – 日本 😀", "Grüße – 日本 😀"},
      {"caf\xE9.txt", "caf?.txt"},  // Latin-1 byte
      {"a\nb\tc\x1F"
       "d",
       "a?b?c?d"},                   // control characters
      {"\xC0\xAF", "??"},            // overlong "/"
      {"\xED\xA0\x80", "???"},       // surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"end\xE2\x82", "end??"},      // cut sequence
      {"\x7F", "\x7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameFromBytes(c.raw), c.expected) << c.raw;
}

}  // namespace
}  // namespace namvoro::platform
