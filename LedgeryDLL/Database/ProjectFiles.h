// ProjectFiles: the project's documents and settings in the database: the
// KSProjectFiles row of each document, the document and page names in the
// component rows, the purge of the project's component data, and the
// project settings. The members are CLedgery's (CLedgery.h tells what each
// answers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LedgeryDLL/Database/LedgeryMembers.h"
#include "LedgeryDLL/Data/cDocument.h"

namespace ledgery {

class ProjectFiles : public LedgeryMembers {
 public:
  using LedgeryMembers::LedgeryMembers;

  [[nodiscard]] bool DBAddDocument(std::string_view bareName, std::string_view fullName,
                                   std::int32_t docType);
  [[nodiscard]] bool DBRemoveDocument(std::string_view fullName);
  [[nodiscard]] bool DBRemoveDocRecords(std::string_view fullName);
  [[nodiscard]] bool DBSaveAsDoc(std::string_view oldName, std::string_view newName);
  [[nodiscard]] bool DBGetDocList(std::vector<cDocumentPtr>& documents);
  [[nodiscard]] bool DBPurgeProject();
  [[nodiscard]] bool DBUpdateDocName(std::string_view oldName, std::string_view newName);
  [[nodiscard]] bool DBUpdatePageName(std::string_view documentName, std::string_view oldPage,
                                      std::string_view newPage);
  [[nodiscard]] bool DBWriteProjectSettings(bool intelligentTagsOn, bool reuseTags,
                                            bool changeDisplayUnits);

 private:
  // The statements of a datasheet document's rename; the caller's transaction holds them.
  void RenameDatasheetTables(const std::string& oldBase, const std::string& newBase, bool projInfo);
  // The rows of a drawing given the drawing's new name.
  void RenameDocumentRows(const std::vector<std::string>& datasheets, std::string_view oldRelative,
                          std::string_view newRelative);
};

}  // namespace ledgery
