/*
 * Starts `program` with posix_spawn, its standard input and output on /dev/null, and its standard
 * error on a temporary file when `error_output` is given, then blocks until the child ends. The
 * child gets this process's environment minus the crash and power shim settings, LD_PRELOAD and
 * ASAN_OPTIONS, so only `extra_environment` can turn a shim on.
 */
#include "tests/support/cli_process.h"

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

extern char** environ;

namespace trevanto::test {

RunResult run_cli(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& extra_environment, std::string* error_output) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string text = *variable;
    if (!text.starts_with("TREVANTO_CRASH") && !text.starts_with("TREVANTO_POWER") &&
        !text.starts_with("LD_PRELOAD") && !text.starts_with("ASAN_OPTIONS"))
      environment.push_back(text);
  }
  // A preloaded library comes before the sanitizer runtime: tell it that is fine.
  environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
  for (const auto& variable : extra_environment)
    environment.push_back(variable);
  // These pointers point into `environment` and `words`, which stay unchanged until posix_spawn
  // returns.
  std::vector<char*> envp;
  for (auto& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);

  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char error_file[] = "/tmp/trevanto-stderr-XXXXXX";
  // mkstemp fills in the XXXXXX of `error_file` in place, so the name unlink removes later is the
  // real one; if it fails, standard error goes to /dev/null.
  const int error_fd = error_output ? mkstemp(error_file) : -1;
  if (error_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, error_fd, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    throw std::runtime_error("cannot start " + program);
  int status = 0;
  waitpid(child, &status, 0);
  if (error_fd >= 0) {
    error_output->clear();
    char block[4096];
    ssize_t read_bytes = 0;
    // The child's duplicated descriptor shares this file offset, which its writes left at the end,
    // so reading has to start by rewinding.
    lseek(error_fd, 0, SEEK_SET);
    while ((read_bytes = read(error_fd, block, sizeof block)) > 0)
      error_output->append(block, static_cast<std::size_t>(read_bytes));
    close(error_fd);
    unlink(error_file);
  }
  RunResult result;
  // Only death by SIGKILL, the way the crash shim dies, counts as killed; any other signal leaves
  // exit_code at -1.
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace trevanto::test
#endif
