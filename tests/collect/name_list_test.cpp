#include "collect/name_list.h"

#include <gtest/gtest.h>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fakes.h"
#include "work/stop.h"

namespace namvoro {
namespace {

// The clipboard text of the list, which the list hands over.
std::string TextOf(NameList& list) {
  const NameList::Text text = list.TakeText();
  return std::string(text.memory->Data(), text.size);
}

std::vector<std::string> Entries(NameList& list) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < list.ListCount(); ++k) out.emplace_back(list.EntryAfterOrdering(k));
  return out;
}

class NameListTest : public ::testing::Test {
 protected:
  NameListTest() { setenv("LC_ALL", "de_DE.UTF-8", 1); }
  ~NameListTest() override { unsetenv("LC_ALL"); }
  testing::FakePlatform fake;  // long lists yield to it
};

TEST_F(NameListTest, UnsortedKeepsOrderOfAdditionAndDuplicates) {
  NameList list(false);
  for (const char* name : {"b", "A", "b", ""}) list.AddItem(name);
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"b", "A", "b", ""}));
  EXPECT_EQ(TextOf(list), "b\r\nA\r\nb\r\n\r\n");
}

TEST_F(NameListTest, SortedIgnoresCaseKeepsTiesInOrderOfAddition) {
  NameList list(true);
  for (const char* name : {"zebra", "Äpfel", "b.txt", "apfel", "B.TXT", "Apfel", "10", "2"}) {
    list.AddItem(name);
  }
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"10", "2", "apfel", "Apfel", "Äpfel", "b.txt",
                                                     "B.TXT", "zebra"}));
  list.AddItem("aaa");  // an addition after reading orders again
  EXPECT_EQ(list.EntryAfterOrdering(0), "10");
  EXPECT_EQ(list.EntryAfterOrdering(2), "aaa");
}

// The text is handed over in memory from the list's source: an unsorted list's own, written
// in from the start, so that it is never copied; a sorted list's written out in its order.
TEST_F(NameListTest, HandingOverGivesTheTextAndEmptiesTheListAsClearDoes) {
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted);
    std::vector<const platform::TextBuffer*> made;
    NameList list(sorted, [&made] {
      auto memory = std::make_unique<platform::HeapTextBuffer>();
      made.push_back(memory.get());
      return memory;
    });
    EXPECT_EQ(TextOf(list), "");
    made.clear();
    for (const char* name : {"b", "a"}) list.AddItem(name);
    const NameList::Text text = list.TakeText();
    EXPECT_EQ(std::string(text.memory->Data(), text.size), sorted ? "a\r\nb\r\n" : "b\r\na\r\n");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], text.memory.get());
    EXPECT_EQ(list.ListCount(), 0u);
    list.AddItem("c");
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0u);
    EXPECT_EQ(TextOf(list), "");
    list.AddItem("d");  // and it fills again after either
    EXPECT_EQ(TextOf(list), "d\r\n");
  }
}

// Entries in `style`, each formatted from a path of its own.
void AddAll(NameList& list, const std::vector<std::string>& names, const EntryStyle& style) {
  for (const auto& name : names) list.AddFormatted(name, style);
}

TEST_F(NameListTest, LineEndsNaturalOrderAndQuotedEntries) {
  EntryStyle lf;
  lf.path = PathPart::kName;
  lf.line_end = LineEnd::kLf;
  for (const bool sorted : {false, true}) {
    NameList list(sorted);
    AddAll(list, {"/a/b", "/a/a"}, lf);
    EXPECT_EQ(list.EntryAfterOrdering(0),
              sorted ? "a" : "b");  // an entry is read without its line end
    EXPECT_EQ(TextOf(list), sorted ? "a\nb\n" : "b\na\n");
  }

  const std::vector<std::string> parts = {"/m/Teil 10", "/m/teil 2", "/m/Teil 1",
                                          "/m/Teil 02", "/m/x9",     "/m/x10"};
  NameList list(true);
  AddAll(list, parts, EntryStyle{});
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"/m/Teil 02", "/m/Teil 1", "/m/Teil 10",
                                                     "/m/teil 2", "/m/x10", "/m/x9"}));
  list.SetNaturalOrder(true);  // orders again by the value of the numbers; equal values tie
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"/m/Teil 1", "/m/teil 2", "/m/Teil 02",
                                                     "/m/Teil 10", "/m/x9", "/m/x10"}));

  // A quoted entry sorts where the name it stands for sorts, not by its quote: "'z'" first
  // for its own quote (punctuation before letters), "'b c'" among the b.
  EntryStyle quoted;
  quoted.path = PathPart::kName;
  quoted.shell_quoting = true;
  NameList names(true);
  AddAll(names, {"/q/zebra", "/q/b c", "/q/a", "/q/'z'", "/q/it's"}, quoted);
  EXPECT_EQ(Entries(names),
            (std::vector<std::string>{R"(''\''z'\''')", "a", "'b c'", R"('it'\''s')", "zebra"}));
}

