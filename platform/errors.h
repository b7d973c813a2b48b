// How a platform call fails, as the program tells failures apart.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace namvoro::platform {

// Error numbers the program tells apart.
enum ErrorNumber : int {
  kErrFileNotFound = 53,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrOther = 5,
};

// A failed platform call: which path, which error class and a German reason for the user.
class PlatformError : public std::runtime_error {
 public:
  PlatformError(int number, std::string path, std::string reason)
      : std::runtime_error(reason),
        number_(number),
        path_(std::move(path)),
        reason_(std::move(reason)) {}
  int Number() const { return number_; }
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  int number_;
  std::string path_;
  std::string reason_;
};

}  // namespace namvoro::platform
