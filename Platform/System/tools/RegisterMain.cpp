// kesmar-register: writes the registration entries of in-process server
// libraries into the registry store of $KESMAR_HOME, as an installer does,
// so that a host process creates their classes by ProgID without linking
// against them.
//
//   kesmar-register [--unregister] LIBRARY SYMBOL [LIBRARY SYMBOL ...]
//   kesmar-register [--unregister] --from LIST   (lines "LIBRARY SYMBOL")
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Automation/AutomationError.h"
#include "System/SelfRegistration.h"

namespace {

constexpr const char* kUsage =
    "usage: kesmar-register [--unregister] LIBRARY SYMBOL [LIBRARY SYMBOL ...]\n"
    "       kesmar-register [--unregister] --from LIST\n";

bool ReadList(const std::string& path, std::vector<ole::LibraryEntry>& libraries) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "kesmar-register: cannot read " << path << "\n";
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line.front() == '#') continue;
    // The symbol is the last word: library paths may hold blanks.
    const std::size_t blank = line.find_last_of(' ');
    if (blank == std::string::npos || blank == 0 || blank + 1 == line.size()) {
      std::cerr << "kesmar-register: " << path << ":" << number << ": expected LIBRARY SYMBOL\n";
      return false;
    }
    libraries.push_back({line.substr(0, blank), line.substr(blank + 1)});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool unregister = false;
  std::vector<ole::LibraryEntry> libraries;
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--unregister") {
      unregister = true;
    } else if (args[i] == "--from") {
      if (i + 1 >= args.size() || !ReadList(args[++i], libraries)) {
        std::cerr << kUsage;
        return 2;
      }
    } else if (args[i] == "-h" || args[i] == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      pairs.push_back(args[i]);
    }
  }
  if (pairs.size() % 2 != 0 || (pairs.empty() && libraries.empty())) {
    std::cerr << kUsage;
    return 2;
  }
  for (std::size_t i = 0; i < pairs.size(); i += 2) libraries.push_back({pairs[i], pairs[i + 1]});

  int status = 0;
  for (const ole::LibraryEntry& library : libraries) {
    try {
      const bool ok = unregister ? winsys::UnregisterLibrary(library) : winsys::RegisterLibrary(library);
      if (!ok) {
        std::cerr << "kesmar-register: the registry store did not take the entries of "
                  << library.libraryPath << "\n";
        status = 1;
      }
    } catch (const ole::AutomationError& e) {
      std::cerr << "kesmar-register: " << e.Description() << "\n";
      status = 1;
    }
  }
  return status;
}
