// Memory for a text that is written in place as it grows and then handed on whole: the
// clipboard takes over the memory a list was written in, so that a list of a million names is
// never copied on its way there.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace namvoro::platform {

class TextBuffer {
 public:
  virtual ~TextBuffer() = default;
  // Room for `capacity` bytes, what is written so far kept. Returns where the text lies now,
  // which may have moved.
  virtual char* Reserve(std::size_t capacity) = 0;
  virtual const char* Data() const = 0;
};

// A text buffer on the program's own heap. It grows with realloc, which for a large buffer
// moves pages instead of copying bytes.
class HeapTextBuffer final : public TextBuffer {
 public:
  HeapTextBuffer() = default;
  ~HeapTextBuffer() override { std::free(data_); }
  HeapTextBuffer(const HeapTextBuffer&) = delete;
  HeapTextBuffer& operator=(const HeapTextBuffer&) = delete;

  char* Reserve(std::size_t capacity) override {
    if (capacity > capacity_) {
      void* grown = std::realloc(data_, capacity);
      if (grown == nullptr) throw std::bad_alloc();
      data_ = static_cast<char*>(grown);
      capacity_ = capacity;
    }
    return data_;
  }
  const char* Data() const override { return data_ != nullptr ? data_ : ""; }

 private:
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace namvoro::platform
