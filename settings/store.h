// The program's settings store: application "Vostrand Software", section "Namvoro!". Every
// key it holds is named in settings/keys.h.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "settings/keys.h"

namespace namvoro {

// The stored text of `setting`, or its default when none is stored.
std::string ReadSetting(Setting setting);
// Stores `text` under `setting`.
void WriteSetting(Setting setting, const std::string& text);
// Stores under `setting` what `change` makes of the text stored now (or of its default), so
// that a value another program stored meanwhile is changed, not replaced.
void ChangeSetting(Setting setting, const std::function<std::string(const std::string&)>& change);
// Why this program's settings could not be read, when they could not; every value then
// reads as its default.
std::optional<platform::PlatformError> SettingsReadFailure();

// The user's decimal separator, whole: in some locales it is more than one byte (U+066B in
// ps_AF).
std::string DecimalSeparator();
// A single-precision value as text: the shortest form of up to seven significant digits,
// with the decimal separator of the user's locale.
std::string SingleToText(float value);

}  // namespace namvoro

namespace namvoro::ORBSAMMLUNG {

void SaveAppSetting(const std::string& key, const std::string& value);
void SaveAppSetting(const std::string& key, float value);
std::string GetAppSetting(const std::string& key, const std::string& default_value);
std::string GetAppSetting(const std::string& key, float default_value);

}  // namespace namvoro::ORBSAMMLUNG
