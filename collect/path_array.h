#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace namvoro {

// A growable array of texts with lower bound 0, whose element 0 is the empty text and never
// a result. The texts share one buffer, so a million paths cost a million offsets, not a
// million allocations.
class PathArray {
 public:
  PathArray() { Reset(); }

  // Back to element 0 only.
  void Reset() {
    text_.clear();
    ends_.assign(1, 0);
  }
  // Highest index in use; 0 when the array holds no results.
  std::size_t UBound() const { return ends_.size() - 1; }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }
  void Append(std::string_view text) {
    text_.append(text);
    ends_.push_back(text_.size());
  }
  // Drops the last element (never element 0).
  void RemoveLast() {
    if (UBound() == 0) return;
    ends_.pop_back();
    text_.resize(ends_.back());
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

}  // namespace namvoro
