// The texts and links of the about dialog.
#pragma once

#include <string>

namespace namvoro {

// The dialog's text for the given current year; lines separated by single carriage returns.
std::string AboutText(int current_year);
// "Copyright © <first year>–<current year> <maker>.", as the dialog and --version show it.
std::string CopyrightText(int current_year);
// The link of the update search, all in lower case.
std::string UpdateSearchLink();
// The mailto: link of a support mail, its subject naming the program's and the platform's
// version.
std::string SupportMailLink();

}  // namespace namvoro
