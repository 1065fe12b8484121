// A child process as the user nobody, reporting back through a pipe.
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// Forks a child that runs the body and sends its failure text through a pipe; the parent reads
// that text, collects the exit status and makes a test result of both. When root runs the tests,
// the child takes the same ids that files are handed to, so owner and process match.
constexpr uid_t nobodyUser = 65534;
constexpr gid_t nobodyGroup = 65534;

bool runningAsRoot() { return ::geteuid() == 0; }

}  // namespace

::testing::AssertionResult asUnprivilegedUser(const std::function<std::string()>& body) {
  int report[2];
  if (::pipe(report) != 0) return ::testing::AssertionFailure() << "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return ::testing::AssertionFailure() << "no child process";
  if (child == 0) {
    ::close(report[0]);
    std::string failure;
    // The groups go first, because after setuid the process has no right left to change them.
    if (runningAsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 ||
                            ::setuid(nobodyUser) != 0)) {
      failure = "cannot become the user nobody";
    } else {
      failure = body();
    }
    std::size_t done = 0;
    // A write may take only part of the text, so the rest is sent again from where it stopped.
    while (done < failure.size()) {
      const ssize_t put = ::write(report[1], failure.data() + done, failure.size() - done);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    ::_exit(failure.empty() ? 0 : 1);
  }
  ::close(report[1]);
  std::string failure;
  char buffer[512];
  // Reading to the end before waitpid keeps a child with a long text from blocking on a full pipe.
  for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, static_cast<std::size_t>(got));
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "the child process died (status " << status << ")";
  if (WEXITSTATUS(status) != 0 || !failure.empty()) return ::testing::AssertionFailure() << failure;
  return ::testing::AssertionSuccess();
}

void handToUnprivilegedUser(const std::filesystem::path& path) {
  if (!runningAsRoot()) return;
  [[maybe_unused]] int ignored = ::lchown(path.c_str(), nobodyUser, nobodyGroup);
  // A link to a directory stops here, so only the link itself changes owner.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    ignored = ::lchown(entry.path().c_str(), nobodyUser, nobodyGroup);
  }
}
