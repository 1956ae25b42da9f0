#include "CoreFixture.h"

#include <cstdlib>
#include <fstream>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/mGlobals.h"
#include "ShapeData.h"
#include "Forms/Desktop.h"

namespace corva::test {
namespace {

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
  }
  return out;
}

}  // namespace

void CoreFixture::SetUp() {
  logFile = home.Path() / "kesmar.log";
  setenv("KESMAR_LOG", logFile.c_str(), 1);
  RegisterShapeParser();
  boxes = std::make_shared<MessageBoxScript>();
  forms::Desktop::Instance().SetDriver(boxes);
  host = tavlo::TavloApplication::Create();
  ole::ClassRegistry::Instance().RegisterActiveObject("tavlo.application", host);
  gTavloApp = host;
}

void CoreFixture::TearDown() {
  gEventSink.reset();
  gCommandHandler.reset();
  gGlobals.reset();
  gProject.reset();
  gTavloApp.reset();
  ole::ClassRegistry::Instance().RevokeActiveObject("tavlo.application");
  forms::Desktop::Instance().SetDriver(nullptr);
  unsetenv("KESMAR_LOG");
}

void CoreFixture::MakeServices() {
  gCommandHandler = std::make_shared<CCommandHandler>();
  gGlobals = std::make_shared<CProcessGlobals>();
}

std::vector<LogEntry> CoreFixture::Log() const {
  std::vector<LogEntry> entries;
  std::ifstream in(logFile);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t a = line.find('\t');
    const std::size_t b = line.find('\t', a + 1);
    entries.push_back({std::stoi(line.substr(0, a)), Unescape(line.substr(a + 1, b - a - 1)),
                       Unescape(line.substr(b + 1))});
  }
  return entries;
}

std::vector<std::string> CoreFixture::LogTexts() const {
  std::vector<std::string> texts;
  for (const LogEntry& entry : Log()) texts.push_back(entry.text);
  return texts;
}

}  // namespace corva::test