// The order a sorted list must give: every pair compared by the collator on whole entries.
std::vector<std::string> CollatorOrder(std::vector<std::string> entries, const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(
      icu::Collator::createInstance(icu::Locale(locale), status));
  collator->setStrength(icu::Collator::SECONDARY);
  std::stable_sort(entries.begin(), entries.end(), [&](const std::string& a, const std::string& b) {
    UErrorCode s = U_ZERO_ERROR;
    return collator->compareUTF8(a, b, s) == UCOL_LESS;
  });
  return entries;
}

TEST_F(NameListTest, OrderIsTheCollatorsOnWholeEntriesWhateverTheyShare) {
  const std::vector<std::string> suffixes = {
      "a.txt", "A.TXT",          "ä.txt",         "b",    "B", "ß",  "ss", "Äpfel", "apfel", "zoo",
      "Zoo",   "e\u0301t\u00e9", "\u00e9t\u00e9", "10",   "9", "-x", "_x", " y",    "côte",  "coté",
      "cote",  "côté",           "日本",          "Ωmega"};
  for (const char* locale : {"de_DE.UTF-8", "fr_CA.UTF-8", "C"}) {
    setenv("LC_ALL", locale, 1);
    for (const char* prefix : {"/daten/Über/", "/daten/", "", "/x/côte/"}) {
      std::vector<std::string> entries;
      NameList list(true);
      for (const auto& suffix : suffixes) {
        entries.push_back(prefix + suffix);
        list.AddItem(entries.back());
      }
      entries.push_back("/anders/zoo");  // one entry that shares less
      list.AddItem(entries.back());
      EXPECT_EQ(Entries(list), CollatorOrder(entries, std::string(locale).substr(0, 5).c_str()))
          << locale << " " << prefix;
    }
  }
}

TEST_F(NameListTest, LongListsAreMergedInTheSameOrder) {
  // More entries than several sorted runs hold, so that every thread makes keys, with many
  // equal ones to show the ties' order; quoted too, as each thread unquotes for itself.
  EntryStyle quoted;
  quoted.shell_quoting = true;
  for (const bool quoting : {false, true}) {
    std::vector<std::string> names;
    NameList list(true);
    for (int i = 0; i < 100000; ++i) {
      names.push_back("/t/" + std::string(i % 2 ? "Name " : "name ") +
                      std::to_string((i * 7919) % 5003));
      list.AddFormatted(names.back(), quoting ? quoted : EntryStyle{});
    }
    std::vector<std::string> expected = CollatorOrder(names, "de_DE");
    for (std::string& name : expected) {
      if (!quoting) continue;
      std::string out(MaxQuotedLength(name.size()), '\0');
      out.resize(ShellQuoteInto(name, out.data()));
      name = out;
    }
    EXPECT_EQ(Entries(list), expected) << quoting;
  }
  EXPECT_GT(fake.events.yields, 0);
}

