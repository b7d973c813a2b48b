#include "platform/names.h"

#include <gtest/gtest.h>

namespace namvoro::platform {
namespace {

TEST(Names, WhatCanBeShownAsOneLineAndHowTheRestIsWritten) {
  const struct {
    std::string raw;
    const char* escaped;  // nullptr: showable, written as it stands
  } cases[] = {
      {"plain.txt", nullptr},
      {"Wer bin ich?.mp3", nullptr},
      {"a*b [1] \\ c.txt", nullptr},
      {"Grüße – 日本 😀", nullptr},
      {"\xEF\xBF\xBD.txt", nullptr},  // U+FFFD is a character like others
      {"kaputt\xFF.txt", "kaputt\\xFF.txt"},
      {"caf\xE9.txt", "caf\\xE9.txt"},  // Latin-1
      {"zeile\numbruch.txt", "zeile\\numbruch.txt"},
      {"a\rb\tc\x1F"
       "d\x7F",
       "a\\rb\\tc\\x1Fd\\x7F"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\xC0\xAF", "\\xC0\\xAF"},                                         // overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                                // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},                       // beyond U+10FFFF
      {"end\xE2\x82", "end\\xE2\\x82"},                                   // cut sequence
      {"\xC2\x85|\xE2\x80\xA8|\xE2\x80\xA9", "\\u0085|\\u2028|\\u2029"},  // line breaks
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShowableName(c.raw), c.escaped == nullptr) << c.raw;
    EXPECT_EQ(EscapedName(c.raw), c.escaped == nullptr ? c.raw : c.escaped) << c.raw;
    // For each case, escaping must give a name that is itself showable, so an escaped name can be
    // shown without escaping it again.
    EXPECT_TRUE(ShowableName(EscapedName(c.raw))) << c.raw;
  }
}

TEST(Names, OverLongLinesOfAMessageKeepTheirStartAndEnd) {
  const std::string long_path = "/home/" + std::string(300, 'a') + "/ende.txt";
  const std::string umlauts = "/" + std::string(200, 'x') + "äyyyyyö.txt";
  const struct {
    std::string text;
    std::string shortened;
  } cases[] = {
      {"kurz\rzwei Zeilen", "kurz\rzwei Zeilen"},
      {std::string(20, 'z'), std::string(20, 'z')},  // exactly the limit
      {"Pfad:\r" + long_path + "\rGrund", "Pfad:\r/home/aa…aa/ende.txt\rGrund"},
      {umlauts, "/xxxxxxx…äyyyyyö.txt"},  // cut between characters, not inside one
  };
  // With a limit of 20, the kept start, the ellipsis and the kept end make 20 characters:
  // "/home/aa" (8), "…" (1), "aa/ende.txt" (11). Ä and ö count as one character each, not as their
  // two bytes.
  for (const auto& c : cases) EXPECT_EQ(ShortenedLines(c.text, 20), c.shortened) << c.text;
  const std::string huge(1 << 20, 'n');
  // Without a limit given, a line of a million bytes keeps 159 ASCII characters plus the
  // ellipsis's bytes.
  EXPECT_EQ(ShortenedLines(huge).size(), 159 + std::string("…").size());
}

}  // namespace
}  // namespace namvoro::platform
