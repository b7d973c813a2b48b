#pragma once

#include <unicode/uversion.h>

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collect/entry_format.h"
#include "collect/path_array.h"

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace namvoro {

// The invisible collection buffer of a drop. An unsorted list keeps the order of addition;
// a sorted one gives its entries in the collation order of the user's locale, letter case
// ignored, ties in order of addition. Duplicates are kept.
//
// Every entry is kept with the line end that follows it in the clipboard text, so the text of
// an unsorted list is its buffer as it stands. A sorted list is ordered once, when it is read:
// one sort key per entry, runs sorted and merged. Long work yields to the event loop now and
// then, so the window keeps answering.
class NameList {
 public:
  explicit NameList(bool sorted);
  ~NameList();
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;

  // Adds `entry` as it stands, followed by CR LF.
  void AddItem(std::string_view entry);
  // Adds the entry for `name` in `style`, without a copy on the way where it can. A quoted
  // entry is sorted by the name it stands for.
  void AddFormatted(std::string_view name, const EntryStyle& style);
  // Whether numbers in names compare by their value ("Teil 2" before "Teil 10") when the
  // list is sorted.
  void SetNaturalOrder(bool on);
  std::size_t ListCount() const { return entries_.UBound(); }
  // Entry `k` (0-based) in the list's order.
  std::string_view List(std::size_t k);
  // Size of the text of all entries, each followed by its line end.
  std::size_t TextSize() const { return entries_.Text().size(); }
  // Writes that text, in the list's order, to `out` (TextSize() bytes).
  void WriteText(char* out);
  void Clear();

 private:
  // `source` is what the entry's sort key is made from.
  void Entered(std::string_view source);
  // The sort keys of one run of entries, made by whichever thread takes the run.
  struct RunKeys {
    RawVector<std::uint8_t> bytes;
    RawVector<std::size_t> ends;
  };
  struct KeyMaker;
  void MakeKey(KeyMaker& maker, std::size_t i, std::size_t skip);
  void MakeRunKeys(std::size_t runs, std::size_t skip);
  void SortRun(std::size_t begin, std::size_t end);
  void Order();
  std::string_view Key(std::size_t i) const;
  std::string_view Entry(std::size_t i) const;  // without its line end
  // What entry i is sorted by: the entry, or the name a quoted entry stands for.
  std::string_view KeySource(std::size_t i, std::string& unquoted) const;

  bool sorted_;
  PathArray entries_;   // element i + 1 is entry i in order of addition, line end included
  std::string mapped_;  // a quoted entry before its quotes
  // Sorted lists only:
  std::unique_ptr<RunKeys[]> keys_;  // per run of kRunLength entries, while the list is ordered
  RawVector<std::size_t> order_;     // entry numbers in the list's order once it is read
  std::string first_source_;         // the first entry's key source
  std::size_t shared_prefix_ = 0;    // bytes every key source begins with, up to a separator
  std::vector<bool> quoted_;         // per entry, once any entry is quoted
  bool natural_order_ = false;
  bool ordered_ = true;
  std::unique_ptr<icu::Collator> collator_;
  std::future<std::unique_ptr<icu::Collator>> collator_coming_;
};

}  // namespace namvoro
