/*
 * Runs a command through posix_spawnp with standard input and error on /dev/null. It reads
 * standard output through a pipe until end of file, then waits for the child.
 */
#include "platform/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

extern char** environ;

namespace trevanto {

ProgramResult run_program(const std::vector<std::string>& command) {
  ProgramResult result;
  int pipe_ends[2];
  // An empty command or a failed pipe returns the defaults: not started, exit code -1, no output.
  if (command.empty() || pipe(pipe_ends) != 0)
    return result;
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The write end is closed here so that read sees end of file once the child exits.
  close(pipe_ends[1]);
  if (spawned == 0) {
    char block[4096];
    ssize_t got = 0;
    while ((got = read(pipe_ends[0], block, sizeof block)) > 0)
      result.output.append(block, static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  if (spawned != 0)
    return result;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit status 127, the shell's status for a command not found, counts as not started; a child
  // ended by a signal leaves exit_code -1.
  result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace trevanto
