// Loading and saving the option flags, and filling the options dialog from them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/errors.h"

namespace namvoro {

inline constexpr const char* kDefaultOptionString = "01010101000110";

// The flag a character of the option string gives: a digit its value, anything else 0.
std::int16_t FlagFromChar(const std::string& text, std::size_t position);

// Stores under `key` what `change` makes of the text stored now (or of `default_value`),
// so that a value another program stored meanwhile is changed, not replaced.
void ChangeAppSetting(const std::string& key, const std::string& default_value,
                      const std::function<std::string(const std::string&)>& change);
// Why this program's settings could not be read, when they could not; every value then
// reads as its default.
std::optional<platform::PlatformError> SettingsReadFailure();

// A single-precision value as text: the shortest form of up to seven significant digits,
// with the decimal separator of the user's locale.
std::string SingleToText(float value);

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

namespace namvoro::ORBSAMMLUNG {

// The settings of this program: application "Vostrand Software", section "Namvoro!".
void SaveAppSetting(const std::string& key, const std::string& value);
void SaveAppSetting(const std::string& key, float value);
std::string GetAppSetting(const std::string& key, const std::string& default_value);
std::string GetAppSetting(const std::string& key, float default_value);

}  // namespace namvoro::ORBSAMMLUNG
