#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace namvoro::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "namvoro-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::MakeDir(const std::string& relative) const {
  const std::string path = path_ + "/" + relative;
  std::filesystem::create_directories(path);
  return path;
}

std::string TempDir::MakeFile(const std::string& relative, const std::string& content) const {
  const std::string path = path_ + "/" + relative;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << content;
  return path;
}

std::string TempDir::MakeLink(const std::string& relative, const std::string& target) const {
  const std::string path = path_ + "/" + relative;
  std::filesystem::create_symlink(target, path);
  return path;
}

}  // namespace namvoro::testing
