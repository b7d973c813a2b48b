/*
 * Scripted file system and platform installer for tests. Nodes sit in a map keyed by full path;
 * Find and Resolve follow directory links by rewriting a path's parent to the link's target.
 * Dir(path, mask) opens one resolved node and Dir() then yields its children until an empty name;
 * SlowListing serves other threads and counts live reads so the destructor can wait. FakePlatform
 * installs the fakes for its lifetime.
 */
#include "tests/support/fakes.h"

#include "platform/posix_file_system.h"
#include "run/program_state.h"

#include <cerrno>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

namespace namvoro::testing {
namespace {

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // For "/a/b" the last slash is at 2, giving "/a"; for "/a" it is at 0, which gives the root.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The errno value that a real file system gives for an error class, as a stand-in's reason.
int UsualErrno(int number) {
  switch (number) {
    case platform::kErrFileNotFound:
      return ENOENT;
    case platform::kErrPathFileAccess:
      return EACCES;
    case platform::kErrPathNotFound:
      return ENOTDIR;
    default:
      return EIO;
  }
}

[[noreturn]] void Fail(int number, const std::string& path, int err = 0) {
  // A nonzero err wins; otherwise Fail(kErrFileNotFound, p) carries the reason text of ENOENT.
  throw platform::PlatformError(number, path,
                                platform::ReasonText(err != 0 ? err : UsualErrno(number)));
}

}  // namespace

void FakeFileSystem::Add(const std::string& path, Node node) {
  // Inodes count up from 2 after the root's 1; a missing parent throws std::out_of_range before
  // anything is stored.
  node.inode = next_inode_++;
  nodes_.at(ParentOf(path)).children.push_back(NameOf(path));
  nodes_[path] = std::move(node);
}

void FakeFileSystem::AddDir(const std::string& path) {
  Add(path, Node{true, path, {}, {}, {}, 0, {}});
}

void FakeFileSystem::AddFile(const std::string& path) {
  Add(path, Node{false, path, {}, {}, {}, 0, {}});
}

void FakeFileSystem::AddDirLink(const std::string& path, const std::string& target) {
  Add(path, Node{true, target, {}, {}, {}, 0, {}});
}

const FakeFileSystem::Node& FakeFileSystem::Find(const std::string& path) const {
  const std::string plain = WithoutTrailingSeparator(path);
  if (const auto it = nodes_.find(plain); it != nodes_.end()) return it->second;
  if (plain.size() > 1) {
    // A path through a link: look the name up in the folder the link stands for.
    const Node& parent = Resolve(ParentOf(plain));
    // For a link "/l" to "/d", "/l/f" is missing, "/l" resolves to "/d", and "/d/f" is looked up;
    // the root target drops to "" to avoid "//".
    const std::string inside = (parent.target == "/" ? "" : parent.target) + "/" + NameOf(plain);
    if (const auto it = nodes_.find(inside); it != nodes_.end()) return it->second;
  }
  Fail(platform::kErrFileNotFound, path);
}

const FakeFileSystem::Node& FakeFileSystem::Resolve(const std::string& path) const {
  const Node& node = Find(path);
  // The address test ends the chain when a path through a link reached its target: "/l/e" finds
  // "/d/e", whose target differs from that path yet is the same node.
  if (node.target != WithoutTrailingSeparator(path) && nodes_.count(node.target) != 0 &&
      &nodes_.at(node.target) != &node) {
    return Resolve(node.target);
  }
  return node;
}

int FakeFileSystem::GetAttr(const std::string& path) {
  const Node& node = Find(path);
  if (node.attr_error.number != 0) Fail(node.attr_error.number, path, node.attr_error.err);
  return node.directory ? platform::kDirectory : platform::kArchive;
}

const std::string& FakeFileSystem::Dir(const std::string& path, int /*mask*/) {
  // Cleared first so that a failing open leaves no listing, and Dir() then yields empty names.
  listing_ = nullptr;
  const Node& node = Resolve(path);
  if (!node.directory) Fail(platform::kErrPathNotFound, path);
  if (node.list_error.number != 0) Fail(node.list_error.number, path, node.list_error.err);
  listed.push_back(path);
  listing_ = &node;
  listed_id_ = platform::DirId{1, node.inode};
  next_child_ = 0;
  return Dir();
}

const std::string& FakeFileSystem::Dir() {
  name_.clear();
  if (listing_ == nullptr) return name_;
  if (next_child_ == listing_->children.size()) {
    // Copied because listing_ is cleared first, so later calls return empty instead of failing
    // again.
    const Failure read_error = listing_->read_error;
    listing_ = nullptr;
    if (read_error.number != 0) Fail(read_error.number, listed.back(), read_error.err);
    return name_;
  }
  name_ = listing_->children[next_child_++];
  return name_;
}

void FakeFileSystem::ListSlowly(std::chrono::milliseconds delay, std::set<std::string> hanging) {
  delay_ = delay;
  hanging_ = std::move(hanging);
}

void FakeFileSystem::Release() {
  const std::lock_guard lock(mutex_);
  released_flag_ = true;
  released_.notify_all();
}

FakeFileSystem::~FakeFileSystem() {
  // Reads left to finish on their own still run in this object.
  Release();
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return reads_now_ == 0; });
}

