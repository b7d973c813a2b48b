// The options dialog's buttons as the modules see them, grouped as the dialog's frames group
// them: selecting a button clears the others of its frame, and a click reaches SaveOptions as
// a user's click does.
#pragma once

#include <array>

#include "options/option_table.h"
#include "options/options.h"
#include "tests/support/fakes.h"

namespace namvoro::testing {

class FakeOptionDialog final : public FakeWindow, public platform::OptionDialog {
 public:
  bool OptValue(int index) override { return opts.at(static_cast<std::size_t>(index)); }
  void SetOptValue(int index, bool value) override {
    if (value) {
      Select(index);
      Module1::SaveOptions(static_cast<std::int16_t>(index));
    } else {
      opts.at(static_cast<std::size_t>(index)) = false;
    }
  }
  void SetChoiceValue(int index, bool value) override {
    choices.at(static_cast<std::size_t>(index)) = value;
  }
  // The user clicks button `index`.
  void Click(int index) {
    Select(index);
    Module1::SaveOptions(static_cast<std::int16_t>(index));
  }

  std::array<bool, kFlagCount> opts{};
  std::array<bool, kChoiceCount> choices{};

 private:
  void Select(int index) {
    const int frame = kOpts.at(static_cast<std::size_t>(index)).frame;
    for (std::size_t i = 0; i < kOpts.size(); ++i) {
      if (kOpts[i].frame == frame) opts[i] = static_cast<int>(i) == index;
    }
  }
};

}  // namespace namvoro::testing
