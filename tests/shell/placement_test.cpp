#include "shell/placement.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/fakes.h"

namespace namvoro {
namespace {

using ORBSAMMLUNG::CenterForm;
using ORBSAMMLUNG::RestoreFormPosition;

class PlacementTest : public ::testing::Test {
 protected:
  PlacementTest() {
    fake.system.screen_width = 15360;   // 1024 pixels
    fake.system.screen_height = 11520;  // 768 pixels
  }
  void Store(const char* top, const char* left) {
    fake.settings.values.clear();
    if (top != nullptr) fake.settings.values["Vostrand Software|Namvoro!|_Top"] = top;
    if (left != nullptr) fake.settings.values["Vostrand Software|Namvoro!|_Left"] = left;
  }
  testing::FakePlatform fake;
  testing::FakeWindow window;
};

TEST_F(PlacementTest, CentringRoundsHalfToEvenThenHalvesTowardZero) {
  const struct {
    double difference;
    double expected;
  } cases[] = {{600, 300}, {-1, 0}, {-301, -150}, {300.5, 150}, {301.5, 151}, {0, 0}};
  for (const auto& c : cases) {
    window.width = fake.system.screen_width - c.difference;
    window.height = fake.system.screen_height - c.difference;
    window.moves.clear();
    CenterForm(window);
    EXPECT_EQ(window.left, c.expected) << c.difference;
    EXPECT_EQ(window.top, c.expected) << c.difference;
    EXPECT_EQ(window.moves, (std::vector<std::string>{"left", "top"}));
  }
}

TEST_F(PlacementTest, RestoreUsesTheStoredCornerOnlyWhenItLiesOnTheScreen) {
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
  EXPECT_EQ(fake.settings.saves, 0);
}

TEST_F(PlacementTest, SaveWritesTopThenLeftAsText) {
  window.top = -300;
  window.left = 2340;
  ORBSAMMLUNG::SaveFormPosition(window);
  EXPECT_EQ(fake.settings.values["Vostrand Software|Namvoro!|_Top"], "-300");
  EXPECT_EQ(fake.settings.values["Vostrand Software|Namvoro!|_Left"], "2340");
}

TEST_F(PlacementTest, SetTopmostChangesOnlyTheStacking) {
  ORBSAMMLUNG::SetTopmost(window, -1);
  ORBSAMMLUNG::SetTopmost(window, 0);
  ORBSAMMLUNG::SetTopmost(window, 7);
  ASSERT_EQ(fake.system.window_pos_calls.size(), 3u);
  const platform::HWND expected[] = {platform::HWND_TOPMOST, platform::HWND_NOTOPMOST,
                                     platform::HWND_TOPMOST};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& call = fake.system.window_pos_calls[i];
    EXPECT_EQ(call.hwnd, window.hwnd);
    EXPECT_EQ(call.insert_after, expected[i]);
    EXPECT_EQ(call.x + call.y + call.cx + call.cy, 0);
    EXPECT_EQ(call.flags, 3u);
  }
  EXPECT_TRUE(window.moves.empty());
}

}  // namespace
}  // namespace namvoro
