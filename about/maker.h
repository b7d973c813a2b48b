// Who makes the program and where to reach them: the about dialog's text, its links and the
// maker's web site all read from here.
#pragma once

#include <string_view>

namespace namvoro {

// A bare host, without scheme or path: the desktop takes it as a web address.
inline constexpr std::string_view kMakerWebHost = "www.vostrand.example";
inline constexpr std::string_view kMakerSupportMail = "support@vostrand.example";
inline constexpr std::string_view kMakerName = "Vostrand Software";

// The update search on the maker's web site; %1 the product, %2 the program's version, %3 the
// platform's version.
inline constexpr std::string_view UpdateSearchTemplate =
    "www.vostrand.example/?find_update&app=%1&ver=%2&win=%3";
static_assert(UpdateSearchTemplate.starts_with(kMakerWebHost));

}  // namespace namvoro
