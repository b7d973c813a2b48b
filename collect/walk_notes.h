// What a drop leaves out of the list, for the one message after the clipboard is written:
// folders that could not be read, names that cannot be shown as text, entries that vanished
// while the walk ran.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace namvoro {

// How many paths were noted, and the first few of them: a drop may leave out a million
// names, the message names only a few.
class NotedPaths {
 public:
  static constexpr std::size_t kNamed = 3;

  void Add(std::string_view path);
  std::size_t Count() const { return count_; }
  const std::vector<std::string>& Named() const { return named_; }
  void Clear();

 private:
  std::size_t count_ = 0;
  std::vector<std::string> named_;
};

struct WalkNotes {
  NotedPaths unreadable_dirs;   // listing refused (permission denied)
  NotedPaths unshowable_names;  // full paths with escapes (see EscapedName)
  NotedPaths vanished;          // listed, then gone before the walk read or opened it
  void Clear();
};

// The notes of the running drop; the drop clears them when it starts.
WalkNotes& DropNotes();

// The message that tells the user what the list lacks; "" when it lacks nothing.
std::string WalkNotesText(const WalkNotes& notes);

}  // namespace namvoro
