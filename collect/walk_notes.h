// What a drop leaves out of the list, for the one message after the clipboard is written:
// dropped items that could not be used, folders that could not be read, entries whose
// attributes could not be read, names that cannot be shown as text, entries that vanished
// while the walk ran. Also the words for a drop that collected no name at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace namvoro {

// How many paths were noted, and the first few of them: a drop may leave out a million
// names, the message names only a few.
class NotedPaths {
 public:
  static constexpr std::size_t kNamed = 3;

  explicit NotedPaths(std::size_t named = kNamed) : most_named_(named) {}
  void Add(std::string_view path);
  std::size_t Count() const { return count_; }
  const std::vector<std::string>& Named() const { return named_; }
  void Clear();

 private:
  std::size_t most_named_;
  std::size_t count_ = 0;
  std::vector<std::string> named_;
};

// Paths noted under the reason they failed with, one group per reason, the reasons in the
// order they were first met.
class NotedByReason {
 public:
  void Add(std::string_view reason, std::string_view path);
  std::size_t Count() const;
  const std::vector<std::pair<std::string, NotedPaths>>& Groups() const { return groups_; }
  void Clear();

 private:
  std::vector<std::pair<std::string, NotedPaths>> groups_;
};

struct WalkNotes {
  // Items the user chose (dropped, pasted, named at start) that could not be used at all,
  // each as "reason: item"; more of them are named than of the others, as the user chose
  // each one.
  static constexpr std::size_t kDroppedNamed = 10;
  NotedPaths dropped{kDroppedNamed};
  NotedByReason unreadable_dirs;  // listing refused or failed, by reason
  NotedByReason failed_entries;   // listed, but their attributes could not be read, by reason
  NotedPaths unshowable_names;    // full paths with escapes (see EscapedName)
  NotedPaths vanished;            // listed, then gone before the walk read or opened it
  NotedPaths undetailed;          // listed without the size and date the list shows
  bool Empty() const;
  void Clear();
};

// The notes of the running drop; the drop clears them when it starts.
WalkNotes& DropNotes();

// The message that tells the user what the list lacks; "" when it lacks nothing.
std::string WalkNotesText(const WalkNotes& notes);

// What a drop met before the options chose what goes into the list: the words for a drop
// that collected no name say why.
struct DropTally {
  std::size_t items = 0;  // dropped, usable or not
  std::size_t files = 0;  // dropped or found
  std::size_t dirs = 0;   // dropped or found
  std::size_t expanded_dirs = 0;
  std::size_t filtered_out = 0;  // left out by the user's filters
  bool file_names_only = false;
  bool dir_names_only = false;
};

// The message for a drop whose list has no line: that nothing was collected, the clipboard
// kept what it held, and why.
std::string EmptyListText(const DropTally& tally, const WalkNotes& notes);

}  // namespace namvoro
