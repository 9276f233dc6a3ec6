// A commit over two databases stopped where a kill can leave it: its
// super-journal written beside the main database, the journals naming it,
// none of them removed. The engine runs on a file system of its own that
// refuses to delete super-journals and journals meanwhile, so the commit
// fails at its last step with everything still in place.
#pragma once

#include <filesystem>
#include <string>

namespace kaldu::test {

// Runs `script` as one transaction on `main` with `attached` attached as
// "b" (made when missing), stopped as above. Empty when it got there, else
// what went wrong first.
std::string leaveStoppedCommit(const std::filesystem::path& main, const std::filesystem::path& attached,
                               const std::string& script);

}  // namespace kaldu::test
