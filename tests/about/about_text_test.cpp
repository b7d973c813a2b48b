#include "about/about_text.h"

#include <gtest/gtest.h>

#include <string>

#include "about/version_text.h"
#include "program/program.h"
#include "tests/support/fakes.h"

namespace namvoro {
namespace {

// The release as the dialog and the mail subject show it, " (V3.0)" say, and as the
// update search sends it, "3.0.4".
const std::string kShown = ORBSAMMLUNG2DIVFU::VersionText(kVersionShort);
const std::string kSent = kVersionString;

TEST(AboutTextTest, TextLinesAndTheMakersYears) {
  EXPECT_EQ(
      AboutText(2026),
      "Namvoro!" + kShown +
          " \u2013 für leichtes Dokumentieren von Dateilisten und "
          "Verzeichnissen.\r\rCopyright \u00a9 2004\u20132026 Vostrand Software.\r\r"
          "Verbesserungsvorschläge sind mir immer gern willkommen. Weitere interessante Tools "
          "und Infos finden Sie auf meiner Web-Site unter WWW.VOSTRAND.EXAMPLE");
  EXPECT_NE(AboutText(2031).find("2004\u20132031 Vostrand Software."), std::string::npos);
}

TEST(AboutTextTest, LinksCarryTheProgramsAndThePlatformsVersion) {
  testing::FakePlatform fake;
  fake.system.version = {148, 6, 1, 7601, 2, {}};
  // The update search is lower case throughout, the mail subject keeps its letters and blanks.
  EXPECT_EQ(UpdateSearchLink(),
            "www.vostrand.example/?find_update&app=namvoro!&ver=" + kSent + "&win=6.1.7601");
  EXPECT_EQ(SupportMailLink(), "mailto:support@vostrand.example?subject=Ihre Software Namvoro!" +
                                   kShown + " unter Linux 6.1.7601");
  fake.system.version_ok = false;
  EXPECT_EQ(UpdateSearchLink(),
            "www.vostrand.example/?find_update&app=namvoro!&ver=" + kSent + "&win=0.0.0");
}

}  // namespace
}  // namespace namvoro
