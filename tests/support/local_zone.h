// Tests that read local times set the time zone they expect.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace namvoro::testing {

// The time zone TZ names while the object lives; the one before afterwards.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) before_ = before;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~LocalZone() {
    if (before_) {
      setenv("TZ", before_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace namvoro::testing
