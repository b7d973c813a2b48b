#include "collect/name_list.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "work/stop.h"

namespace namvoro {
namespace {

// Entries per sorted run: small enough to sort between two turns of the event loop.
constexpr std::size_t kRunLength = 16384;
// Entries merged or copied between two yields.
constexpr std::size_t kYieldEvery = 8192;
// Sort keys the window's thread makes between two yields: fewer than the entries merged, as
// a key takes longer.
constexpr std::size_t kKeysBetweenYields = 2048;

// The locale whose collation orders the sorted list, as the user's environment names it.
icu::Locale CollationLocale() {
  for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value == nullptr || *value == '\0') continue;
    std::string name(value);
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX") return icu::Locale::getRoot();
    return icu::Locale(name.c_str());
  }
  return icu::Locale::getRoot();
}

std::unique_ptr<icu::Collator> MakeCollator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(CollationLocale(), status));
  if (U_FAILURE(status) || !collator) {
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (U_FAILURE(status) || !collator) {
    throw std::runtime_error("Die alphabetische Sortierung ist nicht verfügbar (ICU: " +
                             std::string(u_errorName(status)) + ")");
  }
  // Secondary strength: letters and accents count, letter case does not.
  collator->setStrength(icu::Collator::SECONDARY);
  return collator;
}

}  // namespace

NameList::NameList(bool sorted, NewText new_text)
    : sorted_(sorted), new_text_(std::move(new_text)) {
  ends_.push_back(0);
}

std::unique_ptr<platform::TextBuffer> NameList::DefaultNewText() {
  return std::make_unique<platform::HeapTextBuffer>();
}

void NameList::Reserve(std::size_t used, std::size_t n) {
  if (used + n > text_capacity_) {
    // A sorted list's text is written out anew in its order, so its entries stay at home.
    if (!text_) text_ = sorted_ ? DefaultNewText() : new_text_();
    std::size_t capacity = text_capacity_ < 4096 ? 4096 : text_capacity_ * 2;
    while (capacity < used + n) capacity *= 2;
    text_data_ = text_->Reserve(capacity);
    text_capacity_ = capacity;
  }
}

char* NameList::Prepare(std::size_t n) {
  Reserve(text_size_, n);
  return text_data_ + text_size_;
}

void NameList::AddPending(std::string_view path) {
  if (PendingCount() == 0) {
    pending_begin_ = pending_end_ = text_size_;
    pending_count_ = pending_taken_ = 0;
  }
  Reserve(pending_end_, path.size() + 2);
  std::memcpy(text_data_ + pending_end_, path.data(), path.size());
  pending_end_ += path.size();
  text_data_[pending_end_++] = '\r';
  text_data_[pending_end_++] = '\n';
  ++pending_count_;
}

namespace {

// The most bytes that the entry of a path can take in `style`, its line end included.
std::size_t MostEntryBytes(std::string_view path, const EntryStyle& style) {
  const std::string_view part = EntryPart(path, style);
  std::size_t most = part.size();
  // Letter case maps ASCII letters to ASCII letters; other characters may grow.
  if (style.letter_case != LetterCase::kKept &&
      std::any_of(part.begin(), part.end(), [](char c) { return (c & 0x80) != 0; })) {
    most = MaxMappedLength(most);
  }
  if (style.shell_quoting) most = MaxQuotedLength(most);
  return most + LineEndText(style.line_end).size();
}

}  // namespace

