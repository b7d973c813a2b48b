// The text of an INI file as QSettings reads and writes it, so that a file that QSettings
// wrote, or that another program keeps beside ours, reads as before and keeps what it holds.
// Only the values of the general group are looked up and changed; every other key and group
// that QSettings can read is written back as it stood.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace namvoro::platform {

class IniText {
 public:
  // Takes the file's bytes; lines that QSettings cannot read are left out.
  explicit IniText(std::string_view bytes = {});

  // The text under `key` in the general group: none when the key is missing or holds
  // another type than text (bytes, a serialised value). Values that an unquoted comma
  // splits are joined again, for the text is what stands in the file.
  std::optional<std::string> Value(std::string_view key) const;
  void SetValue(std::string_view key, std::string_view value);
  // The whole file as QSettings writes one: the general group first, a blank line between
  // groups.
  std::string Text() const;

 private:
  struct Entry {
    std::string key;   // as it stands in the file
    std::string line;  // "key=value", the value as it stands in the file
    std::size_t equals;
  };
  // The other groups are only written back, line by line as they stood, a key given twice
  // twice, as it reads the same; they cost no more memory than their text.
  struct Group {
    std::string name;   // as it stands between the brackets
    std::string lines;  // each ending in a line break
  };
  void SetGeneral(std::string key, std::string line, std::size_t equals);

  std::vector<Entry> general_;
  std::unordered_map<std::string, std::size_t> general_index_;  // key -> entry
  std::vector<Group> groups_;
  std::unordered_map<std::string, std::size_t> group_index_;  // name -> group
};

}  // namespace namvoro::platform
