#pragma once

#include "forms/main_form.h"
#include "forms/option_form.h"
#include "platform/platform.h"

namespace namvoro {

// The program's windows as the modules reach them.
inline platform::Forms ProgramForms() {
  platform::Forms forms;
  forms.main_form = []() -> platform::Window* { return MainForm::Instance(); };
  forms.option_form = []() -> platform::OptionDialog* { return OptionForm::Loaded(); };
  return forms;
}

}  // namespace namvoro
