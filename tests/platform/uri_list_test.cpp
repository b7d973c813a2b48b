#include "platform/uri_list.h"

#include <gtest/gtest.h>

namespace namvoro::platform {
namespace {

using Paths = std::vector<std::string>;

TEST(ItemsFromUriList, FileLists) {
  const struct {
    const char* uri_list;
    Paths expected;
  } cases[] = {
      {"file:///home/anna/a.txt\r\nfile:///home/anna/Neu/\r\n",
       {"/home/anna/a.txt", "/home/anna/Neu"}},
      {"# comment\r\nfile://localhost/tmp/x\r\n", {"/tmp/x"}},
      {"file:///tmp/Gr%C3%BC%C3%9Fe%20und%20mehr", {"/tmp/Grüße und mehr"}},
      // The bytes as they stand, text or not; whether they can be used is decided later.
      {"file:///tmp/caf%E9", {"/tmp/caf\xE9"}},
      {"file:///tmp/a%0Ab", {"/tmp/a\nb"}},
      {"file:///tmp/wer%3F%2A", {"/tmp/wer?*"}},
      {"file:///etc/passwd%00.txt", {std::string("/etc/passwd\0.txt", 16)}},
      {"file:///", {"/"}},
      {"file:/tmp/short", {"/tmp/short"}},
      // A byte order mark at the start is no part of the first URI.
      {"\xEF\xBB\xBF"
       "file:///tmp/a\r\n",
       {"/tmp/a"}},
      {"", {}},
      {"# only a comment\r\n", {}},
  };
  for (const auto& c : cases) {
    const auto items = ItemsFromUriList(c.uri_list);
    ASSERT_TRUE(items.has_value()) << c.uri_list;
    EXPECT_EQ(items->paths, c.expected) << c.uri_list;
    EXPECT_TRUE(items->elsewhere.empty()) << c.uri_list;
  }
}

// A file manager's trash, recent files and network places sit beside local files in one
// list: the local ones are taken, the others kept as they stand to be named to the user.
TEST(ItemsFromUriList, ItemsElsewhereAreKeptApartWebLinksAloneAreNoFileList) {
  const struct {
    const char* uri_list;
    Paths paths;
    Paths elsewhere;
  } cases[] = {
      {"file:///tmp/a\r\ntrash:///weg.txt\r\nfile:///tmp/b\r\n",
       {"/tmp/a", "/tmp/b"},
       {"trash:///weg.txt"}},
      {"\xEF\xBB\xBF# Kopiert\r\nrecent:///x.odt\r\nsftp://anna@host/home/anna/y\r\n"
       "smb://server/share/z\r\nfile://otherhost/tmp/q\r\n",
       {},
       {"recent:///x.odt", "sftp://anna@host/home/anna/y", "smb://server/share/z",
        "file://otherhost/tmp/q"}},
      {"file:///tmp/a\r\nhttp://example.com/b", {"/tmp/a"}, {"http://example.com/b"}},
  };
  for (const auto& c : cases) {
    const auto items = ItemsFromUriList(c.uri_list);
    ASSERT_TRUE(items.has_value()) << c.uri_list;
    EXPECT_EQ(items->paths, c.paths) << c.uri_list;
    EXPECT_EQ(items->elsewhere, c.elsewhere) << c.uri_list;
  }
  for (const char* uri_list :
       {"http://example.com/a", "https://a.example/\r\nhttp://b.example/", "plain text"}) {
    EXPECT_FALSE(ItemsFromUriList(uri_list).has_value()) << uri_list;
  }
}

}  // namespace
}  // namespace namvoro::platform
