#include "options/options.h"
#include "settings/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "options/choices.h"
#include "options/module1.h"
#include "tests/support/fakes.h"
#include "tests/support/locales.h"
#include "tests/support/option_dialog.h"

namespace namvoro {
namespace {

using Flags = std::array<std::int16_t, kFlagCount>;
const std::string kStored = "Vostrand Software|Namvoro!|Options";

class OptionsTest : public ::testing::Test {
 protected:
  OptionsTest() {
    fake.UseForms({[this]() -> platform::Window* { return &main_window; }, {}});
  }

  testing::FakePlatform fake;
  testing::FakeWindow main_window;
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
      // A character takes one place whatever its length in bytes; so does a stray byte.
      {"ä1010101000110", {0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0}},
      {"0\U0001F600\u20ac1\3771", {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},  // \377: 0xFF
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
  EXPECT_TRUE(fake.windowing.window_pos_calls.empty());

  fake.settings.values[kStored] = "01010101001010";  // characters 11 and 12 exchanged
  Module1::LoadOptions();
  ASSERT_EQ(fake.windowing.window_pos_calls.size(), 1u);
  const auto& call = fake.windowing.window_pos_calls[0];
  EXPECT_EQ(call.hwnd, main_window.hwnd);
  EXPECT_EQ(call.insert_after, platform::HWND_TOPMOST);
  EXPECT_EQ(call.flags, platform::SWP_NOSIZE | platform::SWP_NOMOVE);
  EXPECT_TRUE(main_window.moves.empty());
}

// Each choice has its own key; only the value it stores when on turns it on, and choosing
// never touches the option string.
TEST_F(OptionsTest, ChoicesAreReadAndStoredUnderTheirOwnKeys) {
  const std::string base = "Vostrand Software|Namvoro!|";
  const struct {
    Choice choice;
    const char* key;
    const char* on;
    const char* off;
    std::vector<const char*> read_as_off;
  } cases[] = {
      {kNaturalOrder, "NaturalOrder", "1", "0", {"", "2", "ja", " 1", "true"}},
      {kLinuxLineEnd, "LineBreak", "LF", "CRLF", {"", "lf", "CR", "\\n", "1"}},
      {kRelativePaths, "RelativePaths", "1", "0", {"-1", "01"}},
      {kHiddenNames, "HiddenNames", "1", "0", {"0"}},
      {kWithoutExtension, "WithoutExtension", "1", "0", {"x"}},
      {kShellQuoting, "ShellQuoting", "1", "0", {"1.0"}},
  };
  for (const auto& c : cases) {
    const std::string key = base + c.key;
    fake.settings.values.clear();
    Module1::LoadOptions();
    EXPECT_FALSE(Chosen(c.choice)) << c.key << " missing";
    for (const char* value : c.read_as_off) {
      fake.settings.values[key] = value;
      Module1::LoadOptions();
      EXPECT_FALSE(Chosen(c.choice)) << c.key << "=" << value;
    }
    fake.settings.values[key] = c.on;
    Module1::LoadOptions();
    EXPECT_TRUE(Chosen(c.choice)) << c.key;
    EXPECT_EQ(std::count(ChoiceFlags.begin(), ChoiceFlags.end(), true), 1) << c.key;

    fake.settings.values.clear();
    SaveChoice(c.choice, true);
    EXPECT_EQ(fake.settings.values, (std::map<std::string, std::string>{{key, c.on}}));
    SaveChoice(c.choice, false);
    EXPECT_EQ(fake.settings.values, (std::map<std::string, std::string>{{key, c.off}}));
    EXPECT_FALSE(Chosen(c.choice));
  }
  // While the dialog is filled, nothing is stored.
  Module1::OptionsLoading = -1;
  SaveChoice(kShellQuoting, true);
  Module1::OptionsLoading = 0;
  EXPECT_EQ(fake.settings.values.count(base + "ShellQuoting"), 1u);
  EXPECT_EQ(fake.settings.values[base + "ShellQuoting"], "0");
  EXPECT_FALSE(Chosen(kShellQuoting));
}

// A click stores the flags of its frame into the option string stored now: what another
// window of the program stored in the other frames since this one loaded stays, each flag as
// '0' or '1'. The window's own flags are its dialog's, as before.
TEST_F(OptionsTest, AClickStoresItsFrameIntoWhatIsStoredNow) {
  testing::FakeOptionDialog dialog;
  fake.UseForms({[this]() -> platform::Window* { return &main_window; },
                 [&dialog]() -> platform::OptionDialog* { return &dialog; }});
  const struct {
    const char* name;
    const char* stored;  // when the click comes; nullptr: nothing stored
    int click;
    const char* after;
  } cases[] = {
      // This window loaded the defaults; another one has chosen "Keine" and "Groß" since.
      {"another window's clicks", "10010100100110", 13, "10010100100101"},
      {"nothing stored", nullptr, 8, "01010100100110"},
      {"a short string", "1", 4, "10001000000000"},
      {"a digit above one, a letter, too long", "01090101000x109", 9, "01010100010010"},
      {"the frame clicked again as it was", "11111111111111", 12, "11111111111110"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.settings.values.clear();
    Module1::LoadOptions();
    Module1::FillOptionButtons();
    if (c.stored != nullptr) fake.settings.values[kStored] = c.stored;
    dialog.Click(c.click);
    EXPECT_EQ(fake.settings.values[kStored], c.after);
    for (int i = 0; i < kFlagCount; ++i) {
      EXPECT_EQ(Module1::OptionFlags[static_cast<std::size_t>(i)] != 0,
                dialog.opts[static_cast<std::size_t>(i)])
          << i;
    }
  }
}

// Two windows with their dialogs open on one store: each click of one is kept through the
// clicks of the other, the stacking buttons included, which also re-stack the main window.
TEST_F(OptionsTest, TwoWindowsDoNotUndoEachOthersClicks) {
  testing::FakeOptionDialog first;
  testing::FakeOptionDialog second;
  testing::FakeOptionDialog* open = &first;
  fake.UseForms({[this]() -> platform::Window* { return &main_window; },
                 [&open]() -> platform::OptionDialog* { return open; }});
  for (testing::FakeOptionDialog* dialog : {&first, &second}) {
    open = dialog;
    Module1::LoadOptions();
    Module1::FillOptionButtons();
  }
  const struct {
    testing::FakeOptionDialog* dialog;
    int click;
    const char* after;
  } clicks[] = {
      {&first, 0, "10010101000110"},  {&second, 9, "10010100010110"},
      {&first, 10, "10010100011010"}, {&second, 4, "10011000011010"},
      {&first, 13, "10011000011001"}, {&second, 11, "10011000010101"},
  };
  for (const auto& c : clicks) {
    open = c.dialog;
    c.dialog->Click(c.click);
    EXPECT_EQ(fake.settings.values[kStored], c.after) << "click on " << c.click;
  }
  ASSERT_EQ(fake.windowing.window_pos_calls.size(), 2u);
  EXPECT_EQ(fake.windowing.window_pos_calls[0].insert_after, platform::HWND_TOPMOST);
  EXPECT_EQ(fake.windowing.window_pos_calls[1].insert_after, platform::HWND_NOTOPMOST);
  // While a dialog is filled from the flags, its buttons' clicks store nothing.
  const int saves = fake.settings.saves;
  Module1::FillOptionButtons();
  EXPECT_EQ(fake.settings.saves, saves);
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
