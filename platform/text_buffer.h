// Memory for a text that is written in place as it grows and then handed on whole: the
// clipboard takes over the memory a list was written in, so that a list of a million names is
// never copied on its way there.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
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
  // The `length` bytes from `offset` on will not be read again until they are written anew:
  // their memory may go back to the system meanwhile, and what they held is lost.
  virtual void Forget(std::size_t /*offset*/, std::size_t /*length*/) {}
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
  // The whole pages among the bytes are given back; written again, they come back empty.
  void Forget(std::size_t offset, std::size_t length) override {
    static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data_) + offset;
    const std::uintptr_t from = (begin + kPage - 1) / kPage * kPage;
    const std::uintptr_t to = (begin + length) / kPage * kPage;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  }

 private:
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace namvoro::platform
