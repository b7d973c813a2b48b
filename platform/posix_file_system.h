#pragma once

#include <dirent.h>

#include <string>

#include "platform/platform.h"

namespace namvoro::platform {

class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem() = default;
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  int GetAttr(const std::string& path) override;
  const std::string& Dir(const std::string& path, int mask) override;
  const std::string& Dir() override;
  DirId ListedDirId() override;
  int EntryAttr(const std::string& full_path) override;
  EntryDetails Details(const std::string& path) override;
  ListingFunction ConcurrentLister() override;

 private:
  void CloseListing();

  DIR* dir_ = nullptr;
  std::string dir_path_;
  int mask_ = 0;
  DirId dir_id_;
  // The entry last returned by Dir(): its name as the file system spells it, and its type
  // from the listing (DT_UNKNOWN where the listing did not say).
  std::string entry_name_;
  unsigned char entry_type_ = DT_UNKNOWN;
};

// The whole listing of the directory `path` (ending in the separator), as ListingFunction
// describes it: entry types from the listing, links and unknown types looked up, and each
// entry's details with `with_details`.
Listing ReadPosixListing(const std::string& path, bool with_details);

// A German reason for the system error `err`, as shown to the user.
std::string ReasonText(int err);

// The process's working folder, byte for byte; "" when it cannot be read (it was deleted).
std::string CurrentDirectory();

}  // namespace namvoro::platform
