#include "collect/name_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace namvoro {
namespace {

std::vector<std::string> Entries(NameList& list) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < list.ListCount(); ++k) out.emplace_back(list.List(k));
  return out;
}

class NameListTest : public ::testing::Test {
 protected:
  NameListTest() { setenv("LC_ALL", "de_DE.UTF-8", 1); }
  ~NameListTest() override { unsetenv("LC_ALL"); }
};

TEST_F(NameListTest, UnsortedKeepsOrderOfAdditionAndDuplicates) {
  NameList list(false);
  for (const char* name : {"b", "A", "b", ""}) list.AddItem(name);
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"b", "A", "b", ""}));
  EXPECT_EQ(list.JoinLines(), "b\r\nA\r\nb\r\n\r\n");
}

TEST_F(NameListTest, SortedIgnoresCaseKeepsTiesInOrderOfAddition) {
  NameList list(true);
  for (const char* name : {"zebra", "Äpfel", "b.txt", "apfel", "B.TXT", "Apfel", "10", "2"}) {
    list.AddItem(name);
  }
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"10", "2", "apfel", "Apfel", "Äpfel", "b.txt",
                                                     "B.TXT", "zebra"}));
  list.AddItem("aaa");  // an addition after reading orders again
  EXPECT_EQ(list.List(0), "10");
  EXPECT_EQ(list.List(2), "aaa");
}

TEST_F(NameListTest, JoinEndsEveryLineWithCrLfAndClearEmpties) {
  NameList list(true);
  EXPECT_EQ(list.JoinLines(), "");
  list.AddItem("b");
  list.AddItem("a");
  EXPECT_EQ(list.JoinLines(), "a\r\nb\r\n");
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0u);
  EXPECT_EQ(list.JoinLines(), "");
}

}  // namespace
}  // namespace namvoro
