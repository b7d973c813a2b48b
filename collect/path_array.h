#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace namvoro {

// A growable array of plain values in memory from malloc: it grows with realloc, which for
// large arrays moves pages instead of copying bytes, so a big array costs neither a copy
// nor twice its size while it grows.
template <typename T>
class RawVector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  RawVector() = default;
  ~RawVector() { std::free(data_); }
  RawVector(const RawVector&) = delete;
  RawVector& operator=(const RawVector&) = delete;

  std::size_t size() const { return size_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }

  // Room for `n` more values behind the end; Grow(n) then makes them part of the array.
  T* Reserve(std::size_t n) {
    if (size_ + n > capacity_) {
      std::size_t capacity = capacity_ < 64 ? 64 : capacity_ * 2;
      while (capacity < size_ + n) capacity *= 2;
      void* grown = std::realloc(data_, capacity * sizeof(T));
      if (grown == nullptr) throw std::bad_alloc();
      data_ = static_cast<T*>(grown);
      capacity_ = capacity;
    }
    return data_ + size_;
  }
  void Grow(std::size_t n) { size_ += n; }
  void push_back(const T& value) {
    *Reserve(1) = value;
    ++size_;
  }
  void Append(const T* values, std::size_t n) {
    if (n == 0) return;
    std::memcpy(Reserve(n), values, n * sizeof(T));
    size_ += n;
  }
  void Resize(std::size_t n) { size_ = n; }  // only to shrink
  void Swap(RawVector& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }
  // Empties the array and gives its memory back.
  void Release() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// A growable array of texts with lower bound 0, whose element 0 is the empty text and never
// a result. The texts share one buffer, so a million paths cost a million offsets, not a
// million allocations.
class PathArray {
 public:
  PathArray() { Reset(); }

  // Back to element 0 only, with the memory given back.
  void Reset() {
    text_.Release();
    ends_.Release();
    ends_.push_back(0);
  }
  // Highest index in use; 0 when the array holds no results.
  std::size_t UBound() const { return ends_.size() - 1; }
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_.data() + begin, ends_[i] - begin);
  }
  void Append(std::string_view text) {
    text_.Append(text.data(), text.size());
    ends_.push_back(text_.size());
  }
  // Room for a new last element of at most `n` characters; Commit(used) adds it.
  char* Prepare(std::size_t n) { return text_.Reserve(n); }
  void Commit(std::size_t used) {
    text_.Grow(used);
    ends_.push_back(text_.size());
  }
  // Drops the last element (never element 0).
  void RemoveLast() {
    if (UBound() == 0) return;
    ends_.Resize(ends_.size() - 1);
    text_.Resize(ends_.back());
  }
  void Swap(PathArray& other) noexcept {
    text_.Swap(other.text_);
    ends_.Swap(other.ends_);
  }
  // All texts one after the other.
  std::string_view Text() const { return std::string_view(text_.data(), text_.size()); }

 private:
  RawVector<char> text_;
  RawVector<std::size_t> ends_;
};

}  // namespace namvoro