void NameList::CommitPending(const EntryStyle& style) {
  if (PendingCount() == 0) return;
  // Room for every pending entry's end at once: one array grown step by step is copied
  // whole at a step, for as long as it takes, where it lies on the heap.
  if (pending_taken_ == 0) ends_.Reserve(PendingCount());
  ++pending_taken_;
  if (spilled_taken_ < spilled_.UBound()) {
    ++spilled_taken_;
    AddFormatted(spilled_[spilled_taken_], style);
    if (spilled_taken_ == spilled_.UBound()) {
      spilled_.Reset();
      spilled_taken_ = 0;
    }
    return;
  }
  // A walk never collects a name with a line break, so a pending path ends at its LF.
  const char* begin = text_data_ + pending_begin_;
  const auto* line_end =
      static_cast<const char*>(std::memchr(begin, '\n', pending_end_ - pending_begin_));
  const std::size_t next = static_cast<std::size_t>(line_end - text_data_) + 1;
  pending_path_.assign(begin, static_cast<std::size_t>(line_end - begin) - 1);
  if (text_size_ + MostEntryBytes(pending_path_, style) <= next) {
    // The entry goes where the path lay, or before it: no path still pending is touched.
    pending_begin_ = next;
    AddFormatted(pending_path_, style);
    return;
  }
  // The entry could reach into the paths behind: they move out of the way, and the entries
  // are written behind the list's end from there on.
  for (std::size_t at = next; at < pending_end_;) {
    const char* rest = text_data_ + at;
    const auto* end = static_cast<const char*>(std::memchr(rest, '\n', pending_end_ - at));
    spilled_.Append(std::string_view(rest, static_cast<std::size_t>(end - rest) - 1));
    at = static_cast<std::size_t>(end - text_data_) + 1;
  }
  pending_begin_ = pending_end_ = text_size_;
  AddFormatted(pending_path_, style);
}

void NameList::DropPending() {
  pending_begin_ = pending_end_ = text_size_;
  pending_count_ = pending_taken_ = 0;
  spilled_.Reset();
  spilled_taken_ = 0;
}

void NameList::Commit(std::size_t used) {
  text_size_ += used;
  ends_.push_back(text_size_);
}

NameList::~NameList() {
  if (collator_maker_.joinable()) collator_maker_.join();
}

// Makes the collator on a thread of its own. Where the system gives no thread, the collator
// is made on the calling thread once the list is read.
void NameList::StartCollator() {
  try {
    using Task = std::packaged_task<std::unique_ptr<icu::Collator>()>;
    auto task = std::make_shared<Task>(MakeCollator);
    auto coming = task->get_future();
    // The task keeps what MakeCollator throws for the future: nothing leaves the thread.
    collator_maker_ = platform::Current().threads->Start([task] { (*task)(); });
    collator_coming_ = std::move(coming);
  } catch (...) {
    // No thread, or no memory for one: the reading of the list makes the collator itself.
  }
}

void NameList::AddItem(std::string_view entry) {
  char* out = Prepare(entry.size() + 2);
  std::memcpy(out, entry.data(), entry.size());
  out[entry.size()] = '\r';
  out[entry.size() + 1] = '\n';
  Commit(entry.size() + 2);
  Entered(entry);
}

void NameList::AddFormatted(std::string_view name, const EntryStyle& style) {
  const std::string_view part = EntryPart(name, style);
  const std::string_view end = LineEndText(style.line_end);
  if (!style.shell_quoting || ShellSafe(part)) {
    char* out = Prepare(MaxMappedLength(part.size()) + end.size());
    const std::size_t n = MapLetterCaseInto(part, style.letter_case, out);
    std::memcpy(out + n, end.data(), end.size());
    Commit(n + end.size());
    if (sorted_) Entered(std::string_view(out, n));
    return;
  }
  mapped_.resize(MaxMappedLength(part.size()));
  mapped_.resize(MapLetterCaseInto(part, style.letter_case, mapped_.data()));
  char* out = Prepare(MaxQuotedLength(mapped_.size()) + end.size());
  const std::size_t n = ShellQuoteInto(mapped_, out);
  std::memcpy(out + n, end.data(), end.size());
  Commit(n + end.size());
  if (sorted_) {
    quoted_.resize(ListCount(), false);
    quoted_.back() = true;
    Entered(mapped_);
  }
}

void NameList::SetNaturalOrder(bool on) {
  if (on == natural_order_) return;
  natural_order_ = on;
  if (ListCount() > 0) ordered_ = false;
}

