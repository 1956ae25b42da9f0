/*
 * Shared helpers for the project code: message texts, path forms and commands to the host. Texts
 * come from the project's own string table first and then from the general resources, and the
 * error and question helpers build on that lookup. The notice and refresh helpers wrap their data
 * in an ICommandData and pass it to the context's command handler, differing in when it is to run.
 */
#include "LedgeryDLL/Project/mProject.h"

#include <cstdlib>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "Automation/StringTable.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mDialogGlobals.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Project/mProjectFolders.h"
#include "LedgeryDLL/ProjectStrings.h"

std::string_view ProjectStrings();

namespace ledgery {

namespace {

const ole::StringTable& ProjectTable() {
  // Built on the first call and shared from then on, so the table text is read just once.
  static const ole::StringTable table(ProjectStrings());
  return table;
}

}  // namespace

// A row present in both sources is taken from the project table.
std::string ProjectString(std::int32_t row) {
  if (ProjectTable().Has(row)) return ProjectTable().Load(row);
  return LoadResString(row);
}

std::string ProjectMessage(std::int32_t row, std::string_view appended) {
  std::string text = ProjectString(row);
  // The text "Cannot open" with "a.kxd" gives "Cannot open a.kxd"; an empty addition leaves no
  // trailing space.
  if (!appended.empty()) {
    text += ' ';
    text += appended;
  }
  return text;
}

void RaiseProjectError(const LedgeryContext& context, std::int32_t row, std::string_view operation,
                       std::string_view appended, const std::exception& cause) {
  context.LogAndRaiseWithCause(row, "cProject::" + std::string(operation),
                               ProjectMessage(row, appended), cause);
}

bool MayReplace(const LedgeryContext& context, std::string_view path) {
  // A free path needs no question.
  if (!PathTaken(path)) return true;
  const std::string question = std::string(path) + " " +
                               ProjectString(project_str::kAlreadyExists) +
                               std::string(kLineBreak) + ProjectString(project_str::kReplaceIt);
  // No is the default button, so pressing Enter keeps the existing file.
  return context.ShowMessage(question, forms::vbExclamation | forms::vbYesNo |
                                           forms::vbDefaultButton2) == forms::vbYes;
}

std::string NativePath(std::string_view text) {
  std::string path(text);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// "/a" becomes "/a/", "/a/" stays as it is, and an empty folder becomes "/".
std::string WithSlash(std::string_view folder) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string DocumentsFolder() {
  // An unset and an empty HOME are treated alike and give the root.
  const char* home = std::getenv("HOME");
  return WithSlash(home != nullptr && *home != '\0' ? home : "/");
}

void NotifyDocument(const LedgeryContext& context, std::int32_t cmdNum,
                    std::string_view comparisonId, const corva::DocumentNotice& notice) {
  // Without a command handler nobody can receive the notice, so it is dropped silently.
  if (!context.HasCommandHandler()) return;
  auto data = std::make_shared<corva::ICommandData>();
  data->SetComparisonID(std::string(comparisonId));
  data->SetDataVariant(notice.ToArray());
  context.CommandHandler().DoCommand(cmdNum, data, corva::KS_DoNow);
}

// Carries no data and is passed with KS_DoLast, where document notices use KS_DoNow.
void PostRefresh(const LedgeryContext& context, std::int32_t cmdNum) {
  if (context.HasCommandHandler())
    context.CommandHandler().DoCommand(cmdNum, std::make_shared<corva::ICommandData>(),
                                       corva::KS_DoLast);
}

void QueueDrawingOpened(const LedgeryContext& context, const std::string& path,
                        const ole::DispatchPtr& document) {
  // Takes the handler without asking whether there is one, so callers must make sure of that
  // first.
  corva::CCommandHandler& handler = context.CommandHandler();
  auto data = std::make_shared<corva::ICommandData>();
  data->SetComparisonID(path);
  data->SetDataObject(document);
  handler.DoCommand(corva::KSCmd_DrawingOpened, data, corva::KS_QueueIt);
}

}  // namespace ledgery
