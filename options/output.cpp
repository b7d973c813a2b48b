/*
 * Holds this run's output choices in Output and turns each output setting's stored text into its
 * field and back. LoadOutput fills Output by reading every setting from kFirstOutputSetting on and
 * passing its text through SetOutputSetting. SaveOutputSetting does the same for one changed
 * setting and then writes its text. OutputSettingText gives the text a field is stored as.
 */
#include "options/output.h"

#include <charconv>

#include "options/module1.h"
#include "settings/store.h"

namespace namvoro {

OutputChoices Output;

namespace {

// A depth as stored: a whole number of 0 or more; anything else reads as no limit.
int DepthFromText(const std::string& text) {
  int depth = 0;
  const char* end = text.data() + text.size();
  // The whole text must be one number: "12" gives 12, while "12a" stops before its end, "-3" is
  // below 0 and "" fails to parse, and each of these gives 0.
  const auto [at, error] = std::from_chars(text.data(), end, depth);
  if (error != std::errc() || at != end || depth < 0) return 0;
  return depth;
}

}  // namespace

std::string OutputSettingText(const OutputChoices& output, Setting setting) {
  switch (setting) {
    case kFormatSetting:
      return std::string(ListFormatKey(output.format));
    case kTemplateSetting:
      return output.entry_template;
    case kTemplateHeaderSetting:
      return output.template_header;
    case kTemplateFooterSetting:
      return output.template_footer;
    case kSeparatorSetting:
      return output.separator;
    case kSummarySetting:
      // On is stored as the key's on_text and off as its default_text; SetOutputSetting reads it
      // back through SwitchOn.
      return output.summary ? Key(setting).on_text : Key(setting).default_text;
    case kIncludeSetting:
      return output.include;
    case kExcludeSetting:
      return output.exclude;
    case kMaxDepthSetting:
      return std::to_string(output.max_depth);
    default:
      return {};
  }
}

void SetOutputSetting(OutputChoices& output, Setting setting, const std::string& text) {
  switch (setting) {
    case kFormatSetting:
      output.format = ListFormatByKey(text).value_or(ListFormat::kList);
      break;
    case kTemplateSetting:
      output.entry_template = text;
      break;
    case kTemplateHeaderSetting:
      output.template_header = text;
      break;
    case kTemplateFooterSetting:
      output.template_footer = text;
      break;
    case kSeparatorSetting:
      output.separator = text;
      break;
    case kSummarySetting:
      output.summary = SwitchOn(setting, text);
      break;
    case kIncludeSetting:
      output.include = text;
      break;
    case kExcludeSetting:
      output.exclude = text;
      break;
    case kMaxDepthSetting:
      output.max_depth = DepthFromText(text);
      break;
    default:
      break;
  }
}

void LoadOutput() {
  // Relies on the output settings running from kFirstOutputSetting to the last Setting; any other
  // setting is ignored by the default case.
  for (int i = kFirstOutputSetting; i < kSettingCount; ++i) {
    const auto setting = static_cast<Setting>(i);
    SetOutputSetting(Output, setting, ReadSetting(setting));
  }
}

void SaveOutputSetting(Setting setting, const std::string& text) {
  if (Module1::OptionsLoading != 0) return;
  SetOutputSetting(Output, setting, text);
  WriteSetting(setting, text);
}

}  // namespace namvoro
