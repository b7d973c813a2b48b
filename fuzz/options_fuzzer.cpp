// The stored option string comes from the user's settings file, which anyone may edit:
// whatever it holds, every flag must stay a single digit the program knows how to show, read
// from its place counted in characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "options/module1.h"
#include "options/options.h"
#include "platform/names.h"
#include "platform/platform.h"
#include "tests/support/fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Module1 = namvoro::Module1;
  const std::string stored(reinterpret_cast<const char*>(data), size);

  namvoro::testing::FakePlatform fake;
  namvoro::testing::FakeWindow main_window;
  fake.UseForms({[&main_window]() -> namvoro::platform::Window* { return &main_window; }, {}});
  fake.settings.values["Vostrand Software|Namvoro!|Options"] = stored;
  Module1::OptionFlags.fill(-1);

  Module1::LoadOptions();

  // Flag i is the i-th character of the text: a whole UTF-8 sequence, or a byte that begins
  // none.
  std::vector<std::string_view> characters;
  for (std::string_view rest = stored; !rest.empty();) {
    std::uint32_t code_point = 0;
    const std::size_t length =
        std::max<std::size_t>(1, namvoro::platform::DecodeSequence(rest, code_point));
    characters.push_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  for (std::size_t i = 0; i < Module1::OptionFlags.size(); ++i) {
    const std::int16_t flag = Module1::OptionFlags[i];
    FUZZ_CHECK(flag >= 0 && flag <= 9);
    const bool digit = i < characters.size() && characters[i].size() == 1 &&
                       characters[i][0] >= '0' && characters[i][0] <= '9';
    FUZZ_CHECK(flag == (digit ? characters[i][0] - '0' : 0));
  }
  // Loading only reads; the window is raised exactly when flag 10 is on, and never moved.
  FUZZ_CHECK(fake.settings.saves == 0);
  const bool topmost = Module1::OptionFlags[namvoro::kAlwaysOnTop] != 0;
  FUZZ_CHECK(fake.windowing.window_pos_calls.size() == (topmost ? 1u : 0u));
  if (topmost) {
    FUZZ_CHECK(fake.windowing.window_pos_calls[0].insert_after == namvoro::platform::HWND_TOPMOST);
  }
  FUZZ_CHECK(main_window.moves.empty());
  return 0;
}
