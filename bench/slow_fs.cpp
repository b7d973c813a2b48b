// A file system like a share over the network, for the benchmarks: a read-only view of a
// folder that answers every read of a folder's listing only after a delay, as a server at a
// few milliseconds' distance does. Requests are answered on many threads, as a network file
// system answers many at once.
//   bench_slow_fs <folder> <mount point> <delay in ms> [FUSE options ...]
// Runs until the mount point is unmounted (fusermount3 -u) or the program is ended.
#define FUSE_USE_VERSION 312
#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string g_source;
std::chrono::microseconds g_delay{0};

std::string Source(const char* path) {
  return g_source + path;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* /*info*/) {
  return lstat(Source(path).c_str(), st) == 0 ? 0 : -errno;
}

int OpenDir(const char* path, fuse_file_info* info) {
  DIR* dir = opendir(Source(path).c_str());
  if (dir == nullptr) return -errno;
  info->fh = reinterpret_cast<std::uint64_t>(dir);
  return 0;
}

// The whole listing in one answer, after the delay: the entries' types come with it, as a
// network file system gives them.
int ReadDir(const char* /*path*/, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/,
            fuse_file_info* info, fuse_readdir_flags /*flags*/) {
  std::this_thread::sleep_for(g_delay);
  DIR* dir = reinterpret_cast<DIR*>(info->fh);
  rewinddir(dir);
  while (const dirent* entry = readdir(dir)) {
    struct stat st {};
    st.st_ino = entry->d_ino;
    st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
  }
  return 0;
}

int ReleaseDir(const char* /*path*/, fuse_file_info* info) {
  closedir(reinterpret_cast<DIR*>(info->fh));
  return 0;
}

int Open(const char* path, fuse_file_info* info) {
  if ((info->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  const int fd = open(Source(path).c_str(), info->flags);
  if (fd < 0) return -errno;
  info->fh = static_cast<std::uint64_t>(fd);
  return 0;
}

int Read(const char* /*path*/, char* buffer, std::size_t size, off_t offset, fuse_file_info* info) {
  const ssize_t got = pread(static_cast<int>(info->fh), buffer, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int Release(const char* /*path*/, fuse_file_info* info) {
  close(static_cast<int>(info->fh));
  return 0;
}

int ReadLink(const char* path, char* buffer, std::size_t size) {
  const ssize_t got = readlink(Source(path).c_str(), buffer, size - 1);
  if (got < 0) return -errno;
  buffer[got] = '\0';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <folder> <mount point> <delay in ms> [FUSE options ...]\n",
                 argv[0]);
    return 2;
  }
  char* real = realpath(argv[1], nullptr);
  if (real == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  g_source = real;
  std::free(real);
  g_delay = std::chrono::microseconds(static_cast<long>(std::atof(argv[3]) * 1000));

  fuse_operations operations{};
  operations.getattr = GetAttr;
  operations.opendir = OpenDir;
  operations.readdir = ReadDir;
  operations.releasedir = ReleaseDir;
  operations.open = Open;
  operations.read = Read;
  operations.release = Release;
  operations.readlink = ReadLink;

  // Read-only, and many threads at once, as a share answers many requests at a time; the
  // kernel keeps no listing, so that every walk waits for every folder.
  std::vector<char*> args{argv[0], const_cast<char*>("-o"), const_cast<char*>("ro")};
  for (int i = 4; i < argc; ++i) args.push_back(argv[i]);
  fuse_args fuse_arguments = FUSE_ARGS_INIT(static_cast<int>(args.size()), args.data());
  fuse* fs = fuse_new(&fuse_arguments, &operations, sizeof(operations), nullptr);
  if (fs == nullptr) return 1;
  if (fuse_mount(fs, argv[2]) != 0) {
    fuse_destroy(fs);
    return 1;
  }
  fuse_set_signal_handlers(fuse_get_session(fs));
  constexpr unsigned kThreads = 64;
  fuse_loop_config* config = fuse_loop_cfg_create();
  fuse_loop_cfg_set_max_threads(config, kThreads);
  fuse_loop_cfg_set_idle_threads(config, kThreads);
  const int status = fuse_loop_mt(fs, config);
  fuse_loop_cfg_destroy(config);
  fuse_remove_signal_handlers(fuse_get_session(fs));
  fuse_unmount(fs);
  fuse_destroy(fs);
  return status == 0 ? 0 : 1;
}
