// Rows of a test table that run a program as the unprivileged user nobody (uid and gid 65534),
// to meet folders it may not write; becoming nobody needs root.
#pragma once

#include <string>

namespace namvoro::testing {

// Lets nobody reach `folder`, which the test's user made, and says whether rows as nobody can
// run here.
bool PrepareForNobody(const std::string& folder);

// Calls `run` for each of `rows` that can run here, after letting nobody reach `folder`; a
// row tells its user by its member `as_nobody`. Returns how many rows it left out.
template <typename Rows, typename Run>
int RunRowsAsTheirUser(const std::string& folder, const Rows& rows, Run run) {
  const bool nobody_runs = PrepareForNobody(folder);
  int left_out = 0;
  for (const auto& row : rows) {
    if (row.as_nobody && !nobody_runs) {
      ++left_out;
    } else {
      run(row);
    }
  }
  return left_out;
}

}  // namespace namvoro::testing
