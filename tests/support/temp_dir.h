#pragma once

#include <string>

namespace namvoro::testing {

// A temporary folder for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Creates a folder or file below the temporary folder; `relative` uses "/".
  std::string MakeDir(const std::string& relative) const;
  std::string MakeFile(const std::string& relative, const std::string& content = {}) const;
  std::string MakeLink(const std::string& relative, const std::string& target) const;

 private:
  std::string path_;
};

// The bytes of a file; empty when there is no file of that name or it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace namvoro::testing