std::string_view NameList::Entry(std::size_t i) const {
  std::string_view entry = Stored(i);
  // No entry holds a line break of its own: names that would are never collected.
  if (!entry.empty() && entry.back() == '\n') entry.remove_suffix(1);
  if (!entry.empty() && entry.back() == '\r') entry.remove_suffix(1);
  return entry;
}

std::string_view NameList::KeySource(std::size_t i, std::string& unquoted) const {
  if (i >= quoted_.size() || !quoted_[i]) return Entry(i);
  unquoted = ShellUnquoted(Entry(i));
  return unquoted;
}

std::string_view NameList::Key(std::size_t i) const {
  const RunKeys& run = keys_[i / kRunLength];
  const std::size_t j = i % kRunLength;
  const std::size_t begin = j == 0 ? 0 : run.ends[j - 1];
  return std::string_view(reinterpret_cast<const char*>(run.bytes.data()) + begin,
                          run.ends[j] - begin);
}

// A sorted list only notes how much of a path all its entries share: the sort keys are made
// for the rest, when the list is read.
void NameList::Entered(std::string_view source) {
  if (!sorted_) return;
  ordered_ = false;
  if (ListCount() == 1) {
    // The collator takes a while to make: it is made on another thread while the list fills.
    if (!collator_ && !collator_coming_.valid()) StartCollator();
    first_source_.assign(source);
    const std::size_t separator = source.rfind(platform::kPathSeparator);
    shared_prefix_ = separator == std::string_view::npos ? 0 : separator + 1;
    return;
  }
  const std::string_view first = first_source_;
  std::size_t same = 0;
  const std::size_t limit = std::min(shared_prefix_, source.size());
  while (same < limit && first[same] == source[same]) ++same;
  if (same < shared_prefix_) {
    const std::size_t separator = first.substr(0, same).rfind(platform::kPathSeparator);
    shared_prefix_ = separator == std::string_view::npos ? 0 : separator + 1;
  }
}

// What a thread needs of its own to make sort keys: a collator, which no two threads use at
// once, and room for the texts on the way.
struct NameList::KeyMaker {
  icu::Collator* collator = nullptr;
  std::string unquoted;
  RawVector<char16_t> utf16;
};

void NameList::MakeKey(KeyMaker& maker, std::size_t i, std::size_t skip) {
  const std::string_view entry = KeySource(i, maker.unquoted).substr(skip);
  const auto length = static_cast<std::int32_t>(entry.size());
  char16_t* utf16 = maker.utf16.Reserve(static_cast<std::size_t>(length) + 1);
  std::int32_t utf16_length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8Lenient(utf16, length + 1, &utf16_length, entry.data(), length, &status);
  if (U_FAILURE(status)) utf16_length = 0;
  RunKeys& keys = keys_[i / kRunLength];
  std::size_t room = entry.size() * 4 + 16;
  std::int32_t key_length = maker.collator->getSortKey(
      utf16, utf16_length, keys.bytes.Reserve(room), static_cast<std::int32_t>(room));
  if (static_cast<std::size_t>(key_length) > room) {
    room = static_cast<std::size_t>(key_length);
    key_length = maker.collator->getSortKey(utf16, utf16_length, keys.bytes.Reserve(room),
                                            static_cast<std::int32_t>(room));
  }
  keys.bytes.Grow(static_cast<std::size_t>(key_length));
  keys.ends.push_back(keys.bytes.size());
}

