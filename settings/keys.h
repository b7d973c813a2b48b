// Every value the program stores, in one table: its key in the settings file, the kind of
// value, and the text it reads as when nothing is stored. Whatever reads or writes a
// setting names it through this table.
#pragma once

#include <array>
#include <string_view>

namespace namvoro {

enum class SettingKind {
  kOptionString,  // one digit per option flag, in flag order
  kCoordinate,    // a window corner in twips, a single-precision number as text
  kSwitch,        // one of two texts: off (the default) or on
  kText,          // any text the user wrote or chose
};

struct SettingKey {
  const char* name;
  SettingKind kind;
  const char* default_text;  // for a switch: the text stored when it is off
  const char* on_text;       // for a switch: the text stored when it is on; otherwise null
};

enum Setting : int {
  kOptionsSetting,
  kTopSetting,
  kLeftSetting,
  // The choices, in the order of their enumeration (options/choices.h).
  kNaturalOrderSetting,
  kLineBreakSetting,
  kRelativePathsSetting,
  kHiddenNamesSetting,
  kWithoutExtensionSetting,
  kShellQuotingSetting,
  // How the list is written, and which entries the walk leaves out (options/output.h).
  kFormatSetting,
  kTemplateSetting,
  kTemplateHeaderSetting,
  kTemplateFooterSetting,
  kSeparatorSetting,
  kSummarySetting,
  kIncludeSetting,
  kExcludeSetting,
  kMaxDepthSetting,
};
inline constexpr int kSettingCount = 18;
inline constexpr int kFirstChoiceSetting = kNaturalOrderSetting;
inline constexpr int kFirstOutputSetting = kFormatSetting;

inline constexpr std::array<SettingKey, kSettingCount> kSettings{{
    {"Options", SettingKind::kOptionString, "01010101000110", nullptr},
    {"_Top", SettingKind::kCoordinate, "-1", nullptr},
    {"_Left", SettingKind::kCoordinate, "-1", nullptr},
    {"NaturalOrder", SettingKind::kSwitch, "0", "1"},
    {"LineBreak", SettingKind::kSwitch, "CRLF", "LF"},
    {"RelativePaths", SettingKind::kSwitch, "0", "1"},
    {"HiddenNames", SettingKind::kSwitch, "0", "1"},
    {"WithoutExtension", SettingKind::kSwitch, "0", "1"},
    {"ShellQuoting", SettingKind::kSwitch, "0", "1"},
    {"Format", SettingKind::kText, "list", nullptr},
    {"Template", SettingKind::kText, "{path}", nullptr},
    {"TemplateHeader", SettingKind::kText, "", nullptr},
    {"TemplateFooter", SettingKind::kText, "", nullptr},
    // Empty: the line end the line-break choice gives.
    {"Separator", SettingKind::kText, "", nullptr},
    {"Summary", SettingKind::kSwitch, "0", "1"},
    {"Include", SettingKind::kText, "", nullptr},
    {"Exclude", SettingKind::kText, "", nullptr},
    // 0: no limit.
    {"MaxDepth", SettingKind::kText, "0", nullptr},
}};

constexpr const SettingKey& Key(Setting setting) {
  return kSettings[static_cast<std::size_t>(setting)];
}

// A switch reads as on only when its on text is stored; anything else reads as off.
constexpr bool SwitchOn(Setting setting, std::string_view stored) {
  return stored == Key(setting).on_text;
}

}  // namespace namvoro
