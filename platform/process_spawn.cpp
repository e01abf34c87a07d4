/*
 * Starts programs through posix_spawn, handing over an argument array and this program's
 * environment. SpawnDetached returns as soon as the child is started and keeps no pid, so ended
 * children stay as zombies until ReapEndedChildren collects them. RunAndRead instead reads the
 * child's output through a pipe to its end and waits for that child itself.
 */
#include "platform/process_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// The pointers lead into the caller's strings, which must stay alive and unchanged until the spawn
// call returns. The null entry ends the list: a program with one argument gives three entries.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args, const std::string& workdir,
                   bool searchPath, std::string* error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder changes in the child before the program is started, so a relative program path with
  // a slash is resolved from workdir.
  if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
  // The child starts with no signal held back, whatever this program holds.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> argv = Argv(program, args);
  pid_t pid = 0;
  int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                      : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // posix_spawn returns its error number rather than setting errno.
    if (error) *error = std::strerror(rc);
    return false;
  }
  return true;
}

std::optional<std::string> RunAndRead(const std::string& program, const std::vector<std::string>& args) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = Argv(program, args);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  // Our copy of the write end must be closed after the spawn, or the read loop would wait for an
  // end of file that cannot come.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (rc != 0) {
    ::close(pipeFds[0]);
    return std::nullopt;
  }
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Output past the limit is read but dropped; if reading stopped, a child with more to say
    // would block on a full pipe and not end. The last block kept may overshoot 65536 by up to
    // 4095 bytes.
    if (out.size() < 65536) out.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

void ReapEndedChildren() {
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}
