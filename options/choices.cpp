#include "options/choices.h"

#include <string>

#include "options/module1.h"
#include "options/options.h"

namespace namvoro {

std::array<bool, kChoiceCount> ChoiceFlags{};

void LoadChoices() {
  for (std::size_t i = 0; i < kChoiceKeys.size(); ++i) {
    const ChoiceKey& choice = kChoiceKeys[i];
    ChoiceFlags[i] = ORBSAMMLUNG::GetAppSetting(choice.key, choice.off) == choice.on;
  }
}

void SaveChoice(Choice choice, bool on) {
  if (Module1::OptionsLoading != 0) return;
  const auto i = static_cast<std::size_t>(choice);
  ChoiceFlags[i] = on;
  ORBSAMMLUNG::SaveAppSetting(kChoiceKeys[i].key, on ? kChoiceKeys[i].on : kChoiceKeys[i].off);
}

}  // namespace namvoro
