/*
 * Makes a fresh folder with mkdtemp under the system's temporary directory, builds files, folders
 * and links below it for a test, and removes the whole tree in the destructor.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace namvoro::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "namvoro-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, which is why the pattern is a writable string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // rm walks with descriptors, so it also removes trees too deep for a path, and the folders
  // a test made unreadable get their permissions back first.
  const std::string command = "chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
  [[maybe_unused]] const int status = std::system(command.c_str());
}

std::string TempDir::MakeDir(const std::string& relative) const {
  const std::string path = path_ + "/" + relative;
  // Creates any missing parents; an existing folder is no error.
  std::filesystem::create_directories(path);
  return path;
}

std::string TempDir::MakeFile(const std::string& relative, const std::string& content) const {
  const std::string path = path_ + "/" + relative;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Truncates any existing file to the new content.
  std::ofstream(path) << content;
  return path;
}

std::string TempDir::MakeLink(const std::string& relative, const std::string& target) const {
  const std::string path = path_ + "/" + relative;
  // Throws if the link already exists; a relative target resolves from the link's folder.
  std::filesystem::create_symlink(target, path);
  return path;
}

std::string ReadFile(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace namvoro::testing
