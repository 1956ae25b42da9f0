/*
 * Records each requested command line and then, when an editor is configured, runs that editor in
 * place of the named program. Both Start overloads record first, so an entry remains even when
 * nothing is started or the start fails. They differ in whether the arguments are split out of one
 * string or taken as given.
 */
#include "ProcessLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "FileError.h"

extern char** environ;

namespace winsys {
namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Starts the program detached: an intermediate child spawns it and exits at
// once, so the viewer is never left behind as a zombie of this process.
bool SpawnDetached(const std::vector<std::string>& arguments) {
  // The pointers borrow the strings' own buffers, so the arguments must outlive the spawn; the
  // null pointer ends the list.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    pid_t viewer = 0;
    const int started = ::posix_spawnp(&viewer, argv[0], nullptr, nullptr, argv.data(), environ);
    ::_exit(started == 0 ? 0 : 127);
  }
  // This waits for the intermediate child alone, whose exit code 0 means the spawn worked. The
  // viewer's own exit code is not seen.
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// Quotes are dropped but mark an argument as begun, so a "b c" "" gives three arguments: a, b c
// and an empty one. An unclosed quote groups up to the end.
std::vector<std::string> ProcessLauncher::SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments;
  std::string current;
  bool inQuotes = false, inArgument = false;
  for (char c : commandLine) {
    if (c == '"') {
      inQuotes = !inQuotes;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (inArgument) arguments.push_back(std::move(current));
      // A moved-from string has unspecified content, so it is cleared before reuse.
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

void ProcessLauncher::Start(std::string_view commandLine) {
  Log().emplace_back(commandLine);
  const char* editor = std::getenv("KESMAR_EDITOR");
  if (editor == nullptr || *editor == '\0') return;
  std::vector<std::string> arguments = SplitCommandLine(commandLine);
  if (arguments.empty()) return;
  arguments.front() = editor;
  if (!SpawnDetached(arguments))
    RaiseFileError(ole::rt::kFileNotFound, "ProcessLauncher::Start", editor);
}

void ProcessLauncher::Start(std::string_view program, const std::vector<std::string>& arguments) {
  std::string recorded(program);
  for (const std::string& argument : arguments) recorded += " \"" + argument + "\"";
  Log().push_back(std::move(recorded));
  const char* editor = std::getenv("KESMAR_EDITOR");
  if (editor == nullptr || *editor == '\0') return;
  std::vector<std::string> command{editor};
  command.insert(command.end(), arguments.begin(), arguments.end());
  if (!SpawnDetached(command)) RaiseFileError(ole::rt::kFileNotFound, "ProcessLauncher::Start", editor);
}

const std::vector<std::string>& ProcessLauncher::CommandLines() { return Log(); }

void ProcessLauncher::ClearCommandLines() { Log().clear(); }

}  // namespace winsys
