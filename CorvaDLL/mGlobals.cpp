#include "mGlobals.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace corva {

std::shared_ptr<tavlo::TavloApplication> gTavloApp;
std::shared_ptr<CCommandHandler> gCommandHandler;
std::shared_ptr<CProcessGlobals> gGlobals;
ole::DispatchPtr gDatabase;
ICoreProjectPtr gProject;
ole::DispatchPtr gDrawings;
ole::DispatchPtr gDialogs;
ole::DispatchPtr gMenu;
ole::DispatchPtr gExplorer;
ole::DispatchPtr gDSNav;
std::shared_ptr<CEventSink> gEventSink;
std::shared_ptr<ole::Dictionary> gOpenScopes;

namespace {
void AppendEscaped(std::string& line, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '\t': line += "\\t"; break;
      case '\r': line += "\\r"; break;
      case '\n': line += "\\n"; break;
      default: line += c;
    }
  }
}
}  // namespace

void LogItem(std::int32_t logType, std::string_view logText, std::string_view logDetails) {
  const char* file = std::getenv("KESMAR_LOG");
  if (!file || !*file) return;
  std::string line = std::to_string(logType) + '\t';
  AppendEscaped(line, logText);
  line += '\t';
  AppendEscaped(line, logDetails);
  line += '\n';
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line;  // a log that cannot be written is no error
}

}  // namespace corva

namespace corva {
tavlo::TavloApplication& Host() {
  if (!gTavloApp) ole::Raise(ole::rt::kObjectNotSet, "Kesmar", "No host application is attached.");
  return *gTavloApp;
}
}  // namespace corva