// The keys are made and the runs sorted on every core: each thread takes the next run not
// yet taken, the window's thread too, which yields between its keys and, once no run is
// left, while it waits for the others. A stop or a failure ends the other threads before it
// goes on to the caller.
void NameList::MakeRunKeys(std::size_t runs, std::size_t skip) {
  const std::size_t n = ListCount();
  struct {
    std::atomic<std::size_t> next_run{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable done;
    std::size_t runs_done = 0;
    std::exception_ptr error;
  } shared;
  const auto work = [&](KeyMaker& maker, const auto& between_keys, const auto& after_run) {
    for (std::size_t run; (run = shared.next_run.fetch_add(1)) < runs;) {
      const std::size_t begin = run * kRunLength;
      const std::size_t end = std::min(n, begin + kRunLength);
      // Room for the run's keys at once, which take about one and a half times the bytes of
      // their sources: grown step by step, they were copied over and over.
      RunKeys& keys = keys_[run];
      keys.ends.Reserve(end - begin);
      keys.bytes.Reserve(2 * (ends_[end] - ends_[begin]) + 16 * (end - begin));
      for (std::size_t i = begin; i < end; ++i) {
        between_keys(i);
        if (shared.stop.load(std::memory_order_relaxed)) return;
        MakeKey(maker, i, skip);
      }
      SortRun(begin, end);
      if (runs > 1) FrontCodeRunKeys(run, begin, end);
      {
        const std::lock_guard lock(shared.mutex);
        ++shared.runs_done;
        shared.done.notify_one();
      }
      after_run();
    }
  };

  // One collator for each thread, copied before any of them starts; fewer helpers where there
  // is no memory for more.
  const std::size_t cores = platform::CoreCount();
  std::vector<std::unique_ptr<icu::Collator>> collators;
  try {
    collators.reserve(std::min(cores, runs));
    for (std::size_t k = 1; k < std::min(cores, runs); ++k) {
      std::unique_ptr<icu::Collator> copy(collator_->clone());
      if (!copy) break;
      collators.push_back(std::move(copy));
    }
  } catch (const std::bad_alloc&) {
    // As many helpers as there are copies.
  }
  std::vector<std::thread> helpers;
  // Room for every helper before the first starts: a started thread that found no place
  // would end the process when it is dropped.
  helpers.reserve(collators.size());
  struct Joiner {
    decltype(shared)& work;
    std::vector<std::thread>& threads;
    ~Joiner() {
      work.stop = true;
      for (std::thread& thread : threads) thread.join();
    }
  } joiner{shared, helpers};
  platform::ThreadStarter& threads = *platform::Current().threads;
  for (const auto& collator : collators) {
    try {
      helpers.push_back(threads.Start([&, collator = collator.get()] {
        try {
          KeyMaker maker;
          maker.collator = collator;
          work(
              maker, [](std::size_t) {}, [] {});
        } catch (...) {
          const std::lock_guard lock(shared.mutex);
          shared.error = std::current_exception();
          shared.stop = true;
          shared.done.notify_one();
        }
      }));
    } catch (...) {
      break;  // no more threads, or no memory for one: the window's thread makes the rest
    }
  }

  KeyMaker own;
  own.collator = collator_.get();
  work(
      own,
      [](std::size_t i) {
        if (i % kKeysBetweenYields == kKeysBetweenYields - 1) DoEvents();
      },
      [] { DoEvents(); });
  std::exception_ptr error;
  WaitYielding([&](std::chrono::milliseconds wait) {
    std::unique_lock lock(shared.mutex);
    const bool over =
        shared.done.wait_for(lock, wait, [&] { return shared.runs_done == runs || shared.error; });
    error = shared.error;
    return over;
  });
  if (error) std::rethrow_exception(error);
}

void NameList::SortRun(std::size_t begin, std::size_t end) {
  std::stable_sort(order_.data() + begin, order_.data() + end,
                   [this](std::size_t a, std::size_t b) { return Key(a) < Key(b); });
}

namespace {

void AppendCount(RawVector<std::uint8_t>& bytes, std::size_t count) {
  for (; count >= 0x80; count >>= 7) bytes.push_back(static_cast<std::uint8_t>(count | 0x80));
  bytes.push_back(static_cast<std::uint8_t>(count));
}

std::size_t ReadCount(const std::uint8_t*& at) {
  std::size_t count = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = *at++;
    count |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return count;
  }
}

}  // namespace