TEST_F(NameListTest, AStopWhileSortingOrWritingEndsTheWorkAndTheListStaysUsable) {
  std::vector<std::string> entries;
  NameList list(true);
  for (int i = 0; i < 100000; ++i) {
    entries.push_back("/t/" + std::to_string((i * 7919) % 100003));
    list.AddItem(entries.back());
  }
  int yields = 0;
  fake.events.on_yield = [&] {
    if (++yields == 3) RequestStop();
  };
  EXPECT_THROW(list.EntryAfterOrdering(0), WorkStopped);
  ClearStop();
  fake.events.on_yield = nullptr;
  EXPECT_EQ(Entries(list), CollatorOrder(entries, "de_DE"));
  // Stopped while its text is written out, early or late, when most of the list's own text
  // has given its memory back (it does where entries lie in about the list's order), it
  // keeps every entry as it was.
  list.Clear();
  entries.clear();
  for (int i = 0; i < 100000; ++i) {
    const std::string number = std::to_string(1000000 + i);
    entries.push_back("/t/" + std::string(i % 3 ? "Teil " : "teil ") + number.substr(1));
    list.AddItem(entries.back());
  }
  const std::vector<std::string> sorted = CollatorOrder(entries, "de_DE");
  for (const int stop_at : {1, 12}) {
    yields = 0;
    fake.events.on_yield = [&] {
      if (++yields == stop_at) RequestStop();
    };
    EXPECT_THROW(list.TakeText(), WorkStopped);
    ClearStop();
    fake.events.on_yield = nullptr;
    EXPECT_EQ(yields, stop_at);
    EXPECT_EQ(Entries(list), sorted) << stop_at;
  }
  std::string text;
  for (const std::string& entry : sorted) text += entry + "\r\n";
  EXPECT_EQ(TextOf(list), text);
}

// Pending paths become the same entries as added ones, in every style, where the entries
// fit where the paths lay and where they grow beyond (the rest moves out of the way); a style
// changed between two of them applies from there on.
TEST_F(NameListTest, PendingPathsBecomeTheEntriesThatAddingWouldGive) {
  const std::vector<std::string> paths = {"/D/a b.txt",  "/D/Straße/groß.txt",  "/D/x",
                                          "/D/it's.TXT", "/D/sub/Ärger.tar.gz", "/D/z"};
  EntryStyle full;
  EntryStyle name_lf;
  name_lf.path = PathPart::kName;
  name_lf.line_end = LineEnd::kLf;
  EntryStyle relative_upper;  // "ß" and "ä" grow as they are mapped
  relative_upper.path = PathPart::kRelative;
  relative_upper.relative_to = 3;
  relative_upper.letter_case = LetterCase::kUpper;
  relative_upper.without_extension = true;
  EntryStyle quoted;
  quoted.shell_quoting = true;
  const struct {
    const char* what;
    EntryStyle first, after;  // `after` from the fourth path on
  } cases[] = {
      {"full paths", full, full},
      {"names with LF", name_lf, name_lf},
      {"upper case, relative", relative_upper, relative_upper},
      {"quoted", quoted, quoted},
      {"full, then quoted", full, quoted},
      {"quoted, then names", quoted, name_lf},
  };
  for (const bool sorted : {false, true}) {
    for (const auto& c : cases) {
      NameList added(sorted);
      NameList pending(sorted);
      added.AddItem("/D");
      pending.AddItem("/D");
      for (const std::string& path : paths) pending.AddPending(path);
      EXPECT_EQ(pending.PendingCount(), paths.size());
      for (std::size_t k = 0; k < paths.size(); ++k) {
        const EntryStyle& style = k < 3 ? c.first : c.after;
        added.AddFormatted(paths[k], style);
        pending.CommitPending(style);
      }
      EXPECT_EQ(pending.PendingCount(), 0u);
      EXPECT_EQ(Entries(pending), Entries(added)) << c.what << (sorted ? ", sorted" : "");
      EXPECT_EQ(TextOf(pending), TextOf(added)) << c.what << (sorted ? ", sorted" : "");
    }
  }
}

// Pending paths left out leave the list as it was, and the list takes entries again.
TEST_F(NameListTest, DroppedPendingPathsLeaveNoTrace) {
  NameList list(false);
  list.AddItem("erst");
  list.AddPending("/D/a");
  list.AddPending("/D/b");
  list.DropPending();
  EXPECT_EQ(list.PendingCount(), 0u);
  list.AddItem("dann");
  EXPECT_EQ(TextOf(list), "erst\r\ndann\r\n");
}

}  // namespace
}  // namespace namvoro
