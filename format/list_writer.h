// Writes a list in the format the user chose (see list_format.h): from the entries a drop
// collected, in the list's order, to the text for the clipboard, and for a table the same as
// HTML.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collect/entry_format.h"
#include "collect/name_list.h"
#include "collect/path_array.h"
#include "format/list_format.h"
#include "platform/file_system.h"

namespace namvoro {

// One entry of a list: a full path, and what the formats show of it.
struct ListEntry {
  std::string_view path;
  // As EntryStyle::relative_to: the bytes of the dropped folder and its separator, 0 for a
  // dropped item itself.
  std::size_t relative_to = 0;
  // The dropped item the entry was found in, or is (an index into ListLayout::items).
  std::uint32_t item = 0;
  bool folder = false;
  platform::EntryDetails details;
};

// The entries of a drop in the order they were added. The results of a walk are taken over
// whole, not copied: a million paths are kept once.
class ListEntries {
 public:
  void Add(const ListEntry& entry);
  // Takes over `paths` (from element 1 on) and their `details` (at index k - 1 for element
  // k, or none), all found in the dropped item `item` and alike in kind and in the bytes left
  // out in front; leaves both empty.
  void Take(PathArray& paths, RawVector<platform::EntryDetails>& details, bool folder,
            std::size_t relative_to, std::uint32_t item);
  std::size_t size() const { return size_; }
  ListEntry operator[](std::size_t i) const;
  // Empties the collection and gives its memory back.
  void Clear();

 private:
  struct Run {
    std::size_t first = 0;  // the number of its first entry
    PathArray paths;
    RawVector<platform::EntryDetails> details;
    std::size_t relative_to = 0;
    std::uint32_t item = 0;
    bool folder = false;
    bool taken = false;  // from a walk, and so complete
  };
  std::vector<std::unique_ptr<Run>> runs_;
  std::size_t size_ = 0;
};

// A dropped item, for the formats that draw each one's tree.
struct ListItem {
  std::string path;
  bool folder = false;
};

// Everything about a list but its entries.
struct ListLayout {
  OutputChoices output;
  // How names and paths are written: path part, extension, letter case, shell quoting (only
  // in a plain list and in a template's names and paths), line end. relative_to is each
  // entry's own.
  EntryStyle style;
  std::vector<ListItem> items;   // in the order dropped
  std::size_t filtered_out = 0;  // entries the filters left out, for the summary
  bool html = true;              // a table as HTML too
  // Whether the list is sorted, and numbers in names compare by their value: a tree and a
  // Markdown list sort each folder's entries by name themselves.
  bool sorted = false;
  bool natural_order = false;
};

// Whether a format orders its entries itself when the list is sorted (see ListLayout), so
// that WriteList takes them in order of addition.
constexpr bool OrdersItself(ListFormat format) {
  return format == ListFormat::kTree || format == ListFormat::kMarkdown;
}

struct WrittenList {
  NameList::Text text;
  std::string html;  // the same list as an HTML table, for a table; "" otherwise
};

// Writes `entries` in the order `order` gives (indices into entries; all of them, each once),
// or in order of addition when `order` is empty, into memory from `new_text`. Long lists
// yield to the event loop now and then (and so throw WorkStopped when the user stops).
WrittenList WriteList(const ListEntries& entries, const std::vector<std::size_t>& order,
                      const ListLayout& layout, const NameList::NewText& new_text);

// The summary line's words: "12 Ordner, 345 Dateien, 6,7 GB", and how many entries the
// filters left out when they left out any.
std::string SummaryText(std::size_t folders, std::size_t files, std::uint64_t bytes,
                        std::size_t filtered_out);

}  // namespace namvoro
