// Makes a reference tree for the benchmarks: about `entries` files and folders, about 20
// files per folder, at most 6 levels deep, names in mixed case, a few percent with letters
// beyond ASCII and about one percent beginning with a dot. The same arguments always give the
// same tree.
//   bench_make_tree <folder> <entries> [scattered]
// Made in walk order, the tree's inodes and folder blocks lie on the disk in the order a walk
// reads them. "scattered" makes a tree of folders of 19 files (20 entries for each folder)
// and creates its entries in random order across all folders (a folder just before its first
// entry), so that neither inodes nor folder blocks lie in walk order, as in a tree that grew
// over years.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

struct Planned {
  std::string path;
  long parent;  // index of the folder that holds it; -1 for the root's entries
  bool folder;
  bool made;
};

bool Make(std::vector<Planned>& plan, long index) {
  Planned& entry = plan[static_cast<std::size_t>(index)];
  if (entry.made) return true;
  if (entry.parent >= 0 && !Make(plan, entry.parent)) return false;
  if (entry.folder) {
    if (mkdir(entry.path.c_str(), 0755) != 0) return false;
  } else {
    const int fd = open(entry.path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
  }
  entry.made = true;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool scattered = argc == 4 && std::strcmp(argv[3], "scattered") == 0;
  if (argc != 3 && !scattered) {
    std::fprintf(stderr, "usage: %s <folder> <entries> [scattered]\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  const long wanted = std::atol(argv[2]);
  if (mkdir(root.c_str(), 0755) != 0) {
    std::perror(root.c_str());
    return 1;
  }
  std::vector<Planned> plan;
  const auto add = [&plan](const std::string& folder, long parent, bool is_folder) {
    const long index = static_cast<long>(plan.size());
    plan.push_back({folder + "/" + Name(is_folder ? "" : ".txt", index), parent, is_folder, false});
    return index;
  };
  if (!scattered) {
    // Breadth first, so the tree fills level by level up to its depth limit.
    struct Folder {
      std::string path;
      long index;
      int depth;
    };
    std::vector<Folder> queue{{root, -1, 0}};
    for (std::size_t next = 0; next < queue.size() && static_cast<long>(plan.size()) < wanted;
         ++next) {
      const Folder folder = queue[next];
      for (int i = 0; i < kFilesPerFolder && static_cast<long>(plan.size()) < wanted; ++i) {
        add(folder.path, folder.index, false);
      }
      if (folder.depth + 1 >= kMaxDepth) continue;
      for (int i = 0; i < kFoldersPerFolder && static_cast<long>(plan.size()) < wanted; ++i) {
        const long index = add(folder.path, folder.index, true);
        queue.push_back({plan[static_cast<std::size_t>(index)].path, index, folder.depth + 1});
      }
    }
  } else {
    // The folders first, breadth first with 9 below each, then 19 files in each folder and
    // the root: 20 entries for each folder.
    constexpr int kScatteredFiles = 19;
    const long folders = wanted / (kScatteredFiles + 1);
    std::vector<long> holders{-1};  // the root, then each folder
    for (std::size_t next = 0; static_cast<long>(holders.size()) - 1 < folders; ++next) {
      const long parent = holders[next];
      const std::string path = parent < 0 ? root : plan[static_cast<std::size_t>(parent)].path;
      for (int i = 0; i < kFoldersPerFolder && static_cast<long>(holders.size()) - 1 < folders;
           ++i) {
        holders.push_back(add(path, parent, true));
      }
    }
    for (const long holder : holders) {
      const std::string path = holder < 0 ? root : plan[static_cast<std::size_t>(holder)].path;
      for (int i = 0; i < kScatteredFiles; ++i) add(path, holder, false);
    }
  }
  std::vector<long> order(plan.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<long>(i);
  if (scattered) std::shuffle(order.begin(), order.end(), g_random);
  long made = 0;
  for (const long index : order) {
    if (Make(plan, index)) ++made;
  }
  std::printf("%ld entries in %s\n", made, root.c_str());
  return 0;
}