platform::ListingFunction FakeFileSystem::ConcurrentLister() {
  if (delay_.count() == 0) return nullptr;
  return [this](const std::string& path, bool with_details) {
    return SlowListing(path, with_details);
  };
}

platform::Listing FakeFileSystem::SlowListing(const std::string& path, bool with_details) {
  {
    std::unique_lock lock(mutex_);
    // The peak goes to an atomic so MostReadsAtOnce reads it without the lock.
    most_reads_at_once_ = std::max(most_reads_at_once_.load(), ++reads_now_);
    if (hanging_.count(WithoutTrailingSeparator(path)) != 0) {
      released_.wait(lock, [this] { return released_flag_; });
    }
  }
  // Sleeps outside the lock so that reads overlap.
  std::this_thread::sleep_for(delay_);
  platform::Listing listing;
  try {
    const Node& node = Resolve(path);
    if (!node.directory) Fail(platform::kErrPathNotFound, path);
    if (node.list_error.number != 0) Fail(node.list_error.number, path, node.list_error.err);
    listing.opened = true;
    listing.id = platform::DirId{1, node.inode};
    for (const std::string& name : node.children) {
      int attr = -1;
      try {
        // Joined without a separator, so the child is found only when path ends in "/". GetAttr is
        // called directly, so before_entry_attr does not run here.
        attr = GetAttr(path + name);
      } catch (const platform::PlatformError& e) {
        // Recorded at listing.size() before Add, which is the index the entry is about to take;
        // its attribute stays -1.
        listing.entry_failures.emplace_back(listing.size(), e);
      }
      listing.Add(name, attr);
      if (with_details) listing.details.push_back(Details(path + name));
    }
    // Raised after all children were added, so opened stays true.
    if (node.read_error.number != 0) Fail(node.read_error.number, path, node.read_error.err);
  } catch (const platform::PlatformError& e) {
    listing.failure = e;
  }
  const std::lock_guard lock(mutex_);
  // Wakes the destructor once no read is left.
  if (--reads_now_ == 0) idle_.notify_all();
  return listing;
}

platform::DirId FakeFileSystem::ListedDirId() {
  return listed_id_;
}

int FakeFileSystem::EntryAttr(const std::string& full_path) {
  // Runs before the read, so a test can change or remove the node in between.
  if (before_entry_attr) before_entry_attr(full_path);
  return GetAttr(full_path);
}

platform::EntryDetails FakeFileSystem::Details(const std::string& path) {
  try {
    const Node& node = Resolve(path);
    // Missing nodes and nodes set to fail both give default details; no PlatformError leaves this
    // method.
    if (node.details_fail) return {};
    return platform::EntryDetails{node.size, node.modified};
  } catch (const platform::PlatformError&) {
    return {};
  }
}

std::optional<platform::Place> FakePlaces::Resolve(const std::string& uri) {
  const auto found = uris.find(uri);
  if (found == uris.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> FakePlaces::Shown(const std::string& path) {
  const auto found = shown_paths.find(path);
  if (found == shown_paths.end()) return std::nullopt;
  return found->second;
}

FakePlatform::FakePlatform() : previous_(platform::Current()) {
  platform::Services services{&files,    &clipboard, &messages, &sound,  &events,
                              &settings, &windowing, &shell,    &system, {}};
  services.clock = &clock;
  services.places = &places;
  platform::Install(services);
  ResetProgramState();
}

void FakePlatform::UseFiles(platform::FileSystem* other) {
  platform::Services services = platform::Current();
  // Starting from the current services keeps what UseSettings or UseForms put in; nullptr brings
  // back the scripted file system.
  services.files = other != nullptr ? other : &files;
  platform::Install(services);
}

void FakePlatform::UseSettings(platform::SettingsStore* other) {
  platform::Services services = platform::Current();
  services.settings = other;
  platform::Install(services);
}

void FakePlatform::UseForms(platform::Forms forms) {
  platform::Services services = platform::Current();
  services.forms = std::move(forms);
  platform::Install(services);
}

FakePlatform::~FakePlatform() {
  // The earlier services are reinstalled only when they had a file system.
  if (previous_.files != nullptr) platform::Install(previous_);
  ResetProgramState();
}

}  // namespace namvoro::testing
