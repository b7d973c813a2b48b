// The windows at the font the desktop sets through its platform theme (qt6ct here, as a
// desktop sets it): today's size at Qt's default font, in proportion with a 14-point font.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/e2e/desktop.h"

namespace namvoro::e2e {
namespace {

TEST(DesktopFont, WindowsKeepTheirSizeAtTheDefaultFontAndGrowWithALargerOne) {
  const struct {
    std::optional<int> points;  // through qt6ct; nothing: Qt's default on a plain X server
    double scale;
  } cases[] = {{std::nullopt, 1.0}, {14, 14.0 / 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points.value_or(0));
    Program program;
    if (c.points) {
      program.Config().MakeFile("qt6ct/qt6ct.conf", "[Fonts]\ngeneral=\"DejaVu Sans," +
                                                        std::to_string(*c.points) +
                                                        ",-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n");
      program.SetEnv(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("qt6ct"));
    }
    const auto expected = [&](double width, double height) {
      return QSize(static_cast<int>(std::lround(width / 15 * c.scale)),
                   static_cast<int>(std::lround(height / 15 * c.scale)));
    };
    program.Start();
    EXPECT_EQ(TheDesktop().ClientSize(program.MainWindow()), expected(915, 2670));

    TheDesktop().Key(program.MainWindow(), QStringLiteral("alt+i"));
    const QString about = TheDesktop().WaitForWindow(QString::fromUtf8("^Info über Namvoro!$"));
    ASSERT_FALSE(about.isEmpty());
    EXPECT_EQ(TheDesktop().ClientSize(about), expected(9390, 6360));
    TheDesktop().Key(about, QStringLiteral("alt+f"));  // "&Fenster schliessen"

    TheDesktop().Key(program.MainWindow(), QStringLiteral("alt+o"));
    const QString options = TheDesktop().WaitForWindow(QStringLiteral("^Namvoro! Optionen$"));
    ASSERT_FALSE(options.isEmpty());
    EXPECT_EQ(TheDesktop().ClientSize(options), expected(4845, 6255));
    EXPECT_TRUE(TheDesktop().Close(options));
    EXPECT_EQ(program.End(), 0);
  }
}

}  // namespace
}  // namespace namvoro::e2e
