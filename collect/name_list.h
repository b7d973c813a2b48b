#pragma once

#include <unicode/uversion.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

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
// Every entry is kept with the CR LF that follows it in the clipboard text, so the text of an
// unsorted list is its buffer as it stands. A sorted list is ordered once, when it is read:
// one sort key per entry, runs sorted and merged. Long work yields to the event loop now and
// then, so the window keeps answering.
class NameList {
 public:
  explicit NameList(bool sorted);
  ~NameList();
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;

  void AddItem(std::string_view entry);
  // Adds `name` cut to the part behind its last path separator (when asked) and mapped to
  // `letter_case`, without a copy on the way.
  void AddFormatted(std::string_view name, bool without_path, LetterCase letter_case);
  std::size_t ListCount() const { return entries_.UBound(); }
  // Entry `k` (0-based) in the list's order.
  std::string_view List(std::size_t k);
  // Size of the text of all entries, each followed by CR LF.
  std::size_t TextSize() const { return entries_.Text().size(); }
  // Writes that text, in the list's order, to `out` (TextSize() bytes).
  void WriteText(char* out);
  void Clear();

 private:
  void Entered();
  void MakeKey(std::size_t i, std::size_t skip);
  void SortRun(std::size_t begin, std::size_t end);
  void Order();
  std::string_view Key(std::size_t i) const;
  std::string_view Entry(std::size_t i) const;  // without its CR LF

  bool sorted_;
  PathArray entries_;  // element i + 1 is entry i in order of addition, CR LF included
  // Sorted lists only:
  RawVector<std::uint8_t> keys_;
  RawVector<std::size_t> key_ends_;
  RawVector<std::size_t> order_;   // entry numbers in the list's order once it is read
  std::size_t shared_prefix_ = 0;  // bytes every entry begins with, up to a separator
  bool ordered_ = true;
  std::unique_ptr<icu::Collator> collator_;
  RawVector<char16_t> utf16_;
};

}  // namespace namvoro
