// DatabaseSession: the life of the open project database: opening it with
// crash recovery, reverting and committing a document's rows, and the close.
// The members are CLedgery's (CLedgery.h tells what each answers).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Automation/AutomationError.h"
#include "LedgeryDLL/Database/LedgeryMembers.h"

namespace ledgery {

class DatabaseSession : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  [[nodiscard]] bool DBOpenProject();
  [[nodiscard]] bool DBGetDatasheetList(std::vector<std::string>& names);
  [[nodiscard]] bool DBUpdateCurrent(std::string_view documentName);
  [[nodiscard]] bool DBCommitCurrent(std::string_view documentName);
  [[nodiscard]] bool DBCommitSaveAs(std::string_view oldName, std::string_view newName);
  void zf_Terminate();

  // The file of a document by its name in the project (relative to the
  // project folder, or a full path).
  std::string DocumentFile(std::string_view document);
  // Asks the Project Explorer and the datasheet windows to show the rows again.
  void PostRefreshNotices();

 private:
  void ShowOpenFailure(const ole::AutomationError& e, const std::string& path) const;
  [[nodiscard]] bool ReadProjectSettings();
  void CloseAfterFailedOpen() noexcept;
  // The datasheets that have component rows (not the project information).
  std::vector<std::string> ComponentDatasheets() const;
  // The names of the project's drawings.
  std::vector<std::string> DrawingNames();
};

}  // namespace ledgery