// A sorted run's keys are kept until the merge in its order, each as the length it shares
// with the key before it and the rest: the keys of a folder's entries share the folder's
// part, and sorted, most of each key is that of the one before. The merge reads each run's
// keys one after the other, so it decodes them on the way.
void NameList::FrontCodeRunKeys(std::size_t run, std::size_t begin, std::size_t end) {
  RunKeys& keys = keys_[run];
  RawVector<std::uint8_t> coded;
  // At most the keys and two counts of up to three bytes each.
  coded.Reserve(keys.bytes.size() + 6 * (end - begin));
  std::string_view previous;
  for (std::size_t k = begin; k < end; ++k) {
    const std::string_view key = Key(order_[k]);
    const std::size_t same = SharedLength(previous, key);
    AppendCount(coded, same);
    AppendCount(coded, key.size() - same);
    coded.Append(reinterpret_cast<const std::uint8_t*>(key.data()) + same, key.size() - same);
    previous = key;
  }
  keys.bytes.Swap(coded);
  keys.ends.Release();
}

std::string_view NameList::EntryAfterOrdering(std::size_t k) {
  if (!sorted_) return Entry(k);
  Order();
  return Entry(order_[k]);
}

std::vector<std::size_t> NameList::OrderOfAddition() {
  std::vector<std::size_t> order(ListCount());
  if (!sorted_) {
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    return order;
  }
  Order();
  std::copy(order_.data(), order_.data() + order.size(), order.begin());
  return order;
}

// Makes the sort keys, sorts runs of entries and merges the runs; ties go to the earlier
// run, which keeps the order of addition.
//
// The keys are made for what follows the part of the path that all entries share (up to a
// separator): the collation order of strings with the same beginning is that of their
// rests, as no collation element reaches across a path separator. Where the collation reads
// accents from the end of a string (French), that does not hold, and the whole entry counts.
void NameList::Order() {
  if (ordered_) return;
  if (!collator_) {
    if (!collator_coming_.valid()) StartCollator();
    if (collator_coming_.valid()) {
      WaitYielding([this](std::chrono::milliseconds wait) {
        return collator_coming_.wait_for(wait) == std::future_status::ready;
      });
      // It has handed over the collator and ends at once.
      collator_maker_.join();
      collator_ = collator_coming_.get();
    } else {
      collator_ = MakeCollator();
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  collator_->setAttribute(UCOL_NUMERIC_COLLATION, natural_order_ ? UCOL_ON : UCOL_OFF, status);
  const bool from_the_end = collator_->getAttribute(UCOL_FRENCH_COLLATION, status) == UCOL_ON;
  const std::size_t skip = from_the_end || U_FAILURE(status) ? 0 : shared_prefix_;
  const std::size_t n = ListCount();
  order_.Resize(0);
  std::size_t* numbers = order_.Reserve(n);
  for (std::size_t i = 0; i < n; ++i) numbers[i] = i;
  order_.Grow(n);
  const std::size_t run_count = (n + kRunLength - 1) / kRunLength;
  keys_ = std::make_unique<RunKeys[]>(run_count);
  MakeRunKeys(run_count, skip);
  DoEvents();
  // Each run with the key of its next entry, decoded from its front-coded keys.
  struct Run {
    std::size_t next;
    std::size_t end;
    const std::uint8_t* coded;
    std::string key;
    void Decode() {
      const std::size_t same = ReadCount(coded);
      const std::size_t rest = ReadCount(coded);
      key.resize(same);
      key.append(reinterpret_cast<const char*>(coded), rest);
      coded += rest;
    }
  };
  std::vector<Run> runs;
  if (run_count > 1) {
    runs.resize(run_count);
    for (std::size_t r = 0; r < run_count; ++r) {
      runs[r].next = r * kRunLength;
      runs[r].end = std::min(runs[r].next + kRunLength, n);
      runs[r].coded = keys_[r].bytes.data();
      runs[r].Decode();
    }
    // The heap holds the runs' numbers, the run of the least key on top; ties go to the
    // earlier run.
    std::vector<std::size_t> heap(run_count);
    for (std::size_t r = 0; r < run_count; ++r) heap[r] = r;
    const auto later = [&runs](std::size_t a, std::size_t b) {
      const int order = runs[a].key.compare(runs[b].key);
      return order != 0 ? order > 0 : a > b;
    };
    std::make_heap(heap.begin(), heap.end(), later);
    RawVector<std::size_t> merged;
    merged.Reserve(n);
    // A run holds a part of the walk, whose entries mostly come in long stretches in the
    // list's order: the run on top gives its entries for as long as they come before those of
    // every other run, each weighed against the least of the others alone.
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), later);
      const std::size_t r = heap.back();
      Run& run = runs[r];
      for (;;) {
        merged.push_back(order_[run.next++]);
        if (merged.size() % kYieldEvery == 0) DoEvents();
        if (run.next == run.end) {
          heap.pop_back();
          break;
        }
        run.Decode();
        if (heap.size() > 1 && later(r, heap.front())) {
          std::push_heap(heap.begin(), heap.end(), later);
          break;
        }
      }
    }
    order_.Resize(0);
    order_.Append(merged.data(), merged.size());
  }
  // The keys have done their work; the memory is better used for the text.
  keys_.reset();
  ordered_ = true;
}

