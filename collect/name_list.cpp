#include "collect/name_list.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace namvoro {
namespace {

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

}  // namespace

NameList::NameList(bool sorted) : sorted_(sorted) {}

NameList::~NameList() = default;

void NameList::AddItem(std::string_view entry) {
  entries_.Append(entry);
  if (sorted_) ordered_ = false;
}

std::string_view NameList::List(std::size_t k) {
  if (!sorted_) return entries_[k + 1];
  Order();
  return entries_[order_[k] + 1];
}

std::string NameList::JoinLines() {
  if (sorted_) Order();
  std::size_t size = 0;
  for (std::size_t i = 1; i <= entries_.UBound(); ++i) size += entries_[i].size() + 2;
  std::string text;
  text.reserve(size);
  for (std::size_t k = 0; k < ListCount(); ++k) {
    text.append(sorted_ ? entries_[order_[k] + 1] : entries_[k + 1]);
    text.append("\r\n");
  }
  return text;
}

void NameList::Clear() {
  entries_.Reset();
  order_.clear();
  ordered_ = true;
}

void NameList::Order() {
  if (ordered_) return;
  if (!collator_) {
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(CollationLocale(), status));
    if (U_FAILURE(status) || !collator_) {
      status = U_ZERO_ERROR;
      collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_FAILURE(status) || !collator_) throw std::runtime_error("collation unavailable");
    // Secondary strength: letters and accents count, letter case does not.
    collator_->setStrength(icu::Collator::SECONDARY);
  }
  // One sort key per entry, all in one buffer; the sort then compares bytes only.
  const std::size_t n = ListCount();
  std::string keys;
  std::vector<std::size_t> key_begin(n + 1);
  std::vector<uint8_t> buffer(256);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view entry = entries_[i + 1];
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(entry.data(), static_cast<std::int32_t>(entry.size())));
    auto length =
        collator_->getSortKey(text, buffer.data(), static_cast<std::int32_t>(buffer.size()));
    if (static_cast<std::size_t>(length) > buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      length = collator_->getSortKey(text, buffer.data(), length);
    }
    key_begin[i] = keys.size();
    keys.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
  }
  key_begin[n] = keys.size();
  order_.resize(n);
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  const char* base = keys.data();
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    return std::strcmp(base + key_begin[a], base + key_begin[b]) < 0;
  });
  ordered_ = true;
}

}  // namespace namvoro
