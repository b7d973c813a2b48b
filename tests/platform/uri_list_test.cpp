#include "platform/uri_list.h"

#include <gtest/gtest.h>

namespace namvoro::platform {
namespace {

using Paths = std::vector<std::string>;

TEST(LocalPathsFromUriList, FileLists) {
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
      {"", {}},
      {"# only a comment\r\n", {}},
  };
  for (const auto& c : cases) {
    const auto paths = LocalPathsFromUriList(c.uri_list);
    ASSERT_TRUE(paths.has_value()) << c.uri_list;
    EXPECT_EQ(*paths, c.expected) << c.uri_list;
  }
}

TEST(LocalPathsFromUriList, AnythingButLocalFilesIsNoFileList) {
  for (const char* uri_list :
       {"http://example.com/a", "trash:///a.txt", "file:///tmp/a\r\nhttp://example.com/b",
        "file://otherhost/tmp/a", "file://localhostx/tmp/a", "plain text"}) {
    EXPECT_FALSE(LocalPathsFromUriList(uri_list).has_value()) << uri_list;
  }
}

}  // namespace
}  // namespace namvoro::platform
