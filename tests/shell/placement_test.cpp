/*
 * Tests how the main window is placed, sized in twips (the fixture's 1024-pixel screen is 15360,
 * so 15 per pixel). RestoreFormPosition reads the stored _Top and _Left texts through
 * ParseStoredCoordinate and uses them only when both lie on the screen; otherwise it falls back to
 * CenterForm. SaveFormPosition writes the texts back. The fake window records which coordinate was
 * set and in what order: centring sets left then top, and a restore sets top then left. Further
 * tests cover topmost stacking, the window system that lets no program place windows, and
 * KeepOnScreen's move into the work area.
 */
#include "shell/placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "options/options.h"
#include "settings/store.h"
#include "tests/support/fakes.h"
#include "tests/support/locales.h"

namespace namvoro {
namespace {

using ORBSAMMLUNG::CenterForm;
using ORBSAMMLUNG::RestoreFormPosition;

class PlacementTest : public ::testing::Test {
 protected:
  PlacementTest() {
    fake.windowing.screen_width = 15360;   // 1024 pixels
    fake.windowing.screen_height = 11520;  // 768 pixels
  }
  // Clears every value first, so a null argument means the key is absent rather than left over
  // from the previous case.
  void Store(const char* top, const char* left) {
    fake.settings.values.clear();
    if (top != nullptr) fake.settings.values["Vostrand Software|Namvoro!|_Top"] = top;
    if (left != nullptr) fake.settings.values["Vostrand Software|Namvoro!|_Left"] = left;
  }
  testing::FakePlatform fake;
  testing::FakeWindow window;
};

// With d = screen size minus window size, d is rounded half to even, then halved toward zero.
// 300.5 rounds to 300, giving 150. 301.5 rounds to 302, giving 151. -301 halves to -150, and -1
// halves to 0.
TEST_F(PlacementTest, CentringRoundsHalfToEvenThenHalvesTowardZero) {
  const struct {
    double difference;
    double expected;
  } cases[] = {{600, 300}, {-1, 0}, {-301, -150}, {300.5, 150}, {301.5, 151}, {0, 0}};
  for (const auto& c : cases) {
    window.width = fake.windowing.screen_width - c.difference;
    window.height = fake.windowing.screen_height - c.difference;
    window.moves.clear();
    CenterForm(window);
    EXPECT_EQ(window.left, c.expected) << c.difference;
    EXPECT_EQ(window.top, c.expected) << c.difference;
    // Centring always sets left before top.
    EXPECT_EQ(window.moves, (std::vector<std::string>{"left", "top"}));
  }
}

TEST_F(PlacementTest, RestoreUsesTheStoredCornerOnlyWhenItLiesOnTheScreen) {
  // Centred corner for a 915 by 2670 window, in integer division: (15360 - 915) / 2 = 7222 and
  // (11520 - 2670) / 2 = 4425.
  const double centred_left = (15360 - 915) / 2;
  const double centred_top = (11520 - 2670) / 2;
  const struct {
    const char* top;
    const char* left;
    std::optional<std::pair<double, double>> restored;  // top, left; nothing: centred
  } cases[] = {
      {nullptr, nullptr, std::nullopt},
      {"0", "0", std::pair{0.0, 0.0}},
      {"2340", "4500", std::pair{2340.0, 4500.0}},
      {"11519", "15359", std::pair{11519.0, 15359.0}},
      {"11520", "0", std::nullopt},  // equal to the screen height
      {"0", "15360", std::nullopt},  // equal to the screen width
      {"-15", "100", std::nullopt},
      {"100", "-1", std::nullopt},
      {"100", nullptr, std::nullopt},
      {"abc", "100", std::nullopt},
      {"100", "1e10", std::nullopt},
      {"NaN", "100", std::nullopt},
      {"99999999999", "100", std::nullopt},
      {"", "100", std::nullopt},
      {"100.5", "101.5", std::pair{100.0, 102.0}},  // rounded half to even
      {" 200 ", "+300", std::pair{200.0, 300.0}},
  };
  // A corner is used only when both values parse and 0 <= value < screen size. An equal value, a
  // negative one, a missing key or unreadable text centres the window. Fractions round half to
  // even: 100.5 becomes 100 and 101.5 becomes 102.
  for (const auto& c : cases) {
    Store(c.top, c.left);
    window.moves.clear();
    RestoreFormPosition(window);
    if (c.restored) {
      EXPECT_EQ(window.top, c.restored->first) << c.top << " " << c.left;
      EXPECT_EQ(window.left, c.restored->second) << c.top << " " << c.left;
      EXPECT_EQ(window.moves, (std::vector<std::string>{"top", "left"}));
    } else {
      EXPECT_EQ(window.top, centred_top) << (c.top ? c.top : "-");
      EXPECT_EQ(window.left, centred_left) << (c.left ? c.left : "-");
      EXPECT_EQ(window.moves, (std::vector<std::string>{"left", "top"}));
    }
  }
  // Neither restoring nor centring writes the settings.
  EXPECT_EQ(fake.settings.saves, 0);
}

// A stored coordinate is read in the notation of the user's locale, within 32 bits.
TEST(ParseStoredCoordinate, ReadsTheUsersNotationWithinThe32BitRange) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    const char* locale;
    const char* text;
    std::optional<std::int32_t> value;  // nothing: unusable, the window is centred
  } cases[] = {
      {"C", "2340.5", 2340},  // rounded half to even
      {"C", "2341.5", 2342},
      {"C", "2340,5", std::nullopt},
      {"de_DE.UTF-8", "2340,5", 2340},
      {"de_DE.UTF-8", "2340.5", std::nullopt},  // "." groups thousands there
      {"de_DE.UTF-8", "2.340,5", std::nullopt},
      {"C", "1.234568e+07", 12345680},  // how a large value is written
      {"de_DE.UTF-8", "-1,234568E+07", -12345680},
      {"C", "1e10", std::nullopt},
      {"C", "2147483647", kMax},
      {"C", "2147483647.5", std::nullopt},
      {"C", "2147483648", std::nullopt},
      {"C", "-2147483648", kMin},
      {"C", "-2147483649", std::nullopt},
      {"C", "99999999999", std::nullopt},
      // Digits beyond the 17 or so that a double keeps still decide the side of one half.
      {"C", ".500000000000000000000000000040000000", 1},
      {"C", "12345678.5000000001", 12345679},
      {"C", "-2147.4999999999999999999999999999999999999983648", -2147},
      {"C", "2147483647.49999999999", kMax},
      {"C", "5000000000000000001e-19", 1},
      {"C", "1.23442035e+7", 12344204},  // 12344203.5, even upwards
      {"C", "-2147483648.5", kMin},
      {"C", "  300  ", 300},
      {"C", "+300", 300},
      {"C", "3 00", std::nullopt},
      {"C", "NaN", std::nullopt},
      {"C", "-Inf", std::nullopt},
      {"C", "0x10", std::nullopt},
      {"C", "1e", std::nullopt},
      {"C", "-", std::nullopt},
      {"C", "", std::nullopt},
  };
  for (const auto& c : cases) {
    // The assertion stops the case when the locale is missing, instead of comparing under the
    // wrong notation.
    testing::NumericLocale numeric(c.locale);
    ASSERT_TRUE(numeric.Active()) << c.locale << " (needs the package locales)";
    // Range is checked after rounding: -2147483648.5 rounds to even -2147483648, which fits.
    // 2147483647.5 rounds to 2147483648, which does not. "1.23442035e+7" is 12344203.5 and goes to
    // 12344204.
    EXPECT_EQ(ParseStoredCoordinate(c.text), c.value) << c.locale << " \"" << c.text << "\"";
  }
}

