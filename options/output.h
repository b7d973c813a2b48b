// The stored choices of how the list is written (format, template, separator, summary,
// filters): read at start, and each one stored as the user changes it, like the option flags.
#pragma once

#include <string>

#include "format/list_format.h"
#include "settings/keys.h"

namespace namvoro {

// The output choices of this run, as loaded and changed.
extern OutputChoices Output;

// Reads every output choice from the settings. An unknown format reads as the plain list, a
// depth that is no number of 0 or more as no limit.
void LoadOutput();
// `output` as the settings store it, and back: setting by setting (kFirstOutputSetting and
// those after it).
std::string OutputSettingText(const OutputChoices& output, Setting setting);
void SetOutputSetting(OutputChoices& output, Setting setting, const std::string& text);
// Stores one output choice as the user changed it, and takes it into Output. Does nothing
// while OptionsLoading is set.
void SaveOutputSetting(Setting setting, const std::string& text);

}  // namespace namvoro
