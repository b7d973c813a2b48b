/*
 * Defines the program-wide option state; all three start at zero.
 */
#include "options/module1.h"

namespace namvoro::Module1 {

std::array<std::int16_t, kFlagCount> OptionFlags{};
std::int16_t OptionsLoading = 0;
std::int16_t ListIndex = 0;

}  // namespace namvoro::Module1