// Whatever SaveFormPosition writes reads back as the coordinate it was, to the seven
// significant digits written, whichever decimal separator the user's locale has.
TEST(ParseStoredCoordinate, ReadsBackWhatIsWritten) {
  const float values[] = {0.0f,    -0.0f,     2340.0f,     -300.0f,      1309.0909f,
                          2340.5f, 15359.99f, 12345678.0f, -98765432.0f, 2.1e9f};
  for (const char* locale : {"C", "de_DE.UTF-8", "ps_AF.UTF-8"}) {
    testing::NumericLocale numeric(locale);
    ASSERT_TRUE(numeric.Active()) << locale << " (needs the package locales)";
    for (const float value : values) {
      // The tolerance allows the larger of 0.5, for rounding to a whole number, and seven
      // significant digits. For 2.1e9 that is 1050.
      const std::string text = SingleToText(value);
      const auto read = ParseStoredCoordinate(text);
      ASSERT_TRUE(read.has_value()) << locale << " \"" << text << "\"";
      EXPECT_LE(std::abs(*read - static_cast<double>(value)),
                std::max(0.5, std::abs(static_cast<double>(value)) * 5e-7))
          << locale << " \"" << text << "\"";
    }
  }
}

TEST_F(PlacementTest, SaveWritesTopThenLeftAsText) {
  window.top = -300;
  window.left = 2340;
  ORBSAMMLUNG::SaveFormPosition(window);
  // Whole values are written without a fraction, and a negative one keeps its sign.
  EXPECT_EQ(fake.settings.values["Vostrand Software|Namvoro!|_Top"], "-300");
  EXPECT_EQ(fake.settings.values["Vostrand Software|Namvoro!|_Left"], "2340");
}

