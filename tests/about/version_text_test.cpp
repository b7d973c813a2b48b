/*
 * Checks the version texts and platform numbers that the about code shows. VersionTextFor formats
 * given numbers under a style word, and VersionText does the same with this release's constants.
 * PackedPlatformVersion and PlatformVersionText read the version record that a FakePlatform holds,
 * and OpenMakerWebSite calls the fake's shell. Each test builds its fake before the calls under
 * test, because those calls reach the fake without being handed it.
 */
#include "about/version_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "about/maker.h"
#include "program/program.h"
#include "tests/support/fakes.h"

namespace namvoro {
namespace {

using ORBSAMMLUNG::OpenMakerWebSite;
using ORBSAMMLUNG::PackedPlatformVersion;
using ORBSAMMLUNG::PlatformVersionText;
using ORBSAMMLUNG2DIVFU::VersionText;

// The expected texts fit one rule from revision 100 on: the letter has code 96 plus the revision
// divided by 100, rounded half to even. So 150 gives 2 ('b'), 250 also gives 2, and 350 gives 4
// ('d'); 3200 gives 128, and 15950 rounds to 160, code 256, so no letter follows.
TEST(VersionTextTest, ShortFormNamesRevisionsFromHundredOnByALetter) {
  const struct {
    std::int16_t revision;
    const char* expected;
  } cases[] = {
      {4, " (V3.0)"},           {99, " (V3.0)"},
      {100, " (V3.0a)"},        {149, " (V3.0a)"},
      {150, " (V3.0b)"},        {250, " (V3.0b)"},
      {251, " (V3.0c)"},        {349, " (V3.0c)"},
      {350, " (V3.0d)"},        {2649, " (V3.0z)"},
      {-5, " (V3.0)"},          {3200, " (V3.0\u20AC)"},  // code 128 of the ANSI code page
      {15949, " (V3.0\u00FF)"},                           // code 255, the last one
      {15950, " (V3.0)"},                                 // code 256: no character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VersionTextFor(256, 3, 0, c.revision), c.expected) << c.revision;
  }
}

// The low byte picks the form: 0 gives the framed " (V3.0.4)", 1 the bare "3.0.4", and any other
// value the empty text. Bit 8 drops the revision. -255 is 0xFFFFFF01, so its low byte is 1 with
// bit 8 set, which gives "3.0".
TEST(VersionTextTest, StyleChoosesFrameAndLengthOtherBitsAreIgnored) {
  const struct {
    std::int32_t style;
    const char* expected;
  } cases[] = {
      {256, " (V3.0)"},
      {1, "3.0.4"},
      {0, " (V3.0.4)"},
      {257, "3.0"},
      {2, ""},
      {258, ""},
      {255, ""},
      {0x10001, "3.0.4"},
      {-256, " (V3.0)"},  // bits 0 to 7 clear,
                          // bit 8 set
      {-255, "3.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VersionTextFor(c.style, 3, 0, 4), c.expected) << c.style;
  }
  // Numbers of several digits are written whole, without padding.
  EXPECT_EQ(VersionTextFor(1, 12, 34, 5678), "12.34.5678");
}

TEST(VersionTextTest, ReadsThisReleasesNumbers) {
  for (const std::int32_t style : {256, 1, 0, 257}) {
    EXPECT_EQ(VersionText(style),
              VersionTextFor(style, kVersionMajor, kVersionMinor, kVersionRevision));
  }
  EXPECT_EQ(VersionText(1), std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
                                "." + std::to_string(kVersionRevision));
}

// The packed number holds major in the top byte, minor in the next byte and build in the low 16
// bits, each masked to its width, so minor 300 keeps 44 and build 70000 keeps 4464.
TEST(PlatformVersionTest, PackedNumberAndTextForEachKindOfRecord) {
  const struct {
    std::uint32_t major, minor, build, platform_id;
    std::int32_t packed;
    const char* text;
  } cases[] = {
      {6, 1, 7601, 2, 6 * 16777216 + 1 * 65536 + 7601, "6.1.7601"},
      {5, 1, 2600, 2, 5 * 16777216 + 1 * 65536 + 2600, "5.1.2600"},
      {10, 0, 40000, 2, 10 * 16777216 + 40000, "10.0.40000"},
      {4, 0, 950, 0, 4 * 16777216 + 950, "4.0.950"},
      // The Windows 95 family packs its build field itself; major and minor are not read.
      {9, 9, 0x040A07CE, 1, 0x040A07CE, "4.10.1998"},
      {0, 0, 0xFF000001u, 1, static_cast<std::int32_t>(0xFF000001u), "255.0.1"},
      // Each field keeps to its own bits.
      {6, 300, 70000, 2, 6 * 16777216 + 44 * 65536 + 4464, "6.44.4464"},
      // A major version beyond 127 sets the sign bit; its text still shows it whole.
      {200, 2, 3, 2, static_cast<std::int32_t>(200u * 16777216u + 2u * 65536u + 3u), "200.2.3"},
  };
  for (const auto& c : cases) {
    testing::FakePlatform fake;
    fake.system.version = {148, c.major, c.minor, c.build, c.platform_id, {}};
    EXPECT_EQ(PackedPlatformVersion(), c.packed) << c.text;
    EXPECT_EQ(PlatformVersionText(), c.text);
  }
}

// When the query fails, the packed number is 0, and the text unpacks that zero to "0.0.0".
TEST(PlatformVersionTest, FailedQueryGivesZero) {
  testing::FakePlatform fake;
  fake.system.version_ok = false;
  EXPECT_EQ(PackedPlatformVersion(), 0);
  EXPECT_EQ(PlatformVersionText(), "0.0.0");
}

TEST(MakerWebSiteTest, OpensTheBareHostMaximised) {
  testing::FakePlatform fake;
  OpenMakerWebSite();
  ASSERT_EQ(fake.shell.calls.size(), 1u);
  EXPECT_EQ(fake.shell.calls[0].file, kMakerWebHost);
  EXPECT_EQ(fake.shell.calls[0].file.find("://"), std::string::npos);
  EXPECT_EQ(fake.shell.calls[0].show_cmd, 3);
  EXPECT_EQ(fake.shell.calls[0].operation, "Open");
}

}  // namespace
}  // namespace namvoro
