#pragma once

#include <unicode/uversion.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "collect/entry_format.h"
#include "collect/path_array.h"
#include "platform/text_buffer.h"

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace namvoro {

// The invisible collection buffer of a drop. An unsorted list keeps the order of addition;
// a sorted one gives its entries in the collation order of the user's locale, letter case
// ignored, ties in order of addition. Duplicates are kept.
//
// Every entry is kept with the line end that follows it in the clipboard text, so the text of
// an unsorted list is its buffer as it stands, written from the start in memory that the
// clipboard takes over whole. A sorted list is ordered once, when it is read: one sort key
// per entry, runs sorted and merged. Long work yields to the event loop now and then, so the
// window keeps answering.
class NameList {
 public:
  using NewText = std::function<std::unique_ptr<platform::TextBuffer>()>;
  // `new_text` gives the memory for the text that the list hands over.
  explicit NameList(bool sorted, NewText new_text = DefaultNewText);
  ~NameList();
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;

  // Adds `entry` as it stands, followed by CR LF.
  void AddItem(std::string_view entry);
  // Adds the entry for `name` in `style`, without a copy on the way where it can. A quoted
  // entry is sorted by the name it stands for.
  void AddFormatted(std::string_view name, const EntryStyle& style);
  // Paths taken in as they are while a walk runs, to become entries only once the walk is
  // over, in the style chosen then. Each waits in the list's own memory behind its entries,
  // with room for a line end, so that it is formatted where it lies: a walk's names are not
  // kept twice. No other entry is added while paths are pending.
  void AddPending(std::string_view path);
  std::size_t PendingCount() const { return pending_count_ - pending_taken_; }
  // Adds the next pending path as AddFormatted would, in `style`.
  void CommitPending(const EntryStyle& style);
  // Leaves the pending paths out.
  void DropPending();
  // Whether numbers in names compare by their value ("Teil 2" before "Teil 10") when the
  // list is sorted.
  void SetNaturalOrder(bool on);
  std::size_t ListCount() const { return ends_.size() - 1; }
  // Entry `k` (0-based) in the list's order. A sorted list that has had entries added since
  // it was last read is ordered first, which is long work: it yields to the event loop now and
  // then and so throws WorkStopped when the user stops the work.
  std::string_view EntryAfterOrdering(std::size_t k);
  // The entries' numbers in order of addition (0-based), in the list's order; orders a sorted
  // list first, as EntryAfterOrdering does.
  std::vector<std::size_t> OrderOfAddition();
  // Memory from where the list's text goes, for a text written elsewhere.
  std::unique_ptr<platform::TextBuffer> NewTextMemory() const { return new_text_(); }
  // Size of the text of all entries, each followed by its line end.
  std::size_t TextSize() const { return text_size_; }
  // Hands over that text, in the list's order, and empties the list. An unsorted list hands
  // over the memory it was written in; a sorted one is written out in its order, yielding now
  // and then, and stays as it was when the work is stopped meanwhile.
  struct Text {
    std::unique_ptr<platform::TextBuffer> memory;
    std::size_t size = 0;
  };
  Text TakeText();
  // Empties the list and gives its memory back.
  void Clear();

 private:
  // `source` is what the entry's sort key is made from.
  void Entered(std::string_view source);
  static std::unique_ptr<platform::TextBuffer> DefaultNewText();
  void StartCollator();
  // Room for `n` bytes behind the first `used` bytes of the text.
  void Reserve(std::size_t used, std::size_t n);
  // Room for a new last entry of at most `n` bytes; Commit(used) adds it.
  char* Prepare(std::size_t n);
  void Commit(std::size_t used);
  // Entry i (0-based, in order of addition) with its line end.
  std::string_view Stored(std::size_t i) const {
    return std::string_view(text_data_ + ends_[i], ends_[i + 1] - ends_[i]);
  }
  // The sort keys of one run of entries, made by whichever thread takes the run: in order of
  // addition while the run is sorted, where `ends` tells where each ends; then front-coded in
  // the run's order, `ends` empty.
  struct RunKeys {
    RawVector<std::uint8_t> bytes;
    RawVector<std::size_t> ends;
  };
  struct KeyMaker;
  void MakeKey(KeyMaker& maker, std::size_t i, std::size_t skip);
  void MakeRunKeys(std::size_t runs, std::size_t skip);
  void SortRun(std::size_t begin, std::size_t end);
  void FrontCodeRunKeys(std::size_t run, std::size_t begin, std::size_t end);
  void Order();
  std::string_view Key(std::size_t i) const;
  std::string_view Entry(std::size_t i) const;  // without its line end
  // What entry i is sorted by: the entry, or the name a quoted entry stands for.
  std::string_view KeySource(std::size_t i, std::string& unquoted) const;

  bool sorted_;
  NewText new_text_;
  // The entries with their line ends, one after the other in order of addition, and where
  // each ends (element 0 is 0): in the memory an unsorted list hands over, on the heap for a
  // sorted one.
  std::unique_ptr<platform::TextBuffer> text_;
  char* text_data_ = nullptr;
  std::size_t text_size_ = 0;
  std::size_t text_capacity_ = 0;
  RawVector<std::size_t> ends_;
  std::string mapped_;  // a quoted entry before its quotes
  // Pending paths: each followed by CR LF, from pending_begin_ to pending_end_ in the text's
  // memory. One whose entry would not fit where it lies, and all after it, move to spilled_.
  std::size_t pending_begin_ = 0;
  std::size_t pending_end_ = 0;
  std::size_t pending_count_ = 0;
  std::size_t pending_taken_ = 0;
  PathArray spilled_;
  std::size_t spilled_taken_ = 0;
  std::string pending_path_;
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
  std::thread collator_maker_;  // joined once it has handed the collator over
};

}  // namespace namvoro