// Any nonzero value (-1 or 7) asks for topmost, and 0 for normal stacking. Position and size stay
// zero, and the window records no moves.
TEST_F(PlacementTest, SetTopmostChangesOnlyTheStacking) {
  ORBSAMMLUNG::SetTopmost(window, -1);
  ORBSAMMLUNG::SetTopmost(window, 0);
  ORBSAMMLUNG::SetTopmost(window, 7);
  ASSERT_EQ(fake.windowing.window_pos_calls.size(), 3u);
  const platform::HWND expected[] = {platform::HWND_TOPMOST, platform::HWND_NOTOPMOST,
                                     platform::HWND_TOPMOST};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& call = fake.windowing.window_pos_calls[i];
    EXPECT_EQ(call.hwnd, window.hwnd);
    EXPECT_EQ(call.insert_after, expected[i]);
    EXPECT_EQ(call.x + call.y + call.cx + call.cy, 0);
    EXPECT_EQ(call.flags, 3u);
  }
  EXPECT_TRUE(window.moves.empty());
}

// Restore and save leave both the window and the settings untouched. The explanation appears at
// most once across windows, and only for a topmost request. All five requests, 0, -1, -1 on the
// dialog, 0 and -1, still reach window_pos.
TEST_F(PlacementTest, WhereProgramsCannotPlaceWindowsPositionsStayAndTopmostIsExplainedOnce) {
  fake.windowing.can_place_windows = false;
  Store("2340", "1200");
  const auto stored = fake.settings.values;
  window.left = -45;  // what such a window system reports: no place on the screen
  window.top = -450;
  RestoreFormPosition(window);
  ORBSAMMLUNG::SaveFormPosition(window);
  EXPECT_TRUE(window.moves.empty());
  EXPECT_EQ(fake.settings.values, stored);
  EXPECT_EQ(fake.settings.saves, 0);

  testing::FakeWindow dialog;
  ORBSAMMLUNG::SetTopmost(window, 0);  // normal stacking needs no word
  EXPECT_TRUE(fake.messages.shown.empty());
  ORBSAMMLUNG::SetTopmost(window, -1);
  ORBSAMMLUNG::SetTopmost(dialog, -1);
  ORBSAMMLUNG::SetTopmost(window, 0);
  ORBSAMMLUNG::SetTopmost(window, -1);
  ASSERT_EQ(fake.messages.shown.size(), 1u);
  EXPECT_EQ(fake.messages.shown[0].text,
            "Diese Arbeitsumgebung erlaubt Programmen nicht, ein Fenster über anderen zu halten.\r"
            "„Immer oben“ bleibt gewählt und wirkt, wenn Namvoro! unter X11 läuft.");
  EXPECT_EQ(fake.messages.shown[0].icon, platform::MsgIcon::kInformation);
  EXPECT_EQ(fake.messages.shown[0].title, "Namvoro!");
  // The request still goes to the window system, which may learn it some day.
  EXPECT_EQ(fake.windowing.window_pos_calls.size(), 5u);
}

TEST_F(PlacementTest, KeepOnScreenMovesJustFarEnoughIntoTheWorkArea) {
  // A work area below a 600-twip panel, on a screen right of the primary one.
  fake.windowing.work_area = {15360, 600, 19200, 10920};
  const struct {
    double left, top;
    double width, height;
    double expected_left, expected_top;
  } cases[] = {
      {20000, 2000, 4845, 3975, 20000, 2000},   // inside: stays
      {32000, 2000, 4845, 3975, 29715, 2000},   // over the right edge
      {20000, 9000, 4845, 3975, 20000, 7545},   // over the bottom edge
      {14000, 100, 4845, 3975, 15360, 600},     // left of the area and under the panel
      {33000, 11000, 4845, 3975, 29715, 7545},  // both
      {30000, 300, 30000, 20000, 15360, 600},   // larger than the area: its corner inside
  };
  for (const auto& c : cases) {
    window.left = c.left;
    window.top = c.top;
    window.width = c.width;
    window.height = c.height;
    window.moves.clear();
    KeepOnScreen(window, window.hwnd);
    EXPECT_EQ(window.left, c.expected_left) << c.left << "," << c.top;
    EXPECT_EQ(window.top, c.expected_top) << c.left << "," << c.top;
    // A window already inside is not touched at all, not even set to the same value.
    if (c.left == c.expected_left && c.top == c.expected_top) {
      EXPECT_TRUE(window.moves.empty());
    }
  }
}

}  // namespace
}  // namespace namvoro
