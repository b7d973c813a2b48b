#include "options/options.h"

#include <gtest/gtest.h>

#include <array>

#include "options/module1.h"
#include "tests/support/fakes.h"
#include "tests/support/locales.h"

namespace namvoro {
namespace {

using Flags = std::array<std::int16_t, kFlagCount>;
const std::string kStored = "Vostrand Software|Namvoro!|Options";

class OptionsTest : public ::testing::Test {
 protected:
  OptionsTest() {
    forms.main_form = [this]() -> platform::Window* { return &main_window; };
    platform::Services services = platform::Current();
    services.forms = forms;
    platform::Install(services);
  }

  testing::FakePlatform fake;
  testing::FakeWindow main_window;
  platform::Forms forms;
};

TEST_F(OptionsTest, StoredTextGivesTheFlags) {
  const struct {
    const char* stored;  // nullptr: nothing stored
    Flags flags;
  } cases[] = {
      {nullptr, {0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0}},
      {"1", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"01010101000x10", {0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}},
      {"010101010001910", {0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 9, 1}},
      {"0101010100011000000", {0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0}},
      {"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"-1 x.Ä", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    fake.settings.values.clear();
    if (c.stored != nullptr) fake.settings.values[kStored] = c.stored;
    Module1::LoadOptions();
    EXPECT_EQ(Module1::OptionFlags, c.flags) << (c.stored ? c.stored : "(nothing)");
  }
  EXPECT_EQ(fake.settings.saves, 0);  // loading never writes
}

TEST_F(OptionsTest, TopmostAtStartOnlyWhenFlag10IsOn) {
  Module1::LoadOptions();
  EXPECT_TRUE(fake.system.window_pos_calls.empty());

  fake.settings.values[kStored] = "01010101001010";  // characters 11 and 12 exchanged
  Module1::LoadOptions();
  ASSERT_EQ(fake.system.window_pos_calls.size(), 1u);
  const auto& call = fake.system.window_pos_calls[0];
  EXPECT_EQ(call.hwnd, main_window.hwnd);
  EXPECT_EQ(call.insert_after, platform::HWND_TOPMOST);
  EXPECT_EQ(call.flags, platform::SWP_NOSIZE | platform::SWP_NOMOVE);
  EXPECT_TRUE(main_window.moves.empty());
}

TEST(SingleToText, WholeNumbersAndTheUsersDecimalSeparator) {
  EXPECT_EQ(SingleToText(2340.0f), "2340");
  EXPECT_EQ(SingleToText(-1.0f), "-1");
  EXPECT_EQ(SingleToText(0.0f), "0");
  EXPECT_EQ(SingleToText(2340.5f), "2340.5");
  testing::NumericLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.Active()) << "needs the package locales";
  EXPECT_EQ(SingleToText(2340.5f), "2340,5");
  EXPECT_EQ(SingleToText(-1.0f), "-1");
}

}  // namespace
}  // namespace namvoro
