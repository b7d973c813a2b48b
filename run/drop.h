// The drop: from the items a user dropped, pasted or named at start, and the options, to the
// text of the list and what to tell the user about it. The window only turns its drop into
// items, runs a Drop, writes the text to the clipboard and shows the messages.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/aai.h"
#include "collect/entry_format.h"
#include "collect/name_list.h"
#include "collect/path_array.h"
#include "collect/walk_notes.h"
#include "format/list_writer.h"
#include "options/choices.h"
#include "options/module1.h"
#include "options/output.h"
#include "platform/desktop.h"

namespace namvoro {

// What a drop takes: local paths in the order given, and the items that are no local file
// (the trash, "Recent", a share) as given. Those the desktop gives a local path for are read
// through it and shown as the user knows them (platform/places.h), before the paths; the rest
// are named as missing.
struct DropItems {
  std::vector<std::string> paths;
  std::vector<std::string> elsewhere;
};

// The options a drop follows. It reads them again after every yield, so that an option the
// user clicks during a long drop applies to the names that follow.
struct DropOptions {
  const std::array<std::int16_t, kFlagCount>* flags = &Module1::OptionFlags;
  const std::array<bool, kChoiceCount>* choices = &ChoiceFlags;
  // Read once, as the drop starts: a list has one format.
  const OutputChoices* output = &Output;
  // Whether a table is written as HTML too, for a clipboard.
  bool html = true;
};

// The message of a drop that ran out of memory.
inline constexpr const char* kOutOfMemoryText =
    "Für so viele Namen reicht der Speicher nicht.\rDie Zwischenablage wurde nicht verändert.";

struct DropMessage {
  std::string text;
  platform::MsgIcon icon = platform::MsgIcon::kInformation;
};

struct DropResult {
  // The list's text in the memory the list was written in; size 0 when the list has no line
  // or the drop ended early, and then the clipboard keeps what it holds.
  NameList::Text text;
  // The same list as HTML, for programs that paste a table as one; "" for other formats.
  std::string html;
  // What to tell the user once the text is written, in this order.
  std::vector<DropMessage> messages;
  // Whether anything the user gave or the walk met was left out of the list or its fields
  // (what the messages tell), other than by the user's options and filters; also when the
  // drop failed.
  bool left_out = false;
};

// Progress of a long drop: after kProgressAfter, and then every kProgressEvery, at a yield,
// the drop tells how many names its list will hold so far.
inline constexpr std::chrono::milliseconds kProgressAfter{500};
inline constexpr std::chrono::milliseconds kProgressEvery{250};
using DropProgress = std::function<void(std::size_t names)>;

// How the options `flags` and `choices` format a name (see Drop::AddToList).
EntryStyle StyleFor(const std::array<std::int16_t, kFlagCount>& flags,
                    const std::array<bool, kChoiceCount>& choices, bool is_folder,
                    std::size_t relative_to);

// One drop into the list pair `lists` (Liste: member 0 in order of addition, member 1
// sorted), the member chosen by the sorting flag as the drop starts (ListIndex).
class Drop {
 public:
  explicit Drop(std::array<NameList, 2>& lists, DropOptions options = {});

  // Collects the names of `items`. A stop at a yield gives no text and no message; a failure
  // that ends the drop (out of memory, say) gives no text and one message. However it ends,
  // what was collected is given back, to the system too.
  DropResult Run(const DropItems& items, const DropProgress& progress = nullptr);

  // Formats one full path by the options and adds it to the list. `relative_to` is the
  // length of the dropped folder's path and its separator for a name found in it, 0 for a
  // dropped item.
  void AddToList(std::string_view name, bool is_folder = false, std::size_t relative_to = 0);
  // AddToList for every result of an expansion, in index order.
  void AddAllToList(const PathArray& found, bool are_folders, std::size_t relative_to);
  // How many names the list will hold of what was collected so far, the expansion running
  // now included.
  std::size_t NamesSoFar() const;

 private:
  bool On(int flag) const { return (*options_.flags)[static_cast<std::size_t>(flag)] != 0; }
  bool Chosen(Choice choice) const { return (*options_.choices)[static_cast<std::size_t>(choice)]; }
  NameList& CurrentList() const;
  // How the options set now format a name.
  EntryStyle CurrentStyle(bool is_folder, std::size_t relative_to) const;
  void Collect(const DropItems& items);
  // One dropped item, read through the local path `path` and shown as `shown` (the same text
  // for an ordinary path).
  void CollectItem(const std::string& path, const std::string& shown);
  void CollectFolder(const std::string& path, const std::string& shown);
  // Adds a dropped item that is read through another path than it is shown as.
  void AddShownItem(const std::string& path, const std::string& shown, bool is_folder);
  // Attributes of a dropped path, or nothing when it cannot be used: then it is noted for
  // the message after the drop under the name `shown` (a path that names nothing because a
  // program put U+FFFD in place of bytes it could not decode counts as a name that cannot be
  // shown).
  std::optional<int> DroppedAttr(const std::string& path, const std::string& shown);
  // The messages after a drop that ran to its end.
  std::vector<DropMessage> Report(bool written) const;
  // Adds an entry of a list in another format; `details` for one found by the walk.
  void AddEntry(std::string_view name, bool is_folder, std::size_t relative_to,
                const platform::EntryDetails* details);
  // Whether the entries of a list in another format are put in order through the list.
  bool SortsEntries() const { return Module1::ListIndex == 1 && !OrdersItself(output_.format); }
  // Takes over the results of an expansion for a list in another format.
  // Makes the list's pending paths its entries, as files below a folder whose path and
  // separator take `relative_to` bytes.
  void AddPendingToList(std::size_t relative_to);
  void TakeFound(PathArray& found, RawVector<platform::EntryDetails>& details, bool are_folders,
                 std::size_t relative_to);
  // Writes the list in its format, in the list's order.
  WrittenList WriteEntries();

  std::array<NameList, 2>& lists_;
  DropOptions options_;
  DropTally tally_;
  std::vector<std::string> unshowable_items_;
  // How this drop writes its list, fixed as it starts.
  OutputChoices output_;
  bool plain_ = true;          // the plain list, written as it is collected
  bool with_details_ = false;  // sizes and dates read for every entry
  std::optional<WalkFilter> filter_;
  // A list in another format: its entries, and the dropped item that is being collected.
  ListEntries entries_;
  std::vector<ListItem> items_;
};

}  // namespace namvoro
