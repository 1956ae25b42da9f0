// Starting a program with a file, as the system starts the text editor on a
// list it wrote: the command line is the editor's name followed by the file
// name in double quotes ("NOTEPAD.EXE "/home/u/list.txt"").
//
// Every command line is recorded in an in-process log (tests and sessions
// read it). The program named in it is the platform's editor; the viewer
// configured in the environment variable KESMAR_EDITOR (a program path, or a
// name looked up on PATH) takes its place and is given the
// command line's arguments. No shell is involved, so a file name can never
// become a command. Without KESMAR_EDITOR nothing is started.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace winsys {

class ProcessLauncher {
 public:
  // Records the command line and starts the configured viewer without waiting
  // for it. Raises 53 (file not found) when the viewer cannot be started.
  static void Start(std::string_view commandLine);
  // Starts the viewer with these arguments as they are: no splitting, no
  // shell, so a file name holding blanks or double quotes stays one argument.
  // Recorded as the program's name followed by each argument in double
  // quotes. Raises 53 as above.
  static void Start(std::string_view program, const std::vector<std::string>& arguments);

  // The arguments of a command line: separated by blanks, double quotes group.
  static std::vector<std::string> SplitCommandLine(std::string_view commandLine);

  static const std::vector<std::string>& CommandLines();
  static void ClearCommandLines();
};

}  // namespace winsys
