#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

#include "collect/path_array.h"

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace namvoro {

// The invisible collection buffer of a drop. An unsorted list keeps the order of addition;
// a sorted one gives its entries in the collation order of the user's locale, letter case
// ignored, ties in order of addition. Entries are collected first and ordered once, when
// the list is read. Duplicates are kept.
class NameList {
 public:
  explicit NameList(bool sorted);
  ~NameList();
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;

  void AddItem(std::string_view entry);
  std::size_t ListCount() const { return entries_.UBound(); }
  // Entry `k` (0-based) in the list's order.
  std::string_view List(std::size_t k);
  // All entries in the list's order, each followed by CR LF.
  std::string JoinLines();
  void Clear();

 private:
  void Order();

  bool sorted_;
  PathArray entries_;               // element i + 1 is entry i in order of addition
  std::vector<std::size_t> order_;  // sorted lists: positions in order of the collation
  bool ordered_ = true;
  std::unique_ptr<icu::Collator> collator_;
};

}  // namespace namvoro
