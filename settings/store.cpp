/*
 * Reads and writes the program's settings through the settings service of platform::Current(),
 * always under the one application and section below. Each Setting's key name and default text
 * come from the kSettings table through Key. ReadSetting and WriteSetting pass through the
 * ORBSAMMLUNG text functions, while ChangeSetting and SettingsReadFailure call the service
 * directly. Numbers are stored as text made by SingleToText, in the user's decimal notation.
 */
#include "settings/store.h"

#include <clocale>
#include <cmath>
#include <cstdio>

#include "platform/platform.h"

namespace namvoro {
namespace {

constexpr const char* kSettingsApp = "Vostrand Software";
constexpr const char* kSettingsSection = "Namvoro!";

}  // namespace

std::string ReadSetting(Setting setting) {
  return ORBSAMMLUNG::GetAppSetting(Key(setting).name, Key(setting).default_text);
}

void WriteSetting(Setting setting, const std::string& text) {
  ORBSAMMLUNG::SaveAppSetting(Key(setting).name, text);
}

void ChangeSetting(Setting setting, const std::function<std::string(const std::string&)>& change) {
  platform::Current().settings->ChangeSetting(kSettingsApp, kSettingsSection, Key(setting).name,
                                              Key(setting).default_text, change);
}

std::optional<platform::PlatformError> SettingsReadFailure() {
  return platform::Current().settings->ReadFailure(kSettingsApp, kSettingsSection);
}

std::string DecimalSeparator() {
  const char* point = std::localeconv()->decimal_point;
  // A null or empty decimal_point falls back to ".".
  return point != nullptr && *point != '\0' ? point : ".";
}

std::string SingleToText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  char buffer[64];
  // %.7g gives 1234.5678f as "1234.568" and 12345678 as "1.234568e+07".
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  // snprintf follows LC_NUMERIC; the user's decimal separator is what the text must carry.
  const std::string separator = DecimalSeparator();
  std::string text;
  for (const char* c = buffer; *c != '\0'; ++c) {
    // %g writes no grouping, so a comma here can only be the point; with the separator "," the
    // first example above reads "1234,568".
    if (*c == '.' || *c == ',') {
      text += separator;
    } else {
      text += *c;
    }
  }
  return text;
}

namespace ORBSAMMLUNG {

void SaveAppSetting(const std::string& key, const std::string& value) {
  platform::Current().settings->SaveSetting(kSettingsApp, kSettingsSection, key, value);
}

void SaveAppSetting(const std::string& key, float value) {
  SaveAppSetting(key, SingleToText(value));
}

std::string GetAppSetting(const std::string& key, const std::string& default_value) {
  return platform::Current().settings->GetSetting(kSettingsApp, kSettingsSection, key,
                                                  default_value);
}

// The float default becomes the same text SingleToText would store for that value.
std::string GetAppSetting(const std::string& key, float default_value) {
  return GetAppSetting(key, SingleToText(default_value));
}

}  // namespace ORBSAMMLUNG
}  // namespace namvoro
