/*
 * Compiles locales with localedef into one temporary folder shared by the test program and
 * switches LC_NUMERIC to them. NumericLocale points LOCPATH at that folder, sets the category, and
 * in its destructor returns LC_NUMERIC to "C" and restores LOCPATH.
 */
#include "tests/support/locales.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/support/temp_dir.h"

namespace namvoro::testing {

std::string CompiledLocaleFolder(const std::string& name) {
  static TempDir folder;
  static std::map<std::string, bool> compiled;
  const auto known = compiled.find(name);
  // Each name is compiled at most once; a failed attempt is remembered too and answered with an
  // empty string.
  if (known != compiled.end()) return known->second ? folder.Path() : std::string();
  // "de_DE.UTF-8": the source "de_DE" in the character map "UTF-8".
  const std::size_t dot = name.find('.');
  const std::string source = name.substr(0, dot);
  // A name without a dot gets the character map UTF-8.
  const std::string charmap = dot == std::string::npos ? "UTF-8" : name.substr(dot + 1);
  const std::string target = folder.Path() + "/" + name;
  // localedef exits with 1 for mere warnings, so the compiled folder tells success.
  const std::string command =
      "localedef -i '" + source + "' -f '" + charmap + "' '" + target + "' >/dev/null 2>&1";
  [[maybe_unused]] const int status = std::system(command.c_str());
  const bool ok = std::filesystem::exists(target + "/LC_NUMERIC");
  compiled[name] = ok;
  return ok ? folder.Path() : std::string();
}

NumericLocale::NumericLocale(const std::string& name) {
  if (const char* locpath = std::getenv("LOCPATH")) {
    had_locpath_ = true;
    previous_locpath_ = locpath;
  }
  if (name != "C") {
    const std::string folder = CompiledLocaleFolder(name);
    // When compiling failed, LOCPATH is left alone and Active() stays false.
    if (folder.empty()) return;
    setenv("LOCPATH", folder.c_str(), 1);
  }
  active_ = std::setlocale(LC_NUMERIC, name.c_str()) != nullptr;
}

NumericLocale::~NumericLocale() {
  std::setlocale(LC_NUMERIC, "C");
  if (had_locpath_) {
    setenv("LOCPATH", previous_locpath_.c_str(), 1);
  } else {
    unsetenv("LOCPATH");
  }
}

}  // namespace namvoro::testing
