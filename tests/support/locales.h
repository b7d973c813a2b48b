// Locales with another number notation than C's, for tests. A Debian system carries only
// C.UTF-8, so the locale is compiled from the system's locale sources (the package
// "locales") into a temporary folder, once per test program, and found through LOCPATH.
#pragma once

#include <string>

namespace namvoro::testing {

// The folder (for LOCPATH) that holds the compiled locale `name`, such as "de_DE.UTF-8";
// empty when it cannot be compiled.
std::string CompiledLocaleFolder(const std::string& name);

// LC_NUMERIC in the locale `name` while the object lives; "C" again afterwards.
class NumericLocale {
 public:
  explicit NumericLocale(const std::string& name);
  ~NumericLocale();
  NumericLocale(const NumericLocale&) = delete;
  NumericLocale& operator=(const NumericLocale&) = delete;

  // Whether the locale is in force; a test asserts this rather than pass without it.
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  std::string previous_locpath_;
  bool had_locpath_ = false;
};

}  // namespace namvoro::testing