// A sorted list's text is written out anew in its order, and the list's own text gives its
// memory back piece by piece as soon as every entry on a piece has been written, so that the
// two are not held whole at once. Entries of one folder lie together in both orders, so
// most pieces go early. Where the work is stopped meanwhile, what was given back is written
// again from the copy, and the list stays as it was.
NameList::Text NameList::TakeText() {
  Text text;
  text.size = TextSize();
  if (!sorted_) {
    text.memory = text_ ? std::move(text_) : new_text_();
    Clear();
    return text;
  }
  Order();
  text.memory = new_text_();
  char* const copy = text.memory->Reserve(text.size);
  const std::size_t n = ListCount();
  // For each piece of the list's text, the last entry in the list's order that lies on it;
  // n once it has been given back.
  constexpr std::size_t kPiece = 4096;
  RawVector<std::size_t> last_on;
  const std::size_t pieces = (text_size_ + kPiece - 1) / kPiece;
  last_on.Reserve(pieces);
  last_on.Grow(pieces);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t entry = order_[k];
    for (std::size_t p = ends_[entry] / kPiece; p <= (ends_[entry + 1] - 1) / kPiece; ++p) {
      last_on[p] = k;
    }
    if ((k + 1) % kYieldEvery == 0) DoEvents();
  }
  const auto give_back = [&](std::size_t written) {
    for (std::size_t p = 0; p < pieces;) {
      if (last_on[p] >= written) {
        ++p;
        continue;
      }
      const std::size_t first = p;
      for (; p < pieces && last_on[p] < written; ++p) last_on[p] = n;
      text_->Forget(first * kPiece, std::min(p * kPiece, text_size_) - first * kPiece);
    }
  };
  std::size_t written = 0;
  char* out = copy;
  try {
    while (written < n) {
      const std::string_view stored = Stored(order_[written]);
      std::memcpy(out, stored.data(), stored.size());
      out += stored.size();
      if (++written % kYieldEvery == 0) {
        give_back(written);
        DoEvents();
      }
    }
  } catch (...) {
    const char* in = copy;
    for (std::size_t k = 0; k < written; ++k) {
      const std::size_t entry = order_[k];
      const std::size_t size = ends_[entry + 1] - ends_[entry];
      std::memcpy(text_data_ + ends_[entry], in, size);
      in += size;
    }
    throw;
  }
  Clear();
  return text;
}

void NameList::Clear() {
  DropPending();
  pending_path_.clear();
  pending_path_.shrink_to_fit();
  text_.reset();
  text_data_ = nullptr;
  text_size_ = text_capacity_ = 0;
  ends_.Release();
  ends_.push_back(0);
  keys_.reset();
  order_.Release();
  first_source_.clear();
  first_source_.shrink_to_fit();
  quoted_.clear();
  quoted_.shrink_to_fit();
  shared_prefix_ = 0;
  ordered_ = true;
}

}  // namespace namvoro
