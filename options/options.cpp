#include "options/options.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "options/choices.h"
#include "options/module1.h"
#include "options/option_table.h"
#include "options/output.h"
#include "platform/names.h"
#include "platform/platform.h"
#include "settings/store.h"
#include "shell/placement.h"

namespace namvoro {
namespace {

// The stored option string after a click on button `index`: the buttons of its frame as the
// dialog shows them, every other flag as stored, each as '0' or '1'. Another window of the
// program may have stored clicks in the other frames since this one loaded its flags.
std::string OptionStringAfterClick(const std::string& stored, int index,
                                   const std::array<std::int16_t, kFlagCount>& flags) {
  const int frame =
      index >= 0 && index < kFlagCount ? kOpts[static_cast<std::size_t>(index)].frame : -1;
  std::string text;
  for (std::size_t i = 0; i < kOpts.size(); ++i) {
    const bool on = kOpts[i].frame == frame ? flags[i] != 0 : FlagFromChar(stored, i) != 0;
    text.push_back(on ? '1' : '0');
  }
  return text;
}

}  // namespace

std::int16_t FlagFromChar(const std::string& text, std::size_t position) {
  // The position counts characters, not bytes: an "ä" before the digits takes one place, as
  // it does for the user who typed it. A byte that begins no valid sequence counts as one.
  std::string_view rest = text;
  for (std::size_t skipped = 0; skipped < position && !rest.empty(); ++skipped) {
    std::uint32_t code_point = 0;
    rest.remove_prefix(std::max<std::size_t>(1, platform::DecodeSequence(rest, code_point)));
  }
  if (rest.empty()) return 0;
  const char c = rest.front();
  return c >= '0' && c <= '9' ? static_cast<std::int16_t>(c - '0') : std::int16_t{0};
}

std::array<std::int16_t, kFlagCount> FlagsFromText(const std::string& text) {
  std::array<std::int16_t, kFlagCount> flags{};
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = FlagFromChar(text, i);
  return flags;
}

namespace Module1 {

void LoadOptions() {
  OptionFlags = FlagsFromText(ReadSetting(kOptionsSetting));
  LoadChoices();
  LoadOutput();
  if (OptionFlags[kAlwaysOnTop] != 0) {
    ORBSAMMLUNG::SetTopmost(*platform::Current().forms.main_form(), -1);
  }
}

void SaveOptions(std::int16_t Index) {
  if (OptionsLoading != 0) return;
  const platform::Forms& forms = platform::Current().forms;
  if (Index == kAlwaysOnTop) ORBSAMMLUNG::SetTopmost(*forms.main_form(), -1);
  if (Index == kNormalStacking) ORBSAMMLUNG::SetTopmost(*forms.main_form(), 0);
  platform::OptionDialog& dialog = *forms.option_form();
  for (int i = 0; i < kFlagCount; ++i) {
    OptionFlags[static_cast<std::size_t>(i)] = dialog.OptValue(i) ? 1 : 0;
  }
  ChangeSetting(kOptionsSetting, [Index](const std::string& stored) {
    return OptionStringAfterClick(stored, Index, OptionFlags);
  });
}

void FillOptionButtons() {
  OptionsLoading = -1;
  try {
    const platform::Forms& forms = platform::Current().forms;
    for (int i = 0; i < kFlagCount; ++i) {
      forms.option_form()->SetOptValue(i, OptionFlags[static_cast<std::size_t>(i)] != 0);
    }
    for (int i = 0; i < kChoiceCount; ++i) {
      forms.option_form()->SetChoiceValue(i, ChoiceFlags[static_cast<std::size_t>(i)]);
    }
  } catch (...) {
    OptionsLoading = 0;
    throw;
  }
  OptionsLoading = 0;
}

}  // namespace Module1
}  // namespace namvoro
