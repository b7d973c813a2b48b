/*
 * Holds this run's choices in ChoiceFlags: LoadChoices fills all of them from the settings, and
 * SaveChoice changes and stores one.
 */
#include "options/choices.h"

#include <string>

#include "options/module1.h"
#include "settings/store.h"

namespace namvoro {

std::array<bool, kChoiceCount> ChoiceFlags{};

void LoadChoices() {
  for (int i = 0; i < kChoiceCount; ++i) {
    const Setting setting = ChoiceSetting(static_cast<Choice>(i));
    ChoiceFlags[static_cast<std::size_t>(i)] = SwitchOn(setting, ReadSetting(setting));
  }
}

void SaveChoice(Choice choice, bool on) {
  // While the dialog fills its buttons, neither the flag nor the setting changes.
  if (Module1::OptionsLoading != 0) return;
  const auto i = static_cast<std::size_t>(choice);
  ChoiceFlags[i] = on;
  const SettingKey& key = Key(ChoiceSetting(choice));
  // Off is written as the key's default text.
  WriteSetting(ChoiceSetting(choice), on ? key.on_text : key.default_text);
}

}  // namespace namvoro
