// Small path and text routines shared by the help search and the about dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace namvoro::ORBSAMMLUNG2DIVFU {

// The folder that holds the running program file, always ending in the path separator; a
// program in the root folder gives the root itself.
std::string AppDirectory();

// `path` with the path separator appended unless its last character already is one. The
// empty path has no last character, so it becomes the separator alone.
std::string AddBackslash(const std::string& path);

// `first` when `flag` is non-zero, otherwise `second`.
std::string PickString(const std::string& first, std::int16_t flag, const std::string& second);

}  // namespace namvoro::ORBSAMMLUNG2DIVFU

namespace namvoro {

// A count with its digits grouped by thousands the German way: 1234567 gives "1.234.567".
std::string GroupThousands(std::size_t n);

}  // namespace namvoro
