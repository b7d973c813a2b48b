// Makes a reference tree for the benchmarks: about `entries` files and folders, about 20
// files per folder, at most 6 levels deep, names in mixed case, a few percent with letters
// beyond ASCII and about one percent beginning with a dot. The same arguments always give the
// same tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFilesPerFolder = 20;
constexpr int kFoldersPerFolder = 9;
constexpr int kMaxDepth = 6;

std::mt19937 g_random(20261212);

std::string Name(const char* kind, long number) {
  static const char* const kWords[] = {"Bericht", "foto",     "Daten", "notiz",   "Archiv",
                                       "README",  "Rechnung", "scan",  "Projekt", "bild"};
  static const char* const kWide[] = {"Grüße", "Übersicht", "straße", "café", "日本", "Ærø"};
  std::string name;
  const unsigned roll = g_random() % 100;
  if (roll == 0) name = ".";
  name += roll < 4 ? kWide[g_random() % 6] : kWords[g_random() % 10];
  name += "_" + std::to_string(number) + kind;
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder> <entries>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  const long wanted = std::atol(argv[2]);
  if (mkdir(root.c_str(), 0755) != 0) {
    std::perror(root.c_str());
    return 1;
  }
  long made = 0;
  // Breadth first, so the tree fills level by level up to its depth limit.
  std::vector<std::pair<std::string, int>> queue{{root, 0}};
  for (std::size_t next = 0; next < queue.size() && made < wanted; ++next) {
    const auto [folder, depth] = queue[next];
    for (int i = 0; i < kFilesPerFolder && made < wanted; ++i, ++made) {
      const std::string path = folder + "/" + Name(".txt", made);
      const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    if (depth + 1 >= kMaxDepth) continue;
    for (int i = 0; i < kFoldersPerFolder && made < wanted; ++i, ++made) {
      const std::string path = folder + "/" + Name("", made);
      if (mkdir(path.c_str(), 0755) == 0) queue.emplace_back(path, depth + 1);
    }
  }
  std::printf("%ld entries in %s\n", made, root.c_str());
  return 0;
}
