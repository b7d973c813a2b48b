// Loading and saving the option flags, and filling the options dialog from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "options/module1.h"

namespace namvoro {

// The flag a character of the option string gives: a digit its value, anything else 0.
std::int16_t FlagFromChar(const std::string& text, std::size_t position);
// All flags an option string gives, as LoadOptions reads the stored one.
std::array<std::int16_t, kFlagCount> FlagsFromText(const std::string& text);

}  // namespace namvoro

namespace namvoro::Module1 {

// Reads the stored option string into OptionFlags, and the choices; makes the main window
// topmost when flag 10 is on.
void LoadOptions();
// Rebuilds all flags from the options dialog's buttons and stores the flags of the clicked
// button's frame into the stored option string; for button 10 or 11 the main window is
// re-stacked first. Does nothing while OptionsLoading is set.
void SaveOptions(std::int16_t Index);
// Sets the options dialog's buttons from OptionFlags and its choices from ChoiceFlags
// (loading the dialog if needed), with OptionsLoading set so that the clicks this raises
// are ignored.
void FillOptionButtons();

}  // namespace namvoro::Module1
